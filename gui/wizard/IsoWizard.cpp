// SPDX-License-Identifier: MIT
#include "gui/wizard/IsoWizard.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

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
#include "gui/core/QuickPickLists.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/jobs/WizardPages.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/widgets/PanelMenus.h"
#include "gui/wizard/MakeISOSteps.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// Message number passed to ErrorText when optimising the layout fails.
constexpr int kErrOptFailed = 11;
// Message number passed to ConfirmMessage before an existing image is replaced.
constexpr int kConfirmReplaceISO = 6;

// Clears the list first, so entering a page again does not repeat entries. Each item keeps the
// full path under kPathRole and as its tool tip, and with nameOnly it shows only the file name.
// With no paths, the list and its caption are both hidden.
void FillList(QListWidget& list, QLabel& label, const QStringList& paths, bool nameOnly) {
  list.clear();
  for (const QString& path : paths) {
    auto* item = new QListWidgetItem(nameOnly ? FileNamePart(path) : path, &list);
    item->setData(IsoWizard::kPathRole, path);
    item->setToolTip(path);
  }
  list.setVisible(!paths.isEmpty());
  label.setVisible(!paths.isEmpty());
}

}  // namespace

const GameFolder& IsoWizard::Game() const {
  return m_work.Game();
}

const LayoutFile& IsoWizard::Layout() const {
  return m_work.Layout();
}

void IsoWizard::Load() {
  {
    // Signals are blocked while the saved options are copied in, so their handlers do not run. The
    // block ends at the closing brace, and UpdateEdgeBuffer then sets the enabled states directly.
    const QSignalBlocker padBlock(m_padCheck);
    const QSignalBlocker edgeBlock(m_edgeBufferCheck);
    const QSignalBlocker sizeBlock(m_edgeBufferSizeEdit);
    m_padCheck->setChecked(m_work.Pad());
    m_edgeBufferCheck->setChecked(m_work.EdgeBuffer());
    m_edgeBufferSizeEdit->setText(m_work.EdgeBufferSize());
  }
  UpdateEdgeBuffer();
  for (QListWidget* list : {m_gameFolderList, m_layoutList, m_imageFileList, m_confirmList})
    ApplyListViewStyle(*list, *m_context.settings);
  ShowPage(kPageWelcome);
}

bool IsoWizard::CanOptimize() const {
  return Layout().LayoutIsSet() && Layout().CanOptimize();
}

int IsoWizard::OptType() const {
  // Any state other than the second button being checked counts as type 1; the optimise page keeps
  // Next off until one of the buttons is checked.
  return m_typeButtons[1]->isChecked() ? 2 : 1;
}

void IsoWizard::SetNextEnabled(bool enabled) {
  m_nextButton->setEnabled(enabled);
}

void IsoWizard::ShowPage(int page) {
  m_page = page;
  m_pages->setCurrentIndex(page);
  // Previous is off on the first and last pages, and Cancel only on the last. Next doubles as Make
  // ISO on the confirm page and as Exit on the finished page.
  m_previousButton->setEnabled(page != kPageWelcome && page != kPageFinished);
  m_cancelButton->setEnabled(page != kPageFinished);
  m_nextButton->setText(page == kPageConfirm    ? L("Make ISO")
                        : page == kPageFinished ? L("Exit")
                                                : L("&Next"));
  EnterPage(page);
}

void IsoWizard::EnterPage(int page) {
  // Each visit refills the page from the current choices and sets Next from them, so changes made
  // after going back show up.
  switch (page) {
    case kPageGameFolder:
      FillGameFolders();
      // The folder must be set, must not be a root drive and must hold the default XBE.
      SetNextEnabled(Game().FolderIsSet() && !Game().FolderIsRootDrive() &&
                     Game().DefaultXBEExists());
      break;
    case kPageLayout:
      FillLayouts();
      SetNextEnabled(Layout().LayoutIsSet());
      break;
    case kPageOptimize:
      SetNextEnabled(m_typeButtons[0]->isChecked() || m_typeButtons[1]->isChecked());
      break;
    case kPageImage:
      FillImageProposals();
      SetNextEnabled(!m_work.ImagePath().isEmpty());
      break;
    case kPageOptions:
      ShowPadForImage();
      SetNextEnabled(true);
      break;
    case kPageConfirm:
      FillConfirmation();
      SetNextEnabled(true);
      break;
    default:
      SetNextEnabled(true);
      break;
  }
}

void IsoWizard::GoNext() {
  if (m_page == kPageFinished) {
    close();
    return;
  }
  if (m_page == kPageConfirm) {
    // The confirm page runs the job and then moves to the finished page whatever the result; only
    // the status text differs.
    const bool ok = RunJob();
    m_statusLabels[0]->setText(ok ? L("Done") : L("Error"));
    m_statusLabels[1]->setText(ok ? L("Ironloom is now running and creating your optimized ISO.")
                                  : L("There was an error during processing of the ISO. Refer to "
                                      "the log window for more information on the error."));
    ShowPage(kPageFinished);
    return;
  }
  // NextWizardPage decides which page follows, given whether the layout can be optimised.
  ShowPage(NextWizardPage(m_page, CanOptimize()));
}

