// SPDX-License-Identifier: MIT
#include "gui/mainwindow/MakeISOPanelController.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "gui/core/DisplayText.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/FileKinds.h"
#include "gui/core/FileSystem.h"
#include "gui/core/GameFolder.h"
#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/ProgressHost.h"
#include "gui/core/QuickPickLists.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/gamelist/ConsoleFolderInfo.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/mainwindow/MainPanels.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/ConsoleLogin.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/PanelMenus.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// Error number handed to ErrorText as the bold heading of a refusal. It is shared by two cases: a
// game folder without default.xbe, and a preset path that SetGameFolder rejects as not a folder.
constexpr int kErrFileNotFound = 3;
constexpr int kErrRootFolder = 10;
// Confirmation number passed to ConfirmMessage. It is used only when a proposed image path from
// the Save ISO pop-up already exists on disk.
constexpr int kConfirmReplaceISO = 6;

}  // namespace

// m_job is built from the same context and workspace as the controller, so the job and the panel
// see the same chosen folder, layout and image.
MakeISOPanelController::MakeISOPanelController(ProgramContext& context, Workspace& work,
                                               ProgressHost& progress, MakeISOPanel& panel,
                                               PanelWindow window, LayoutPanelController& layouts)
    : m_context(context),
      m_work(work),
      m_panel(panel),
      m_window(std::move(window)),
      m_layouts(layouts),
      m_job(context, work, progress, this) {
  // Each pop-up is created once here. Every Show*Menu call clears and refills the same menu
  // instead of making a new one, so entries always reflect the current settings and workspace.
  m_gameFolderMenu = MakePopupMenu(&m_window.owner, L("mnuGameFolder"));
  m_saveISOMenu = MakePopupMenu(&m_window.owner, L("mnuSaveISO"));
  m_startMenu = MakePopupMenu(&m_window.owner, L("mnuMakeISO"));
  // The job reports back through these two callbacks. Success empties the panel in OnJobDone;
  // failure may put the job's choices back through OnJobFailed.
  m_job.SetOnJobDone([this] { OnJobDone(); });
  m_job.SetOnJobFailed([this](const MakeISORetry& retry) { OnJobFailed(retry); });
  // Runs after the menus and job callbacks exist, so no signal can reach a slot that would use a
  // null menu pointer.
  ConnectPanel();
}

// Each panel button runs its main command on a left click and opens a pop-up of alternatives on a
// right click.
void MakeISOPanelController::ConnectPanel() {
  MakeISOPanel& m = m_panel;
  connect(m.cmdGameFolder, &QToolButton::clicked, this,
          &MakeISOPanelController::ChooseGameFolderFromDialog);
  connect(m.cmdGameFolder, &ActionButton::rightClicked, this,
          &MakeISOPanelController::ShowGameFolderMenu);
  connect(m.cmdSaveISO, &QToolButton::clicked, this,
          &MakeISOPanelController::ChooseImageFromDialog);
  connect(m.cmdSaveISO, &ActionButton::rightClicked, this,
          &MakeISOPanelController::ShowSaveISOMenu);
  // The live start button always builds fully. Only its pop-up offers the batch-file-only variant,
  // with entries enabled.
  connect(m.cmdMakeISO, &QToolButton::clicked, this, [this] { StartJob(false); });
  connect(m.cmdMakeISO, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { ShowStartMenu(at, true); });
  const auto greyedMenu = [this] { ShowStartMenu(QCursor::pos(), false); };
  connect(m.imgMakeISODisable, &QToolButton::clicked, this, greyedMenu);
  connect(m.imgMakeISODisable, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { ShowStartMenu(at, false); });
  // Both boxes feed UpdateEdgeBuffer, because whether the edge buffer can be set depends on the
  // pad box's state as well as its own.
  connect(m.chkEdgeBuffer, &QCheckBox::toggled, this, &MakeISOPanelController::UpdateEdgeBuffer);
  connect(m.chkPad, &QCheckBox::toggled, this, &MakeISOPanelController::UpdateEdgeBuffer);
  // Make ISO waits for a game folder, a layout and an image.
  for (auto change :
       {&Workspace::gameFolderChanged, &Workspace::layoutChanged, &Workspace::imagePathChanged})
    connect(&m_work, change, this, &MakeISOPanelController::RefreshMakeISOButton);
  // The File menu's entries do what the panel's buttons do.
  const MainMenus& menus = m_window.menus;
  // Each File menu entry is switched on together with its handler. It then runs the same slot as
  // the matching panel button.
  for (const auto& [entry, slot] :
       {std::pair{menus.mnuFileOpenGameFolder, &MakeISOPanelController::ChooseGameFolderFromDialog},
        std::pair{menus.mnuFileSaveISO, &MakeISOPanelController::ChooseImageFromDialog}}) {
    entry->setEnabled(true);
    connect(entry, &QAction::triggered, this, slot);
  }
}

