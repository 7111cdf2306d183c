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

constexpr qint32 kOffsetTwips = 450;
constexpr int kExplorerPermissions = 0x1D0;

}  // namespace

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
  window.Session().SetUpdater(updater);
  context.ui->ExecDialog(window);
}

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
  m_guard = std::make_unique<remote::ClosingGuard>(m_session->Ftp(), m_session->Session(),
                                                   remote::ClosingRules::kOther);
  BuildWindow();
  connect(m_session, &explorer::LayoutDownloadSession::foldersChanged, this,
          &LayoutDownload::ShowFolders);
  connect(m_session, &explorer::LayoutDownloadSession::taskChanged, this,
          [this](const QString& task, const QString& detail) {
            m_lblTask->SetValue(task);
            m_lblDetail->SetValue(detail);
            m_lblDetail->setVisible(!detail.isEmpty());
          });
  connect(m_session, &explorer::LayoutDownloadSession::countChanged, m_lblCount,
          &ValueLabel::SetValue);
  connect(m_session, &explorer::LayoutDownloadSession::progressChanged, this,
          [this](int value, int maximum) {
            m_prgDownload->setMaximum(maximum);
            m_prgDownload->setValue(value);
          });
  connect(m_session, &explorer::LayoutDownloadSession::runningChanged, this,
          &LayoutDownload::OnRunning);

  const QWidget* owner = parentWidget();
  const QPoint corner = owner ? owner->frameGeometry().topLeft() : QPoint();
  LoadFormPosition(*this, L(kFormName), false,
                   {m_context.TwipsX(corner.x()) + kOffsetTwips,
                    m_context.TwipsY(corner.y()) + kOffsetTwips, 0, 0},
                   m_context);
  ShowFolders();
}

LayoutDownload::~LayoutDownload() = default;

