// SPDX-License-Identifier: MIT
#include "gui/mainwindow/ExtractISOPanelController.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include "gui/core/DisplayText.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/FileKinds.h"
#include "gui/core/FileSystem.h"
#include "gui/core/GameFolder.h"
#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/QuickPickLists.h"
#include "gui/core/Settings.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/mainwindow/MainPanels.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/PanelMenus.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// This is the error number passed to ErrorText for both refusals in CheckEOpenISOFile. It heads
// the bold log entry.
constexpr int kErrInvalidISO = 9;

}  // namespace

// The job is built from the workspace's game folder, and both callbacks are installed before any
// button is connected. A job started from the panel can therefore always report back through
// OnJobDone or OnJobFailed.
ExtractISOPanelController::ExtractISOPanelController(ProgramContext& context, Workspace& work,
                                                     ExtractISOPanel& panel, PanelWindow window)
    : m_context(context),
      m_work(work),
      m_panel(panel),
      m_window(std::move(window)),
      m_job(context, work.Game()) {
  // The three pop-ups belong to the owner window and are reused: each Show...Menu call clears and
  // refills its own one.
  m_openISOMenu = MakePopupMenu(&m_window.owner, L("mnuOpenISO"));
  m_baseFolderMenu = MakePopupMenu(&m_window.owner, L("mnuExtractTo"));
  m_startMenu = MakePopupMenu(&m_window.owner, L("mnuExtract"));
  m_job.SetOnJobDone([this] { OnJobDone(); });
  m_job.SetOnJobFailed([this](const ExtractRetry& retry) { OnJobFailed(retry); });
  ConnectPanel();
}

void ExtractISOPanelController::ConnectPanel() {
  ExtractISOPanel& e = m_panel;
  connect(e.cmdOpenISO, &QToolButton::clicked, this,
          &ExtractISOPanelController::ChooseImageFromDialog);
  connect(e.cmdOpenISO, &ActionButton::rightClicked, this,
          &ExtractISOPanelController::ShowOpenISOMenu);
  connect(e.cmdBaseFolder, &QToolButton::clicked, this,
          &ExtractISOPanelController::ChooseBaseFolderFromDialog);
  connect(e.cmdBaseFolder, &ActionButton::rightClicked, this,
          &ExtractISOPanelController::ShowBaseFolderMenu);
  // A left click on Extract runs the real job. The right click offers only the batch-file variant,
  // enabled.
  connect(e.cmdExtract, &QToolButton::clicked, this, [this] { StartJob(false); });
  connect(e.cmdExtract, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { ShowStartMenu(at, true); });
  // imgExtractDisable is shown in place of Extract while an input is missing. Its pop-up entry is
  // built disabled, so a batch file cannot be made from it.
  connect(e.imgExtractDisable, &QToolButton::clicked, this,
          [this] { ShowStartMenu(QCursor::pos(), false); });
  connect(e.imgExtractDisable, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { ShowStartMenu(at, false); });
  // textEdited fires only for user edits, so the setText inside CleanTypedName does not call it
  // again. textChanged also fires for programmatic text, so the button is refreshed after either
  // kind of change.
  connect(e.txtNewFolder, &QLineEdit::textEdited, this, &ExtractISOPanelController::CleanTypedName);
  connect(e.txtNewFolder, &QLineEdit::textChanged, this,
          &ExtractISOPanelController::RefreshExtractButton);
  // The File menu's entries do what the panel's buttons do.
  const MainMenus& menus = m_window.menus;
  // Both File menu entries are enabled here and routed to the same dialog slots the panel's
  // buttons use.
  for (const auto& [entry, slot] :
       {std::pair{menus.mnuFileOpenISO, &ExtractISOPanelController::ChooseImageFromDialog},
        std::pair{menus.mnuFileExtractTo,
                  &ExtractISOPanelController::ChooseBaseFolderFromDialog}}) {
    entry->setEnabled(true);
    connect(entry, &QAction::triggered, this, slot);
  }
}

void ExtractISOPanelController::CleanTypedName(const QString& text) {
  // Characters a folder name cannot hold never reach the box, typed or
  // pasted; spaces are trimmed only when the job starts.
  const QString clean = CleanFileName(text);
  if (clean == text)
    return;
  QLineEdit& box = *m_panel.txtNewFolder;
  // The cursor moves back by the number of characters removed. Example: if cleaning drops one
  // character of a three-character text with the cursor at 3, the cursor goes to 2. qMax keeps it
  // at 0 or above.
  const int cursor = box.cursorPosition() - int(text.size() - clean.size());
  box.setText(clean);
  box.setCursorPosition(qMax(0, cursor));
}