void MakeISOPanelController::SetDownloadHandOver(DownloadHandOver* handOver) {
  m_job.SetDownloadHandOver(handOver);
}

// The Tools menu's Build Layout command is on only while an accepted game folder is shown.
// ShowGameFolderMenu copies this state into its own entry each time it opens.
void MakeISOPanelController::SetBuildLayoutEnabled(bool enabled) {
  m_window.menus.mnuToolsGameFolderBuild->setEnabled(enabled);
}

// Logs a three-part tree: the bold error heading, one branch line per detail, and a closing hint.
// It then clears the game folder group. The workspace already holds the refused folder at this
// point, so without the clear it would stay set and count towards the start button's readiness.
void MakeISOPanelController::LogRefusedFolder(int error, const QStringList& details) {
  LogModel& log = *m_context.log;
  log.Comment(ErrorText(error), kIconError, CommentStyle().Bold().TreeLines().Separator());
  for (const QString& line : details)
    log.Comment(line, kIconTreeBranch);
  log.Comment(L("To continue, select another game folder."), kIconTreeEnd);
  ClearGameFolderGroup();
}

// With no folder set, only the start button is refreshed. Otherwise the root-drive test runs
// before the default.xbe test, so a root folder is refused under kErrRootFolder even if it holds
// default.xbe. Every branch ends in RefreshMakeISOButton, since a refusal has just cleared the
// folder.
void MakeISOPanelController::CheckMGameFolder() {
  const GameFolder& folder = m_work.Game();
  if (!folder.FolderIsSet()) {
    RefreshMakeISOButton();
    return;
  }
  if (folder.FolderIsRootDrive()) {
    LogRefusedFolder(kErrRootFolder,
                     {folder.FolderFriendly() + L(" is a root folder and cannot be used"),
                      L("as a game folder for building ISO files.")});
  } else if (!folder.DefaultXBEExists()) {
    LogRefusedFolder(kErrFileNotFound,
                     {LogPathName(L("default.xbe")) + L(" was not found in the game folder.")});
  } else {
    // Only a local path becomes the starting folder of the next game folder dialog. The folder is
    // still shown and accepted either way.
    if (folder.FolderIsLocalPath())
      m_context.settings->SetPreviousGameFolder(folder.Folder());
    MakeISOPanel& m = m_panel;
    ShowPathInBox(*m.txtMGameFolder, folder.FolderFriendly());
    m.lblMGameTitle->SetValue(folder.DiscTitle());
    m.lblMGameTitleID->SetValue(folder.DiscTitleID());
    SetBuildLayoutEnabled(true);
  }
  RefreshMakeISOButton();
}

// Empties the workspace's folder and the panel's folder fields, and switches off Build Layout,
// which needs an accepted folder.
void MakeISOPanelController::ClearGameFolderGroup() {
  m_work.ClearGameFolder();
  ResetGameFolderGroup(m_panel);
  SetBuildLayoutEnabled(false);
}

// An empty path makes the ready test in RefreshMakeISOButton false, so the start button is hidden
// on the next refresh.
void MakeISOPanelController::ClearImageGroup() {
  m_work.SetImagePath(QString());
  ResetSaveISOGroup(m_panel);
}

void MakeISOPanelController::PanelReset() {
  SetBuildLayoutEnabled(false);
  RefreshMakeISOButton();
}