void LayoutDownload::BuildWindow() {
  auto* layout = new QVBoxLayout(this);

  auto* fraFTP =
      Named(new QGroupBox(L("Xbox Layout Folder"), this), "fraFolderFTP", "Xbox Layout Folder");
  auto* ftpRow = new QHBoxLayout(fraFTP);
  m_txtFolderFTP = Named(new QLineEdit(fraFTP), "txtFolderFTP", "Xbox layout folder");
  m_txtFolderFTP->setReadOnly(true);
  m_txtFolderFTP->setMinimumWidth(260);
  m_cmdFolderFTP =
      new ActionButton(L("cmdFolderFTP"), QString(), L("Choose the Xbox layout folder"), fraFTP);
  m_cmdFolderFTP->setIcon(ButtonIcon(ButtonPicture::kXbox));
  m_cmdBrowseFTP =
      new ActionButton(L("cmdBrowseFTP"), QString(), L("Browse the Xbox layout folder"), fraFTP);
  m_cmdBrowseFTP->setIcon(ButtonIcon(ButtonPicture::kBrowseFolder));
  ftpRow->addWidget(m_txtFolderFTP, 1);
  ftpRow->addWidget(m_cmdFolderFTP);
  ftpRow->addWidget(m_cmdBrowseFTP);
  layout->addWidget(fraFTP);

  auto* fraPC = Named(new QGroupBox(L("Download To"), this), "fraFolderPC", "Download To");
  auto* pcGrid = new QGridLayout(fraPC);
  m_txtFolderPC = Named(new QLineEdit(fraPC), "txtFolderPC", "Download folder");
  m_txtFolderPC->setReadOnly(true);
  m_cmdFolderPC =
      new ActionButton(L("cmdFolderPC"), QString(), L("Choose the download folder"), fraPC);
  m_cmdFolderPC->setIcon(ButtonIcon(ButtonPicture::kBrowseFolder));
  auto* capFree = new QLabel(L("Free Space:"), fraPC);
  capFree->setObjectName(L("capFreeSpace"));
  m_lblFreeSpace = new ValueLabel(L("lblFreeSpace"), L("Free Space"), fraPC);
  pcGrid->addWidget(m_txtFolderPC, 0, 0, 1, 2);
  pcGrid->addWidget(m_cmdFolderPC, 0, 2);
  pcGrid->addWidget(capFree, 1, 0);
  pcGrid->addWidget(m_lblFreeSpace, 1, 1, 1, 2);
  pcGrid->setColumnStretch(1, 1);
  layout->addWidget(fraPC);

  m_chkDownloadNew = Named(new QCheckBox(L("Download new layouts only"), this), "chkDownloadNew",
                           "Download new layouts only");
  layout->addWidget(m_chkDownloadNew);

  m_lblTask = new ValueLabel(L("lblTask"), L("Task"), this);
  m_lblTask->SetValue(L("Idle..."));
  QFont bold = m_lblTask->font();
  bold.setBold(true);
  m_lblTask->setFont(bold);
  m_lblDetail = new ValueLabel(L("lblDetail"), L("Detail"), this);
  m_lblDetail->setWordWrap(true);
  m_lblDetail->hide();
  layout->addWidget(m_lblTask);
  layout->addWidget(m_lblDetail);
  auto* countRow = new QHBoxLayout;
  auto* capCount = new QLabel(L("Layouts Found:"), this);
  capCount->setObjectName(L("capCount"));
  countRow->addWidget(capCount);
  m_lblCount = new ValueLabel(L("lblCount"), L("Layouts Found"), this);
  countRow->addWidget(m_lblCount, 1);
  layout->addLayout(countRow);
  m_prgDownload = Named(new QProgressBar(this), "prgDownload", "Download progress");
  m_prgDownload->setRange(0, 1);
  m_prgDownload->setValue(0);
  layout->addWidget(m_prgDownload);
  layout->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  m_cmdDownload = Named(new QPushButton(L("Download"), this), "cmdDownload", "Download");
  m_cmdCancel = Named(new QPushButton(L("Close"), this), "cmdCancel", "Close");
  buttons->addWidget(m_cmdDownload);
  buttons->addWidget(m_cmdCancel);
  layout->addLayout(buttons);

  m_mnuFolderFTP = MakePopupMenu(this, L("mnuFolderFTP"));
  m_mnuFolderPC = MakePopupMenu(this, L("mnuFolderPC"));
  connect(m_cmdFolderFTP, &QToolButton::clicked, this, &LayoutDownload::ShowConsoleFolderMenu);
  connect(m_cmdFolderPC, &QToolButton::clicked, this, &LayoutDownload::ShowPcFolderMenu);
  connect(m_cmdBrowseFTP, &QToolButton::clicked, this, [this] {
    XboxExplorer::OpenXboxExplorer(m_context, m_profile, m_session->ConsoleFolder(),
                                   kExplorerPermissions, this);
  });
  connect(m_cmdDownload, &QPushButton::clicked, this, &LayoutDownload::StartDownload);
  connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
    if (!m_session->Running()) {
      reject();
      return;
    }
    m_session->Session().cancelled = true;
    m_session->Ftp().Abort();
  });
}

void LayoutDownload::ShowConsoleFolderMenu() {
  m_mnuFolderFTP->clear();
  const QString folder = m_profile.LayoutFolder();
  QAction* stored =
      AddMenuEntry(*m_mnuFolderFTP, L("mnuFolderFTPProfile"),
                   folder.isEmpty() ? L("Xbox Layout Folder Not Set") : folder, !folder.isEmpty());
  connect(stored, &QAction::triggered, this, [this, folder] { ChooseConsoleFolder(folder); });
  QAction* pick = AddMenuEntry(*m_mnuFolderFTP, L("mnuFolderFTPSelect"), L("Select From Xbox..."));
  connect(pick, &QAction::triggered, this, [this] {
    const QString chosen = XboxExplorer::PickConsoleFolder(m_context, m_profile, this);
    if (!chosen.isEmpty())
      ChooseConsoleFolder(chosen);
  });
  m_mnuFolderFTP->popup(m_cmdFolderFTP->mapToGlobal(QPoint(0, m_cmdFolderFTP->height())));
}

