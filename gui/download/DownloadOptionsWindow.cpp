// SPDX-License-Identifier: MIT
#include "gui/download/DownloadOptionsWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/core/DisplayText.h"
#include "gui/core/FileSystem.h"
#include "gui/core/Literal.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/download/DownloadOptions.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar::download {

namespace {

constexpr int kOffsetTwips = 450;
constexpr int kNameLength = 40;

}  // namespace

DownloadOptionsWindow::DownloadOptionsWindow(ProgramContext& context, ConnectionProfile& profile,
                                             const DownloadRequest& request, bool layoutLoaded,
                                             QWidget* parent)
    : QDialog(parent), m_context(context), m_profile(profile), m_folder(request.folder) {
  setObjectName(L("frmDownloadOptions"));
  setWindowTitle(L("Download Options"));
  BuildWindow(request, layoutLoaded);
  const QString previous = m_context.settings->PreviousDownloadFolder();
  if (!previous.isEmpty() && QFileInfo(previous).isDir())
    SetBaseFolder(previous);
  UpdateDownloadButton();
  if (parent)
    move(parent->frameGeometry().topLeft() +
         QPoint(m_context.PixelsX(kOffsetTwips), m_context.PixelsY(kOffsetTwips)));
}

void DownloadOptionsWindow::BuildWindow(const DownloadRequest& request, bool layoutLoaded) {
  auto* info = new QGroupBox(L("Xbox Folder Info"), this);
  info->setObjectName(L("fraXboxFolder"));
  m_txtFolderFTP = new QLineEdit(info);
  m_txtFolderFTP->setObjectName(L("txtFolderFTP"));
  m_txtFolderFTP->setReadOnly(true);
  m_txtFolderFTP->setAccessibleName(L("Xbox Folder"));
  m_txtFolderFTP->setToolTip(m_folder);
  m_txtFolderFTP->setMinimumWidth(260);
  m_txtFolderFTP->installEventFilter(this);
  m_cmdBrowseFTP = new QPushButton(L("Browse Folder"), info);
  m_cmdBrowseFTP->setObjectName(L("cmdBrowseFTP"));
  m_cmdBrowseFTP->setEnabled(false);
  connect(m_cmdBrowseFTP, &QPushButton::clicked, this, [this] {
    if (m_browse)
      m_browse(m_folder);
  });
  m_cmdShortcuts = new QToolButton(info);
  m_cmdShortcuts->setObjectName(L("cmdShortcuts"));
  m_cmdShortcuts->setText(L("Shortcuts"));
  m_cmdShortcuts->setAccessibleName(L("Shortcuts"));
  m_cmdShortcuts->setPopupMode(QToolButton::InstantPopup);
  m_mnuShortcuts = new QMenu(L("Shortcuts"), this);
  m_mnuShortcuts->setObjectName(L("mnuShortcuts"));
  m_cmdShortcuts->setMenu(m_mnuShortcuts);
  FillShortcutMenu();

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(m_txtFolderFTP, 1);
  folderRow->addWidget(m_cmdBrowseFTP);
  folderRow->addWidget(m_cmdShortcuts);
  auto* facts = new QFormLayout;
  const QLocale locale;
  auto addFact = [&](const char* name, const char* caption, const char* field,
                     const QString& value) {
    auto* label = new ValueLabel(L(name), L(field), info);
    label->SetValue(value);
    facts->addRow(L(caption), label);
  };
  if (!request.title.isEmpty())
    addFact("lblTitle", "Title:", "Title", request.title);
  if (request.folderCount >= 0)
    addFact("lblFolders", "Folders:", "Folders", locale.toString(request.folderCount));
  if (request.fileCount >= 0)
    addFact("lblFiles", "Files:", "Files", locale.toString(request.fileCount));
  if (request.size >= 0)
    addFact("lblSize", "Size:", "Size", SizeInKB(request.size));

  m_chkBoostMode = new QCheckBox(L("Download with boost mode"), info);
  m_chkBoostMode->setObjectName(L("chkBoostMode"));
  m_chkBoostMode->setChecked(m_profile.BoostMode());
  m_chkVerifyMD5 = new QCheckBox(L("Verify MD5 after download"), info);
  m_chkVerifyMD5->setObjectName(L("chkVerifyMD5"));
  m_chkVerifyMD5->setChecked(m_profile.VerifyMD5());
  m_chkLayoutOnly = new QCheckBox(L("Download only files currently in layout"), info);
  m_chkLayoutOnly->setObjectName(L("chkLayoutOnly"));
  m_chkLayoutOnly->setTristate(true);
  m_chkLayoutOnly->setEnabled(layoutLoaded);
  m_chkLayoutOnly->setCheckState(layoutLoaded ? Qt::PartiallyChecked : Qt::Unchecked);
  // Shown ticked in the grey state, and every click puts it back.
  connect(m_chkLayoutOnly, &QCheckBox::clicked, this,
          [this] { m_chkLayoutOnly->setCheckState(Qt::PartiallyChecked); });

  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->addLayout(folderRow);
  infoLayout->addLayout(facts);
  infoLayout->addWidget(m_chkBoostMode);
  infoLayout->addWidget(m_chkVerifyMD5);
  infoLayout->addWidget(m_chkLayoutOnly);

  auto* target = new QGroupBox(L("Download To"), this);
  target->setObjectName(L("fraDownloadTo"));
  auto* note = new QLabel(
      L("Select a base folder and enter a new folder name to download the files to."), target);
  note->setObjectName(L("lblNote"));
  note->setWordWrap(true);
  m_txtFolderPC = new QLineEdit(target);
  m_txtFolderPC->setObjectName(L("txtFolderPC"));
  m_txtFolderPC->setReadOnly(true);
  m_txtFolderPC->setAccessibleName(L("Base Folder"));
  m_txtFolderPC->setText(L("Select a Base Folder..."));
  m_cmdFolderPC = new QToolButton(target);
  m_cmdFolderPC->setObjectName(L("cmdFolderPC"));
  m_cmdFolderPC->setText(L("..."));
  m_cmdFolderPC->setAccessibleName(L("Select Base Folder"));
  m_cmdFolderPC->setPopupMode(QToolButton::InstantPopup);
  m_mnuFolderPC = new QMenu(L("Base Folder"), this);
  m_mnuFolderPC->setObjectName(L("mnuFolderPC"));
  m_cmdFolderPC->setMenu(m_mnuFolderPC);
  connect(m_mnuFolderPC, &QMenu::aboutToShow, this, &DownloadOptionsWindow::FillBaseFolderMenu);
  FillBaseFolderMenu();
  auto* baseRow = new QHBoxLayout;
  baseRow->addWidget(m_txtFolderPC, 1);
  baseRow->addWidget(m_cmdFolderPC);
  m_lblFreeSpace = new ValueLabel(L("lblFreeSpace"), L("Free Space"), target);
  m_txtNewFolder = new QLineEdit(target);
  m_txtNewFolder->setObjectName(L("txtNewFolder"));
  m_txtNewFolder->setAccessibleName(L("New Folder"));
  m_txtNewFolder->setMaxLength(kNameLength);
  m_txtNewFolder->setText(CleanFolderName(request.suggestedName).left(kNameLength));
  m_txtNewFolder->installEventFilter(this);
  connect(m_txtNewFolder, &QLineEdit::textChanged, this, &DownloadOptionsWindow::OnNameEdited);
  auto* targetForm = new QFormLayout;
  targetForm->addRow(L("Free Space:"), m_lblFreeSpace);
  targetForm->addRow(L("New Folder:"), m_txtNewFolder);
  auto* targetLayout = new QVBoxLayout(target);
  targetLayout->addWidget(note);
  targetLayout->addLayout(baseRow);
  targetLayout->addLayout(targetForm);

  m_cmdDownload = new QPushButton(L("Download"), this);
  m_cmdDownload->setObjectName(L("cmdDownload"));
  m_cmdDownload->setDefault(true);
  connect(m_cmdDownload, &QPushButton::clicked, this, &DownloadOptionsWindow::Confirm);
  m_cmdCancel = new QPushButton(L("Cancel"), this);
  m_cmdCancel->setObjectName(L("cmdCancel"));
  connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cmdDownload);
  buttons->addWidget(m_cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(info);
  layout->addWidget(target);
  layout->addLayout(buttons);
  ShowConsoleFolder();
}