// The path is stored and its folder remembered before anything is checked; no existence or
// extension test happens here. Free space is read from the nearest existing folder, so an image in
// a folder not yet created still yields a drive to measure.
void MakeISOPanelController::CheckMSaveISOFile(const QString& file) {
  m_work.SetImagePath(file);
  const QString folder = ParentFolder(file);
  m_context.settings->SetPreviousISOFolder(folder);
  MakeISOPanel& m = m_panel;
  ShowPathInBox(*m.txtMSaveISO, file);
  m.lblMFreeSpace->SetValue(FormatKB(DriveFreeBytes(NearestExistingFolder(folder))));
  m.lblMFreeSpace->setEnabled(true);
  // ironloom refuses to pad a CSO or CCI image.
  const bool compressed = IsCompressedImage(file);
  // The log line is written only when pad was actually on, so choosing a second compressed image
  // does not repeat it.
  if (compressed && m_work.Pad()) {
    m_work.SetPad(false);
    m_context.log->Comment(L("\"Pad ISO to 4.38GB\" is off: a CSO or CCI image is never padded."),
                           kIconInformation);
  }
  // A non-compressed image re-enables the pad box, but pad stays off if it was turned off above.
  // UpdateEdgeBuffer must follow, because the edge buffer is only allowed while pad is enabled and
  // checked.
  m.chkPad->setEnabled(!compressed);
  UpdateEdgeBuffer();
  RefreshMakeISOButton();
}

void MakeISOPanelController::RefreshMakeISOButton() {
  MakeISOPanel& m = m_panel;
  const Workspace& work = m_work;
  const bool ready =
      work.Game().FolderIsSet() && work.Layout().LayoutIsSet() && !work.ImagePath().isEmpty();
  m.cmdMakeISO->setVisible(ready);
  m.imgMakeISODisable->setVisible(!ready);
}

// Example: pad enabled and checked, edge buffer unchecked: the edge buffer box is enabled, while
// the size box and MB label are disabled. With a compressed image, pad is disabled, so the edge
// buffer box and its size are off whatever their check state.
void MakeISOPanelController::UpdateEdgeBuffer() {
  MakeISOPanel& m = m_panel;
  // The buffer is kept inside the padded area; without the pad there is none.
  m.chkEdgeBuffer->setEnabled(m.chkPad->isEnabled() && m.chkPad->isChecked());
  const bool on = m.chkEdgeBuffer->isEnabled() && m.chkEdgeBuffer->isChecked();
  m.txtEdgeBufferSize->setEnabled(on);
  m.lblEdgeBufferMB->setEnabled(on);
}

// A cancelled or failed selection leaves the panel untouched; only a selection SetGameFolder
// accepted is checked.
void MakeISOPanelController::ChooseGameFolderFromDialog() {
  if (m_work.SelectGameFolder(*m_context.ui, &m_window.owner, L("Select a Game Folder:"),
                              m_context.settings->PreviousGameFolder())) {
    CheckMGameFolder();
  }
}

// A path SetGameFolder accepts goes through the same checks as a chosen folder. A rejected one is
// logged as not a folder, with native separators, and the group is cleared.
void MakeISOPanelController::PresetGameFolder(const QString& folder) {
  if (m_work.SetGameFolder(folder)) {
    CheckMGameFolder();
    return;
  }
  LogRefusedFolder(kErrFileNotFound, {QDir::toNativeSeparators(folder) + L(" is not a folder.")});
}

// The game list runs modally through the program's user interface. Anything but Accepted changes
// nothing.
void MakeISOPanelController::ChooseGameFolderFromXbox() {
  gamelist::GameListWindow games(m_context, m_work, &m_window.owner, m_gameListActions);
  if (m_context.ui->ExecDialog(games) != QDialog::Accepted)
    return;
  LoadConsoleGameFolder(games.SelectedGameFolder(), games.SelectedGameTitle(),
                        games.SelectedGameTitleID());
}

// The folder's description is fetched over FTP into a fixed file name in the temp folder, then
// handed to the workspace. Example: a fetch failure with an empty message returns false silently,
// and a non-zero result from SetConsoleGameFolder also returns false without a message here.
bool MakeISOPanelController::LoadConsoleGameFolder(const QString& folder, const QString& title,
                                                   const QString& titleID) {
  const QString content = m_context.GetTempFolder() + L(gamelist::kGameFolderInfoName);
  remote::FtpClient ftp;
  remote::FtpSession session;
  QString message;
  // The wait cursor covers only the blocking fetch and is restored before any message box, so the
  // box is not shown under a busy cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool fetched =
      gamelist::FetchFolderInfo(ftp, m_work.ActiveConnection(), session, folder, content, &message);
  QApplication::restoreOverrideCursor();
  if (!fetched) {
    if (!message.isEmpty()) {
      // The FTP message is split so its task part becomes the box's title and its detail the text.
      const remote::FtpMessageParts parts = remote::SplitFtpMessage(message);
      m_context.ui->MessageBox(&m_window.owner, parts.detail, parts.task, MsgButtons::kOK,
                               MsgIcon::kExclamation);
    }
    return false;
  }
  if (m_work.SetConsoleGameFolder(content, folder, title, titleID) != 0)
    return false;
  CheckMGameFolder();
  return true;
}