void IsoWizard::GoPrevious() {
  ShowPage(PreviousWizardPage(m_page, CanOptimize()));
}

void IsoWizard::Oops(const QStringList& lines) {
  // Lines are joined with "\r\n", and an empty entry gives a blank line.
  m_context.ui->MessageBox(this, lines.join(QStringLiteral("\r\n")), L(kAppTitle), MsgButtons::kOK,
                           MsgIcon::kExclamation);
}

// ---- page 1 -------------------------------------------------------------

void IsoWizard::FillGameFolders() {
  FillList(*m_gameFolderList, *m_gameFoldersLabel, GameFolders(*m_context.settings), true);
}

void IsoWizard::BrowseGameFolder() {
  // Starts in the existing folder nearest to the one used last; an empty result means the user
  // cancelled.
  const QString folder =
      tolvar::BrowseForFolder(*m_context.ui, this, L("Select a Game Folder:"),
                              NearestExistingFolder(m_context.settings->PreviousGameFolder()));
  if (!folder.isEmpty())
    SetGameFolder(folder);
}

void IsoWizard::SetGameFolder(const QString& folder) {
  // Nothing changes when the work refuses the folder.
  if (!m_work.SetGameFolder(folder))
    return;
  // The panel's check refuses (and clears) a folder it cannot use; what it
  // was is known only before.
  const bool root = Game().FolderIsRootDrive();
  const bool xbe = Game().DefaultXBEExists();
  m_make.CheckMGameFolder();
  // A root drive is reported ahead of a missing XBE; either way the box is emptied and Next stays
  // off.
  if (root || !xbe) {
    SetNextEnabled(false);
    m_gameFolderEdit->clear();
    m_gameFolderEdit->setToolTip(QString());
    Oops(root ? QStringList{L("Oops, the folder you selected was a root folder."),
                            L("I cannot use root folders when building an ISO."), QString(),
                            L("Please select another folder.")}
              : QStringList{L("Oops, the folder you selected was not a valid game folder."),
                            L("I could not find the file '\\default.xbe' in the folder."),
                            QString(), L("Please select another folder.")});
    return;
  }
  SetNextEnabled(true);
  ShowPathInBox(*m_gameFolderEdit, Game().FolderFriendly());
}

// ---- page 2 -------------------------------------------------------------

void IsoWizard::FillLayouts() {
  const Settings& settings = *m_context.settings;
  QStringList layouts;
  // Nothing is offered unless the last layout folder still exists. With a game folder set, the
  // layouts offered match its disc title; otherwise recent and folder layouts are listed.
  if (IsDirectory(settings.PreviousLayoutFolder())) {
    layouts = Game().FolderIsSet() ? LayoutsLike(settings, Game().DiscTitleForFilename())
                                   : RecentAndFolderLayouts(settings);
  }
  FillList(*m_layoutList, *m_layoutsLabel, layouts, true);
}

void IsoWizard::BrowseLayoutFile() {
  const QString file = tolvar::OpenFileDialog(
      *m_context.ui, L("Layout files (*.lyt)|*.lyt|All files (*.*)|*.*"), QString(), QString(),
      m_context.settings->PreviousLayoutFolder(), L("Open Layout File"), kDialogDefault, this);
  if (!file.isEmpty())
    SetLayoutFile(file);
}

void IsoWizard::SetLayoutFile(const QString& file) {
  // Success is judged by whether a layout is set afterwards, not by the call's return value.
  m_layouts.CheckMLayoutFile(file, QString(), true);
  if (Layout().LayoutIsSet()) {
    SetNextEnabled(true);
    ShowPathInBox(*m_layoutFileEdit, Layout().Filename());
    return;
  }
  SetNextEnabled(false);
  m_layoutFileEdit->clear();
  m_layoutFileEdit->setToolTip(QString());
  Oops({L("Oops, there was an error while trying to load this layout file."),
        L("See the log window for more information regarding the error."), QString(),
        L("Please select another layout file.")});
}

// ---- page 4 -------------------------------------------------------------

void IsoWizard::FillImageProposals() {
  const QString folder = m_context.settings->PreviousISOFolder();
  QStringList proposals;
  // Proposals are made only when the last ISO folder exists. There is one from the layout's file
  // name and one from the disc title, each ending in .iso, and an empty base is skipped.
  if (IsDirectory(folder)) {
    for (const QString& base :
         {FileNamePart(RemoveExtension(Layout().Filename())), Game().DiscTitleForFilename()}) {
      if (!base.isEmpty())
        proposals << WithTrailingSeparator(folder) + base + L(".iso");
    }
  }
  FillList(*m_imageFileList, *m_imageFilesLabel, proposals, true);
}