void DownloadOptionsWindow::SetShortcutLauncher(
    std::function<void(const QString&, const QString&)> launch) {
  m_launch = std::move(launch);
  FillShortcutMenu();
}

void DownloadOptionsWindow::SetConsoleBrowser(std::function<void(const QString&)> browse) {
  m_browse = std::move(browse);
  m_cmdBrowseFTP->setEnabled(bool(m_browse));
}

void DownloadOptionsWindow::FillShortcutMenu() {
  m_mnuShortcuts->clear();
  if (m_profile.ShortcutCount() == 0) {
    m_mnuShortcuts->addAction(L("None Defined"))->setEnabled(false);
    return;
  }
  for (int i = 1; i <= m_profile.ShortcutCount(); ++i) {  // numbered from 1
    const QString name = m_profile.ShortcutName(i);
    const QString xbe = m_profile.ShortcutXBE(i);
    QAction* action = m_mnuShortcuts->addAction(name);
    action->setData(xbe);
    action->setEnabled(bool(m_launch));
    connect(action, &QAction::triggered, this, [this, name, xbe] {
      if (m_launch)
        m_launch(name, xbe);
    });
  }
}

void DownloadOptionsWindow::FillBaseFolderMenu() {
  m_mnuFolderPC->clear();
  const QString previous = m_context.settings->PreviousDownloadFolder();
  if (!previous.isEmpty() && QFileInfo(previous).isDir()) {
    QAction* action = m_mnuFolderPC->addAction(QDir::toNativeSeparators(previous));
    connect(action, &QAction::triggered, this, [this, previous] { SetBaseFolder(previous); });
  } else {
    m_mnuFolderPC->addAction(L("No Previously Saved FTP Download Folder"))->setEnabled(false);
  }
  m_mnuFolderPC->addSeparator();
  connect(m_mnuFolderPC->addAction(L("Select From Dialog...")), &QAction::triggered, this, [this] {
    const QString chosen = m_context.ui->BrowseForFolder(this, L("Select a Folder:"), m_baseFolder);
    if (!chosen.isEmpty())
      SetBaseFolder(chosen);
  });
}