// Rebuilt from scratch on every opening. QMenu::clear deletes the actions the menu owns, together
// with their connections, so handlers do not pile up across openings.
void MakeISOPanelController::ShowGameFolderMenu(const QPoint& globalPos) {
  QMenu& menu = *m_gameFolderMenu;
  menu.clear();
  AddPathEntries(
      menu, L("mnuGameFolderPath"), GameFolders(*m_context.settings),
      [](const QString& path) { return FileNamePart(path); }, L("No Game Folders Found"));
  for (QAction* entry : menu.actions()) {
    // Only entries that carry a path in their data get a handler.
    if (entry->data().isValid()) {
      // The path is captured by value when the menu is built. A folder SetGameFolder rejects is
      // ignored here without a log line.
      connect(entry, &QAction::triggered, this, [this, path = entry->data().toString()] {
        if (m_work.SetGameFolder(path))
          CheckMGameFolder();
      });
    }
  }
  menu.addSeparator();
  connect(AddMenuEntry(menu, L("mnuGameFolderPC"), L("Select From PC...")), &QAction::triggered,
          this, &MakeISOPanelController::ChooseGameFolderFromDialog);
  // The Xbox entry is enabled unless verifying the active connection yields kNoAddress.
  connect(AddMenuEntry(menu, L("mnuGameFolderXbox"), L("Select From Xbox..."),
                       m_work.ActiveConnection().VerifyGameFolderConnection() !=
                           ConnectionProfile::kNoAddress),
          &QAction::triggered, this, &MakeISOPanelController::ChooseGameFolderFromXbox);
  menu.addSeparator();
  // The same commands as the Tools menu's, enabled alike.
  const MainMenus& menus = m_window.menus;
  // Each entry copies the Tools action's enabled state at the moment the menu opens. Triggering it
  // fires the Tools action, so both run the same handler.
  for (const auto& [name, tool, caption] :
       {std::tuple{"mnuGameFolderPatch", menus.mnuToolsGameFolderPatch, "Patch XBEs..."},
        std::tuple{"mnuGameFolderBuild", menus.mnuToolsGameFolderBuild,
                   "Build Layout From Game Folder..."}}) {
    QAction* entry = AddMenuEntry(menu, L(name), L(caption), tool->isEnabled());
    connect(entry, &QAction::triggered, tool, &QAction::trigger);
  }
  menu.popup(globalPos);
}

// Example: layout path "/x/Disc1.lyt" gives "Disc1". No layout gives an empty string.
QString MakeISOPanelController::LayoutBaseName() const {
  const QString layout = m_work.LayoutPath();
  return layout.isEmpty() ? QString() : FileNamePart(RemoveExtension(layout));
}

// The proposed name prefers the layout's name, then the game folder's disc title, then nothing.
// Example: layout "/x/Disc1.lyt" proposes "Disc1.iso" even when a game folder is set.
void MakeISOPanelController::ChooseImageFromDialog() {
  const QString layoutName = LayoutBaseName();
  const QString proposed = !layoutName.isEmpty() ? layoutName + L(".iso")
                           : m_work.Game().FolderIsSet()
                               ? m_work.Game().DiscTitleForFilename() + L(".iso")
                               : QString();
  const QString file =
      SaveFileDialog(*m_context.ui, *m_context.settings, ImageFileFilter(), proposed, L("iso"),
                     NearestExistingFolder(m_context.settings->PreviousISOFolder()),
                     L("Save ISO As"), kDialogDefault, &m_window.owner);
  if (!file.isEmpty())
    CheckMSaveISOFile(file);
}

// A path that does not exist yet is taken at once. An existing one needs a kYes answer; any other
// answer keeps the current image.
void MakeISOPanelController::ChooseImageProposal(const QString& file) {
  if (QFileInfo::exists(file) &&
      ConfirmMessage(*m_context.ui, *m_context.settings, kConfirmReplaceISO, file,
                     &m_window.owner) != MsgResult::kYes) {
    return;
  }
  CheckMSaveISOFile(file);
}