void IsoWizard::BrowseImageFile() {
  // The suggested name comes from the layout file, with .iso in place of its extension.
  const QString proposed = FileNamePart(RemoveExtension(Layout().Filename())) + L(".iso");
  const QString file = tolvar::SaveFileDialog(
      *m_context.ui, *m_context.settings, ImageFileFilter(), proposed, L("iso"),
      NearestExistingFolder(m_context.settings->PreviousISOFolder()), L("Save ISO As"),
      kDialogDefault, this);
  if (!file.isEmpty())
    SetImageFile(file);
}

void IsoWizard::ChooseImageProposal(const QString& file) {
  // Replacing an existing file needs a Yes in the confirmation; any other answer keeps the earlier
  // choice.
  if (QFileInfo::exists(file) &&
      ConfirmMessage(*m_context.ui, *m_context.settings, kConfirmReplaceISO, file, this) !=
          MsgResult::kYes) {
    return;
  }
  SetImageFile(file);
}

void IsoWizard::SetImageFile(const QString& file) {
  m_make.CheckMSaveISOFile(file);
  SetNextEnabled(true);
  ShowPathInBox(*m_imageFileEdit, file);
}

// ---- page 5 -------------------------------------------------------------

void IsoWizard::UpdateEdgeBuffer() {
  // The buffer is kept inside the padded area; without the pad there is none.
  m_edgeBufferCheck->setEnabled(m_padCheck->isChecked());
  // The edge buffer box keeps its tick while disabled, so the size box checks both boxes.
  const bool on = m_padCheck->isChecked() && m_edgeBufferCheck->isChecked();
  m_edgeBufferSizeEdit->setEnabled(on);
  m_edgeBufferUnitLabel->setEnabled(on);
}

void IsoWizard::ShowPadForImage() {
  // The panel took the pad away from a CSO or CCI image, which ironloom
  // never pads.
  {
    const QSignalBlocker padBlock(m_padCheck);
    // Blocked so the pad box's handler does not run while the setting is read back from the work.
    m_padCheck->setChecked(m_work.Pad());
  }
  // A compressed image leaves the pad box disabled.
  m_padCheck->setEnabled(!IsCompressedImage(m_work.ImagePath()));
  UpdateEdgeBuffer();
}

void IsoWizard::CopyOptionsToWork() {
  m_work.SetPad(m_padCheck->isChecked());
  m_work.SetEdgeBuffer(m_edgeBufferCheck->isChecked(), m_edgeBufferSizeEdit->text());
}

// ---- page 6 and the job -------------------------------------------------

void IsoWizard::FillConfirmation() {
  // Pad and edge buffer are read from the boxes, not from the work, so the summary shows what is
  // on screen.
  WizardChoices c;
  c.gameFolder = Game().FolderFriendly();
  c.layout = Layout().Filename();
  c.canOptimize = CanOptimize();
  c.optType = OptType();
  c.image = m_work.ImagePath();
  c.pad = m_padCheck->isChecked();
  c.edgeBuffer = m_edgeBufferCheck->isChecked();
  c.edgeBufferSize = m_edgeBufferSizeEdit->text();
  m_confirmList->clear();
  for (const ConfirmationLine& line : ConfirmationLines(c)) {
    auto* item = new QListWidgetItem(LogIconFor(line.icon), line.text, m_confirmList);
    item->setToolTip(line.toolTip);
    // Enabled only, so the lines can be read but not selected.
    item->setFlags(Qt::ItemIsEnabled);
  }
}

bool IsoWizard::OptimizeLayout() {
  LogModel& log = *m_context.log;
  const QString source = Layout().Filename();
  const QString target = WizardLayoutPath(source);
  const int type = OptType();
  log.Comment(L("Optimizing Layout..."), kIconJob, CommentStyle().Bold().Separator());
  log.Comment(LogPathName(source), kIconLayoutFile, CommentStyle().Tip(source).Launch(kLaunchFile));
  log.Comment(OptimizationTitle(type), kIconTreeEnd, CommentStyle().Tip(OptimizationDetail(type)));
  const bool ok = CreateOptType(m_layoutContext, target, type);
  // The new path is logged whether or not optimisation succeeded.
  log.Comment(LogPathName(target), kIconLayoutFileNew,
              CommentStyle().Tip(target).Launch(kLaunchFile));
  if (!ok) {
    log.Comment(ErrorText(kErrOptFailed), kIconError, CommentStyle().Bold().Separator());
    Oops({L("Oops, there was an error while optimizing your layout."),
          L("The wizard cannot continue."), QString(), L("Please exit the wizard and try again.")});
    return false;
  }
  log.Comment(L("DONE"), kIconTreeEnd);
  // On success the optimised layout is loaded in place of the source, and the outcome of that load
  // becomes the result.
  return m_layouts.CheckMLayoutFile(target, source, false);
}

bool IsoWizard::RunJob() {
  // Optimisation runs first only when the layout allows it; if it fails, the image is not made.
  if (CanOptimize() && !OptimizeLayout())
    return false;
  return m_make.ProcessWizardISO();
}

}  // namespace tolvar
