// SPDX-License-Identifier: MIT
#include "gui/explorer/LayoutDownload.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/core/FileSystem.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/explorer/ConfirmReplace.h"
#include "gui/explorer/LayoutDownloadSession.h"
#include "gui/explorer/XboxExplorer.h"
#include "gui/remote/ClosingGuard.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpFormat.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/NamedWidget.h"
#include "gui/widgets/PanelMenus.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar {
namespace {

// Added in both directions to the owner's corner, after that corner is converted to twips, to give
// the default position handed to LoadFormPosition.
constexpr qint32 kOffsetTwips = 450;
// Passed unchanged as the permissions argument when the browse button opens the explorer.
constexpr int kExplorerPermissions = 0x1D0;

}  // namespace

// The instructions go to the log before the window exists. The window lives on this stack frame,
// so it is destroyed as soon as ExecDialog returns.
void LayoutDownload::Open(ProgramContext& context, ConnectionProfile& profile, QWidget* parent,
                          remote::ConnectionUpdater* updater) {
  LogModel& log = *context.log;
  log.Comment(L(kAppTitle) + L(" Download Layouts"), kIconJob, CommentStyle().Bold().Separator());
  log.Comment(
      L("1. Select a layout folder to download from.\r\n"
        "2. Select a folder to download to.\r\n"
        "3. Click 'Download' to download the layouts."));
  log.Comment(L("Notes:\r\n"
                "\u2022 Checking 'Download new layouts only' will download\r\n"
                "  only layouts that do not exist in the 'Download To'\r\n"
                "  folder."),
              kIconInformation, CommentStyle().Bold());
  LayoutDownload window(context, profile, parent);
  // Set before the window runs, so a failed log-in in any download started from it can run the
  // connection update.
  window.Session().SetUpdater(updater);
  context.ui->ExecDialog(window);
}