// Offers up to two ready-made paths in the previously used ISO folder, plus the dialog. When that
// folder no longer exists, only a disabled note is shown.
void MakeISOPanelController::ShowSaveISOMenu(const QPoint& globalPos) {
  QMenu& menu = *m_saveISOMenu;
  menu.clear();
  const QString folder = m_context.settings->PreviousISOFolder();
  // Captures menu and folder by reference, which is valid because it is only called within this
  // function.
  const auto Proposal = [&](int n, const QString& base, const char* none) {
    const QString name = QStringLiteral("mnuSaveISOPath(%1)").arg(n);
    if (base.isEmpty()) {
      AddMenuEntry(menu, name, L(none), false);
      return;
    }
    // Example: folder "/out" with layout name "Disc1" gives "/out/Disc1.iso". The trailing
    // separator prevents "/outDisc1.iso".
    const QString path = WithTrailingSeparator(folder) + base + L(".iso");
    QAction* entry = AddMenuEntry(menu, name, LogPathName(path));
    entry->setData(path);
    connect(entry, &QAction::triggered, this, [this, path] { ChooseImageProposal(path); });
  };
  if (IsDirectory(folder)) {
    Proposal(0, LayoutBaseName(), "No Layout Selected");
    const GameFolder& game = m_work.Game();
    Proposal(1, game.FolderIsSet() ? game.DiscTitleForFilename() : QString(),
             "No Game Folder Selected");
  } else {
    AddMenuEntry(menu, L("mnuSaveISOPath(0)"), L("No Previously Saved ISO Folder"), false);
  }
  menu.addSeparator();
  connect(AddMenuEntry(menu, L("mnuSaveISODialog"), L("Select From Dialog...")),
          &QAction::triggered, this, &MakeISOPanelController::ChooseImageFromDialog);
  menu.popup(globalPos);
}

// The greyed button passes false, so "Create Batch File Only" can only be chosen while the panel
// is ready.
void MakeISOPanelController::ShowStartMenu(const QPoint& globalPos, bool enabled) {
  QMenu& menu = *m_startMenu;
  menu.clear();
  connect(AddMenuEntry(menu, L("mnuBatchOnly"), L("Create Batch File Only"), enabled),
          &QAction::triggered, this, [this] { StartJob(true); });
  menu.popup(globalPos);
}

// batchOnly is true only from the start pop-up. The job's own result is passed back unchanged.
bool MakeISOPanelController::StartJob(bool batchOnly) {
  return m_job.StartBuild(batchOnly);
}

bool MakeISOPanelController::ProcessWizardISO() {
  return StartJob(false);
}

qint32 MakeISOPanelController::GetFileListForDownload(QStringList& fileList) const {
  return m_job.GetFileListForDownload(fileList);
}

// A finished job empties folder, layout and image. The refresh comes last so the start button is
// hidden.
void MakeISOPanelController::OnJobDone() {
  ClearGameFolderGroup();
  m_work.Layout().ClearLayout();
  ClearImageGroup();
  RefreshMakeISOButton();
}

// The retry is refused when shownPanel() is not 0, or when any of folder, layout or image is
// already set. In that case, or when the old folder can no longer be set, only a hint is logged.
void MakeISOPanelController::OnJobFailed(const MakeISORetry& retry) {
  Workspace& work = m_work;
  LogModel& log = *m_context.log;
  // Only into an untouched panel: a retry must never undo what the user
  // has chosen since the job started.
  const bool inUse = m_window.shownPanel() != 0 || work.Game().FolderIsSet() ||
                     !work.LayoutPath().isEmpty() || !work.ImagePath().isEmpty();
  if (inUse || !work.SetGameFolder(retry.gameFolder)) {
    log.Comment(L("To try again, choose the game folder, layout and image once more."),
                kIconTreeEnd);
    return;
  }
  log.Comment(L("The job's choices are back in the panel: Make ISO tries again."), kIconTreeEnd);
  // The steps run in order: folder checks, then layout, then image. SetPad runs after
  // CheckMSaveISOFile, so the job's pad choice is what remains. An edge buffer of 0 leaves the
  // current edge buffer setting as it is.
  CheckMGameFolder();
  m_layouts.CheckMLayoutFile(retry.layout, QString(), false);
  CheckMSaveISOFile(retry.choices.image);
  work.SetPad(retry.choices.pad);
  if (retry.choices.edgeBufferMB > 0)
    work.SetEdgeBuffer(true, QString::number(retry.choices.edgeBufferMB));
}

}  // namespace tolvar