void ExtractISOPanelController::RefreshExtractButton() {
  ExtractISOPanel& e = m_panel;
  // All three inputs are required. A name made only of spaces counts as empty because it is
  // trimmed before the check.
  const bool ready = m_work.Game().FolderIsSet() && !m_work.ExtractImagePath().isEmpty() &&
                     !e.txtNewFolder->text().trimmed().isEmpty();
  // Exactly one of the two buttons is visible at any time.
  e.cmdExtract->setVisible(ready);
  e.imgExtractDisable->setVisible(!ready);
}

void ExtractISOPanelController::CheckEOpenISOFile(const QString& file) {
  ExtractISOPanel& e = m_panel;
  // unloom reads a split image from its first part only.
  if (const int part = LaterSplitPart(file); part != 0) {
    LogModel& log = *m_context.log;
    const QString first = FirstSplitPart(file);
    log.Comment(ErrorText(kErrInvalidISO), kIconError, CommentStyle().Bold().Separator());
    log.Comment(LogPathName(file) + L(" is part %1 of a split image.").arg(part), kIconTreeBranch,
                CommentStyle().Tip(file));
    log.Comment(L("To continue, select its first part, ") + LogPathName(first) + L("."),
                kIconTreeEnd, CommentStyle().Tip(first));
  } else if (IsISOFile(file)) {
    // Accepting the image stores it in the workspace and remembers its folder for the next dialog
    // and pop-up. It also proposes the image's name without extension as the new folder, so
    // ".../Game.iso" gives "Game".
    m_work.SetExtractImagePath(file);
    m_context.settings->SetPreviousISOFolder(ParentFolder(file));
    ShowPathInBox(*e.txtEOpenISO, file);
    const qint64 size = QFileInfo(file).size();
    e.lblEFileSize->SetValue(FormatKB(size));
    // The label shows a KB figure, while the tooltip keeps the exact byte count in the user's
    // locale.
    e.lblEFileSize->setToolTip(QLocale().toString(size) + L(" bytes"));
    e.txtNewFolder->setText(FileNamePart(RemoveExtension(file)));
  } else {
    LogModel& log = *m_context.log;
    log.Comment(ErrorText(kErrInvalidISO), kIconError, CommentStyle().Bold().Separator());
    log.Comment(LogPathName(file) + L(" was not recognized as a valid ISO file."), kIconTreeBranch,
                CommentStyle().Tip(file));
    log.Comment(L("To continue, select another ISO file to extract."), kIconTreeEnd);
  }
  // This runs after every branch, including both refusals, which change nothing the button depends
  // on.
  RefreshExtractButton();
}

void ExtractISOPanelController::CheckEBaseFolder(const QString& folder) {
  // A folder the workspace refuses changes nothing, not even the Extract button.
  if (!m_work.SetGameFolder(folder))
    return;
  const GameFolder& base = m_work.Game();
  // base.Folder() is saved rather than the argument, so the setting records the folder as the
  // workspace holds it.
  m_context.settings->SetPreviousExtractFolder(base.Folder());
  ExtractISOPanel& e = m_panel;
  ShowPathInBox(*e.txtEBaseFolder, base.FolderFriendly());
  e.lblEFreeSpace->SetValue(base.DriveFreeSpaceFriendlyKB());
  // The free-space label and the name box are enabled here, once a base folder has been accepted.
  e.lblEFreeSpace->setEnabled(true);
  e.txtNewFolder->setEnabled(true);
  RefreshExtractButton();
}

void ExtractISOPanelController::ChooseImageFromDialog() {
  const QString file = OpenFileDialog(*m_context.ui, ImageFileFilter(), QString(), QString(),
                                      m_context.settings->PreviousISOFolder(), L("Open ISO File"),
                                      kDialogDefault, &m_window.owner);
  // An empty result from the dialog leaves the panel as it was.
  if (!file.isEmpty())
    CheckEOpenISOFile(file);
}

void ExtractISOPanelController::ChooseBaseFolderFromDialog() {
  const QString folder =
      BrowseForFolder(*m_context.ui, &m_window.owner, L("Select a Folder:"),
                      NearestExistingFolder(m_context.settings->PreviousExtractFolder()));
  if (!folder.isEmpty())
    CheckEBaseFolder(folder);
}