void LayoutDownload::ShowPcFolderMenu() {
  m_mnuFolderPC->clear();
  const QString previous = m_context.settings->PreviousLayoutFolder();
  const bool known = !previous.isEmpty();
  QAction* stored = AddMenuEntry(*m_mnuFolderPC, L("mnuFolderPCPrevious"),
                                 known ? previous : L("No Previously Saved Layout Folder"), known);
  connect(stored, &QAction::triggered, this, [this, previous] { ChoosePcFolder(previous); });
  QAction* pick = AddMenuEntry(*m_mnuFolderPC, L("mnuFolderPCSelect"), L("Select From Dialog..."));
  connect(pick, &QAction::triggered, this, [this] {
    const QString chosen = m_context.ui->BrowseForFolder(
        this, L("Select a Folder:"), m_context.settings->PreviousLayoutFolder());
    if (!chosen.isEmpty())
      ChoosePcFolder(chosen);
  });
  m_mnuFolderPC->popup(m_cmdFolderPC->mapToGlobal(QPoint(0, m_cmdFolderPC->height())));
}

void LayoutDownload::ChooseConsoleFolder(const QString& folder) {
  m_session->SetConsoleFolder(folder);
}

void LayoutDownload::ChoosePcFolder(const QString& folder) {
  m_context.settings->SetPreviousLayoutFolder(folder);
  m_session->SetPcFolder(folder);
}

void LayoutDownload::ShowFolders() {
  const QString ftp = m_session->ConsoleFolder();
  if (ftp.isEmpty()) {
    m_txtFolderFTP->setText(L("Select Layout Folder..."));
    m_txtFolderFTP->setToolTip(QString());
  } else {
    ShowPathInBox(*m_txtFolderFTP, ftp);
  }
  const QString pc = m_session->PcFolder();
  if (pc.isEmpty()) {
    m_txtFolderPC->setText(L("Select Download Folder..."));
    m_txtFolderPC->setToolTip(QString());
    m_lblFreeSpace->SetValue(L("Unknown"));
  } else {
    ShowPathInBox(*m_txtFolderPC, pc);
    m_lblFreeSpace->SetValue(remote::FormatSize(DriveFreeBytes(pc)));
  }
  OnRunning(m_session->Running());
}

void LayoutDownload::OnRunning(bool running) {
  m_chkDownloadNew->setEnabled(!running && !m_session->ConsoleFolder().isEmpty());
  m_cmdDownload->setEnabled(!running && !m_session->ConsoleFolder().isEmpty() &&
                            !m_session->PcFolder().isEmpty());
  m_cmdFolderFTP->setEnabled(!running);
  m_cmdBrowseFTP->setEnabled(!running && !m_session->ConsoleFolder().isEmpty());
  m_cmdFolderPC->setEnabled(!running);
  const QString caption = running ? L("Cancel") : L("Close");
  m_cmdCancel->setText(caption);
  m_cmdCancel->setAccessibleName(caption);
}

void LayoutDownload::StartDownload() {
  if (m_session->Running())
    return;
  m_session->Download(m_chkDownloadNew->isChecked(),
                      [this](const QString& local, qint64 size, const QDateTime& date) {
                        return ConfirmReplace::Ask(*m_context.ui, this, local, size, date);
                      });
}

void LayoutDownload::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ShowFolders();
}

void LayoutDownload::done(int result) {
  if (m_session->Running()) {
    // Cancel while running stops the download; the window stays.
    if (!m_guard->RequestClose([this, result] { done(result); }))
      return;
  }
  if (!m_closed) {
    m_closed = true;
    SaveFormPosition(*this, L(kFormName), false, m_context);
  }
  QDialog::done(result);
}

}  // namespace tolvar