// The session is a Qt child of the dialog. m_guard is built after it because the guard takes the
// session's client and state.
LayoutDownload::LayoutDownload(ProgramContext& context, ConnectionProfile& profile, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_profile(profile),
      m_session(new explorer::LayoutDownloadSession(profile, *context.log, this)) {
  setObjectName(L("frmDownloadLayouts"));
  setWindowTitle(L("Download Layouts"));
  setAccessibleName(L("Download Layouts"));
  if (parent)
    setWindowIcon(parent->windowIcon());
  // done() consults this guard whenever a close is asked for while a download runs.
  m_guard = std::make_unique<remote::ClosingGuard>(m_session->Ftp(), m_session->Session(),
                                                   remote::ClosingRules::kOther);
  BuildWindow();
  // Every folder change redraws both boxes, the free space and the button states.
  connect(m_session, &explorer::LayoutDownloadSession::foldersChanged, this,
          &LayoutDownload::ShowFolders);
  connect(m_session, &explorer::LayoutDownloadSession::taskChanged, this,
          [this](const QString& task, const QString& detail) {
            m_taskLabel->SetValue(task);
            m_detailLabel->SetValue(detail);
            // The detail row collapses when the detail is empty, so after a success or cancel the
            // task line stands alone.
            m_detailLabel->setVisible(!detail.isEmpty());
          });
  connect(m_session, &explorer::LayoutDownloadSession::countChanged, m_countLabel,
          &ValueLabel::SetValue);
  connect(m_session, &explorer::LayoutDownloadSession::progressChanged, this,
          [this](int value, int maximum) {
            // The maximum is set first because QProgressBar ignores a value outside its current
            // range. For example, from range 0..1, progressChanged(3, 5) would drop the 3 if the
            // value came first.
            m_progressBar->setMaximum(maximum);
            m_progressBar->setValue(value);
          });
  connect(m_session, &explorer::LayoutDownloadSession::runningChanged, this,
          &LayoutDownload::OnRunning);

  const QWidget* owner = parentWidget();
  const QPoint corner = owner ? owner->frameGeometry().topLeft() : QPoint();
  // The default rectangle has zero width and height and only places the window relative to the
  // owner. With no owner, the corner is the origin plus the offset.
  LoadFormPosition(*this, L(kFormName), false,
                   {m_context.TwipsX(corner.x()) + kOffsetTwips,
                    m_context.TwipsY(corner.y()) + kOffsetTwips, 0, 0},
                   m_context);
  // foldersChanged fires only on later changes, so the initial folders and button states are drawn
  // here once.
  ShowFolders();
}

LayoutDownload::~LayoutDownload() = default;

void LayoutDownload::BuildWindow() {
  auto* layout = new QVBoxLayout(this);

  auto* consoleFrame =
      Named(new QGroupBox(L("Xbox Layout Folder"), this), "fraFolderFTP", "Xbox Layout Folder");
  auto* ftpRow = new QHBoxLayout(consoleFrame);
  m_consoleFolderEdit = Named(new QLineEdit(consoleFrame), "txtFolderFTP", "Xbox layout folder");
  // Read-only so the folder changes only through the menu or the explorer, keeping the session the
  // one place it is stored.
  m_consoleFolderEdit->setReadOnly(true);
  m_consoleFolderEdit->setMinimumWidth(260);
  m_consoleFolderButton =
      new ActionButton(L("cmdFolderFTP"), QString(), L("Choose the Xbox layout folder"), consoleFrame);
  m_consoleFolderButton->setIcon(ButtonIcon(ButtonPicture::kXbox));
  m_browseConsoleButton =
      new ActionButton(L("cmdBrowseFTP"), QString(), L("Browse the Xbox layout folder"), consoleFrame);
  m_browseConsoleButton->setIcon(ButtonIcon(ButtonPicture::kBrowseFolder));
  ftpRow->addWidget(m_consoleFolderEdit, 1);
  ftpRow->addWidget(m_consoleFolderButton);
  ftpRow->addWidget(m_browseConsoleButton);
  layout->addWidget(consoleFrame);

  auto* pcFrame = Named(new QGroupBox(L("Download To"), this), "fraFolderPC", "Download To");
  auto* pcGrid = new QGridLayout(pcFrame);
  m_pcFolderEdit = Named(new QLineEdit(pcFrame), "txtFolderPC", "Download folder");
  m_pcFolderEdit->setReadOnly(true);
  m_pcFolderButton =
      new ActionButton(L("cmdFolderPC"), QString(), L("Choose the download folder"), pcFrame);
  m_pcFolderButton->setIcon(ButtonIcon(ButtonPicture::kBrowseFolder));
  auto* freeSpaceCaption = new QLabel(L("Free Space:"), pcFrame);
  freeSpaceCaption->setObjectName(L("capFreeSpace"));
  m_freeSpaceLabel = new ValueLabel(L("lblFreeSpace"), L("Free Space"), pcFrame);
  pcGrid->addWidget(m_pcFolderEdit, 0, 0, 1, 2);
  pcGrid->addWidget(m_pcFolderButton, 0, 2);
  pcGrid->addWidget(freeSpaceCaption, 1, 0);
  pcGrid->addWidget(m_freeSpaceLabel, 1, 1, 1, 2);
  pcGrid->setColumnStretch(1, 1);
  layout->addWidget(pcFrame);

  m_newLayoutsOnlyBox = Named(new QCheckBox(L("Download new layouts only"), this), "chkDownloadNew",
                           "Download new layouts only");
  layout->addWidget(m_newLayoutsOnlyBox);

  m_taskLabel = new ValueLabel(L("lblTask"), L("Task"), this);
  // Shown until the first taskChanged of a run replaces it.
  m_taskLabel->SetValue(L("Idle..."));
  QFont bold = m_taskLabel->font();
  bold.setBold(true);
  m_taskLabel->setFont(bold);
  m_detailLabel = new ValueLabel(L("lblDetail"), L("Detail"), this);
  m_detailLabel->setWordWrap(true);
  m_detailLabel->hide();
  layout->addWidget(m_taskLabel);
  layout->addWidget(m_detailLabel);
  auto* countRow = new QHBoxLayout;
  auto* countCaption = new QLabel(L("Layouts Found:"), this);
  countCaption->setObjectName(L("capCount"));
  countRow->addWidget(countCaption);
  m_countLabel = new ValueLabel(L("lblCount"), L("Layouts Found"), this);
  countRow->addWidget(m_countLabel, 1);
  layout->addLayout(countRow);
  m_progressBar = Named(new QProgressBar(this), "prgDownload", "Download progress");
  // A 0..1 range at value 0 shows an empty bar. Run resets it the same way at the start of every
  // download.
  m_progressBar->setRange(0, 1);
  m_progressBar->setValue(0);
  layout->addWidget(m_progressBar);
  layout->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_downloadButton = Named(new QPushButton(L("Download"), this), "cmdDownload", "Download");
  m_cancelButton = Named(new QPushButton(L("Close"), this), "cmdCancel", "Close");
  buttons->addWidget(m_downloadButton);
  buttons->addWidget(m_cancelButton);
  layout->addLayout(buttons);

  m_consoleFolderMenu = MakePopupMenu(this, L("mnuFolderFTP"));
  m_pcFolderMenu = MakePopupMenu(this, L("mnuFolderPC"));
  connect(m_consoleFolderButton, &QToolButton::clicked, this, &LayoutDownload::ShowConsoleFolderMenu);
  connect(m_pcFolderButton, &QToolButton::clicked, this, &LayoutDownload::ShowPcFolderMenu);
  connect(m_browseConsoleButton, &QToolButton::clicked, this, [this] {
    // Opens at the session's current console folder. OnRunning enables this button only when that
    // folder is set.
    XboxExplorer::OpenXboxExplorer(m_context, m_profile, m_session->ConsoleFolder(),
                                   kExplorerPermissions, this);
  });
  connect(m_downloadButton, &QPushButton::clicked, this, &LayoutDownload::StartDownload);
  connect(m_cancelButton, &QPushButton::clicked, this, [this] {
    // The same button closes when idle, through done(). While a download runs it cancels instead
    // and the window stays.
    if (!m_session->Running()) {
      reject();
      return;
    }
    // The flag is set before the abort, so Run can tell a cancelled command from a failed one and
    // skip the failure text.
    m_session->Session().cancelled = true;
    m_session->Ftp().Abort();
  });
}

void LayoutDownload::ShowConsoleFolderMenu() {
  // Rebuilt on every click so the entry shows the profile's layout folder as it is now.
  m_consoleFolderMenu->clear();
  const QString folder = m_profile.LayoutFolder();
  QAction* stored =
      AddMenuEntry(*m_consoleFolderMenu, L("mnuFolderFTPProfile"),
                   folder.isEmpty() ? L("Xbox Layout Folder Not Set") : folder, !folder.isEmpty());
  // folder is captured by value, so choosing the entry uses the folder shown when the menu opened.
  connect(stored, &QAction::triggered, this, [this, folder] { ChooseConsoleFolder(folder); });
  QAction* pick = AddMenuEntry(*m_consoleFolderMenu, L("mnuFolderFTPSelect"), L("Select From Xbox..."));
  connect(pick, &QAction::triggered, this, [this] {
    const QString chosen = XboxExplorer::PickConsoleFolder(m_context, m_profile, this);
    // An empty result, as from a closed picker, leaves the folder unchanged.
    if (!chosen.isEmpty())
      ChooseConsoleFolder(chosen);
  });
  // Pops up at the button's bottom-left corner, mapped to screen coordinates.
  m_consoleFolderMenu->popup(m_consoleFolderButton->mapToGlobal(QPoint(0, m_consoleFolderButton->height())));
}

void LayoutDownload::ShowPcFolderMenu() {
  m_pcFolderMenu->clear();
  const QString previous = m_context.settings->PreviousLayoutFolder();
  const bool known = !previous.isEmpty();
  QAction* stored = AddMenuEntry(*m_pcFolderMenu, L("mnuFolderPCPrevious"),
                                 known ? previous : L("No Previously Saved Layout Folder"), known);
  connect(stored, &QAction::triggered, this, [this, previous] { ChoosePcFolder(previous); });
  QAction* pick = AddMenuEntry(*m_pcFolderMenu, L("mnuFolderPCSelect"), L("Select From Dialog..."));
  connect(pick, &QAction::triggered, this, [this] {
    const QString chosen = m_context.ui->BrowseForFolder(
        this, L("Select a Folder:"), m_context.settings->PreviousLayoutFolder());
    if (!chosen.isEmpty())
      ChoosePcFolder(chosen);
  });
  m_pcFolderMenu->popup(m_pcFolderButton->mapToGlobal(QPoint(0, m_pcFolderButton->height())));
}

void LayoutDownload::ChooseConsoleFolder(const QString& folder) {
  m_session->SetConsoleFolder(folder);
}

void LayoutDownload::ChoosePcFolder(const QString& folder) {
  // Saved in the settings first, so the next menu opening offers this folder. The session call
  // then redraws the window through foldersChanged.
  m_context.settings->SetPreviousLayoutFolder(folder);
  m_session->SetPcFolder(folder);
}

void LayoutDownload::ShowFolders() {
  const QString ftp = m_session->ConsoleFolder();
  if (ftp.isEmpty()) {
    m_consoleFolderEdit->setText(L("Select Layout Folder..."));
    // The tooltip is cleared so a path from an earlier choice does not linger over the
    // placeholder.
    m_consoleFolderEdit->setToolTip(QString());
  } else {
    ShowPathInBox(*m_consoleFolderEdit, ftp);
  }
  const QString pc = m_session->PcFolder();
  if (pc.isEmpty()) {
    m_pcFolderEdit->setText(L("Select Download Folder..."));
    m_pcFolderEdit->setToolTip(QString());
    m_freeSpaceLabel->SetValue(L("Unknown"));
  } else {
    ShowPathInBox(*m_pcFolderEdit, pc);
    // The free space is read again on every call, including each resize, so it follows changes on
    // the local drive.
    m_freeSpaceLabel->SetValue(remote::FormatSize(DriveFreeBytes(pc)));
  }
  // Button states depend on which folders are set, so they are re-evaluated after every folder
  // change.
  OnRunning(m_session->Running());
}

void LayoutDownload::OnRunning(bool running) {
  // Download needs both folders, while the new-only box and browse button need only the console
  // folder. The folder choosers lock just while a run is active.
  m_newLayoutsOnlyBox->setEnabled(!running && !m_session->ConsoleFolder().isEmpty());
  m_downloadButton->setEnabled(!running && !m_session->ConsoleFolder().isEmpty() &&
                            !m_session->PcFolder().isEmpty());
  m_consoleFolderButton->setEnabled(!running);
  m_browseConsoleButton->setEnabled(!running && !m_session->ConsoleFolder().isEmpty());
  m_pcFolderButton->setEnabled(!running);
  const QString caption = running ? L("Cancel") : L("Close");
  m_cancelButton->setText(caption);
  // The accessible name is kept in step with the caption so the button announces Cancel during a
  // run.
  m_cancelButton->setAccessibleName(caption);
}

void LayoutDownload::StartDownload() {
  // Re-entry is ignored. Session Download also returns false while running.
  if (m_session->Running())
    return;
  // Session Download returns only when the run has ended. The lambda is asked once for each
  // existing local file and returns a ReplaceAction from the confirm dialog.
  m_session->Download(m_newLayoutsOnlyBox->isChecked(),
                      [this](const QString& local, qint64 size, const QDateTime& date) {
                        return ConfirmReplace::Ask(*m_context.ui, this, local, size, date);
                      });
}

void LayoutDownload::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Refreshes the paths and free space after every resize.
  ShowFolders();
}

void LayoutDownload::done(int result) {
  if (m_session->Running()) {
    // Cancel while running stops the download; the window stays.
    if (!m_guard->RequestClose([this, result] { done(result); }))
      return;
  }
  if (!m_closed) {
    // m_closed makes the position saved once, even when done() runs again through the guard's
    // callback.
    m_closed = true;
    SaveFormPosition(*this, L(kFormName), false, m_context);
  }
  QDialog::done(result);
}

}  // namespace tolvar