void ExtractISOPanelController::ShowOpenISOMenu(const QPoint& globalPos) {
  QMenu& menu = *m_openISOMenu;
  menu.clear();
  // Remembered images are listed only while their folder still exists. Otherwise a single disabled
  // placeholder entry is shown.
  if (IsDirectory(m_context.settings->PreviousISOFolder())) {
    AddPathEntries(
        menu, L("mnuOpenISOPath"), ImageFiles(*m_context.settings),
        [](const QString& path) { return FileNamePart(path); }, L("No ISO Files Found"));
    for (QAction* entry : menu.actions()) {
      // Only entries that carry a path in their data get a handler. Entries without data, such as
      // a placeholder, do nothing when chosen.
      if (entry->data().isValid()) {
        connect(entry, &QAction::triggered, this,
                [this, path = entry->data().toString()] { CheckEOpenISOFile(path); });
      }
    }
  } else {
    AddMenuEntry(menu, L("mnuOpenISOPath(0)"), L("No Previously Saved ISO Folder"), false);
  }
  menu.addSeparator();
  connect(AddMenuEntry(menu, L("mnuOpenISODialog"), L("Select From Dialog...")),
          &QAction::triggered, this, &ExtractISOPanelController::ChooseImageFromDialog);
  menu.popup(globalPos);
}

void ExtractISOPanelController::ShowBaseFolderMenu(const QPoint& globalPos) {
  QMenu& menu = *m_baseFolderMenu;
  menu.clear();
  const QString previous = m_context.settings->PreviousExtractFolder();
  if (IsDirectory(previous)) {
    const QFontMetrics metrics(menu.font());
    QAction* entry = AddMenuEntry(
        menu, L("mnuExtractToPath(0)"),
        CompactPath(previous, m_panel.txtEBaseFolder->width(),
                    [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }));
    entry->setData(previous);
    // previous is captured by value, so the entry acts on the folder as it was when the pop-up was
    // built.
    connect(entry, &QAction::triggered, this, [this, previous] { CheckEBaseFolder(previous); });
  } else {
    AddMenuEntry(menu, L("mnuExtractToPath(0)"), L("No Previously Saved Extract Folder"), false);
  }
  menu.addSeparator();
  connect(AddMenuEntry(menu, L("mnuExtractToDialog"), L("Select From Dialog...")),
          &QAction::triggered, this, &ExtractISOPanelController::ChooseBaseFolderFromDialog);
  menu.popup(globalPos);
}

void ExtractISOPanelController::ShowStartMenu(const QPoint& globalPos, bool enabled) {
  QMenu& menu = *m_startMenu;
  menu.clear();
  // enabled is false when the pop-up comes from imgExtractDisable, so the entry is listed but
  // cannot be chosen.
  connect(AddMenuEntry(menu, L("mnuBatchOnly"), L("Create Batch File Only"), enabled),
          &QAction::triggered, this, [this] { StartJob(true); });
  menu.popup(globalPos);
}

bool ExtractISOPanelController::StartJob(bool batchOnly) {
  QLineEdit& box = *m_panel.txtNewFolder;
  // name is a modifiable copy because StartExtract may rewrite it. The rewritten form is what goes
  // back into the box.
  QString name = box.text();
  const bool ok = m_job.StartExtract(m_work.ExtractImagePath(), name, batchOnly);
  // The cleaned name is shown whether or not the job ran (unless the panel
  // was reset by it).
  if (!ok)
    box.setText(name);
  return ok;
}

// A finished job empties the panel and clears the workspace's folder and image. Extract is then
// refreshed against that cleared state.
void ExtractISOPanelController::OnJobDone() {
  ResetExtractISOPanel(m_panel);
  m_work.ClearGameFolder();
  m_work.SetExtractImagePath(QString());
  RefreshExtractButton();
}

void ExtractISOPanelController::OnJobFailed(const ExtractRetry& retry) {
  const Workspace& work = m_work;
  LogModel& log = *m_context.log;
  // Only into an untouched panel: a retry must never undo what the user
  // has chosen since the job started.
  if (m_window.shownPanel() != 1 || work.Game().FolderIsSet() ||
      !work.ExtractImagePath().isEmpty()) {
    log.Comment(L("To try again, choose the image and the folder once more."), kIconTreeEnd);
    return;
  }
  log.Comment(L("The job's choices are back in the panel: Extract ISO tries again."), kIconTreeEnd);
  // The failed job's choices are replayed through the usual checks, so an image or folder that is
  // no longer valid is refused as it would be when picked. The image goes first because it fills
  // the name box with its default, which the retry's own name then overwrites.
  CheckEOpenISOFile(retry.image);
  CheckEBaseFolder(retry.baseFolder);
  m_panel.txtNewFolder->setText(retry.newFolder);
  RefreshExtractButton();
}

}  // namespace tolvar