void DownloadOptionsWindow::SetBaseFolder(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return;
  m_baseFolder = folder;
  m_context.settings->SetPreviousDownloadFolder(folder);
  m_txtFolderPC->setText(QDir::toNativeSeparators(folder));
  m_txtFolderPC->setToolTip(QDir::toNativeSeparators(folder));
  m_lblFreeSpace->SetValue(FormatKB(DriveFreeBytes(folder)));
  UpdateDownloadButton();
}

bool DownloadOptionsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_txtNewFolder && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.size() == 1 && IsRefusedNameCharacter(text[0]))
      return true;  // refused as typed
  }
  if (watched == m_txtFolderFTP && event->type() == QEvent::Resize)
    ShowConsoleFolder();
  return QDialog::eventFilter(watched, event);
}

void DownloadOptionsWindow::ShowConsoleFolder() {
  const int width = m_txtFolderFTP->width() - 12;
  m_txtFolderFTP->setText(
      m_txtFolderFTP->fontMetrics().elidedText(m_folder, Qt::ElideMiddle, std::max(width, 60)));
}

void DownloadOptionsWindow::OnNameEdited() {
  const QString text = m_txtNewFolder->text();
  const QString clean = CleanFolderName(text);
  if (clean != text) {
    const int cursor = m_txtNewFolder->cursorPosition() - int(text.size() - clean.size());
    m_txtNewFolder->setText(clean);
    m_txtNewFolder->setCursorPosition(std::max(0, cursor));
  }
  UpdateDownloadButton();
}

void DownloadOptionsWindow::UpdateDownloadButton() {
  m_cmdDownload->setEnabled(DownloadAllowed(m_baseFolder, m_txtNewFolder->text()));
}

void DownloadOptionsWindow::Confirm() {
  if (!DownloadAllowed(m_baseFolder, m_txtNewFolder->text()))
    return;
  m_from = m_folder;
  m_to = DownloadTarget(m_baseFolder, m_txtNewFolder->text());
  m_layoutOnly = m_chkLayoutOnly->checkState() != Qt::Unchecked;
  m_profile.SetBoostMode(m_chkBoostMode->isChecked());
  m_profile.SetVerifyMD5(m_chkVerifyMD5->isChecked());
  m_confirmed = true;
  accept();
}

}  // namespace tolvar::download
