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

// Converted with PixelsX/PixelsY and added to the parent's top-left corner, so the window opens
// down and right of its owner.
constexpr int kOffsetTwips = 450;
// Applied both as the edit's maximum length and as a cut on the suggested name.
constexpr int kNameLength = 40;

// A button that opens `menu` at once when clicked.
QToolButton* MenuButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& accessibleName, QMenu* menu) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setAccessibleName(accessibleName);
  // InstantPopup opens the menu on any click of the button, not only on an arrow.
  button->setPopupMode(QToolButton::InstantPopup);
  button->setMenu(menu);
  return button;
}

QMenu* NamedMenu(const QString& title, const QString& name, QWidget* parent) {
  auto* menu = new QMenu(title, parent);
  menu->setObjectName(name);
  return menu;
}

}  // namespace

DownloadOptionsWindow::DownloadOptionsWindow(ProgramContext& context, ConnectionProfile& profile,
                                             const DownloadRequest& request, bool layoutLoaded,
                                             QWidget* parent)
    : QDialog(parent), m_context(context), m_profile(profile), m_folder(request.folder) {
  setObjectName(L("frmDownloadOptions"));
  setWindowTitle(L("Download Options"));
  // The widgets must exist before SetBaseFolder and UpdateDownloadButton, which both touch them.
  BuildWindow(request, layoutLoaded);
  // The remembered folder is used only if it still exists as a directory; SetBaseFolder writes it
  // back to the settings unchanged.
  const QString previous = m_context.settings->PreviousDownloadFolder();
  if (!previous.isEmpty() && QFileInfo(previous).isDir())
    SetBaseFolder(previous);
  // Needed when no folder was restored: the button then starts disabled, since m_baseFolder is
  // empty.
  UpdateDownloadButton();
  if (parent)
    move(parent->frameGeometry().topLeft() +
         QPoint(m_context.PixelsX(kOffsetTwips), m_context.PixelsY(kOffsetTwips)));
}

void DownloadOptionsWindow::BuildWindow(const DownloadRequest& request, bool layoutLoaded) {
  auto* info = new QGroupBox(L("Xbox Folder Info"), this);
  info->setObjectName(L("fraXboxFolder"));
  m_consoleFolderEdit = new QLineEdit(info);
  m_consoleFolderEdit->setObjectName(L("txtFolderFTP"));
  m_consoleFolderEdit->setReadOnly(true);
  m_consoleFolderEdit->setAccessibleName(L("Xbox Folder"));
  m_consoleFolderEdit->setToolTip(m_folder);
  m_consoleFolderEdit->setMinimumWidth(260);
  // Watched for Resize, so the elided path is redone whenever the edit's width changes.
  m_consoleFolderEdit->installEventFilter(this);
  m_browseConsoleButton = new QPushButton(L("Browse Folder"), info);
  m_browseConsoleButton->setObjectName(L("cmdBrowseFTP"));
  // Stays disabled until SetConsoleBrowser gives a callback.
  m_browseConsoleButton->setEnabled(false);
  connect(m_browseConsoleButton, &QPushButton::clicked, this, [this] {
    if (m_browse)
      m_browse(m_folder);
  });
  m_shortcutMenu = NamedMenu(L("Shortcuts"), L("mnuShortcuts"), this);
  m_shortcutButton =
      MenuButton(info, L("cmdShortcuts"), L("Shortcuts"), L("Shortcuts"), m_shortcutMenu);
  // Filled now with no launcher, so any shortcuts start disabled; SetShortcutLauncher fills the
  // menu again.
  FillShortcutMenu();

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(m_consoleFolderEdit, 1);
  folderRow->addWidget(m_browseConsoleButton);
  folderRow->addWidget(m_shortcutButton);
  auto* facts = new QFormLayout;
  const QLocale locale;
  auto addFact = [&](const char* name, const char* caption, const char* field,
                     const QString& value) {
    auto* label = new ValueLabel(L(name), L(field), info);
    label->SetValue(value);
    facts->addRow(L(caption), label);
  };
  // An empty title or a negative count or size is taken as unknown and its row is left out.
  if (!request.title.isEmpty())
    addFact("lblTitle", "Title:", "Title", request.title);
  if (request.folderCount >= 0)
    addFact("lblFolders", "Folders:", "Folders", locale.toString(request.folderCount));
  if (request.fileCount >= 0)
    addFact("lblFiles", "Files:", "Files", locale.toString(request.fileCount));
  if (request.size >= 0)
    addFact("lblSize", "Size:", "Size", SizeInKB(request.size));

  m_boostModeBox = new QCheckBox(L("Download with boost mode"), info);
  m_boostModeBox->setObjectName(L("chkBoostMode"));
  // Both boxes start from the profile and are written back only in Confirm, so Cancel leaves the
  // profile as it was.
  m_boostModeBox->setChecked(m_profile.BoostMode());
  m_verifyMd5Box = new QCheckBox(L("Verify MD5 after download"), info);
  m_verifyMd5Box->setObjectName(L("chkVerifyMD5"));
  m_verifyMd5Box->setChecked(m_profile.VerifyMD5());
  m_layoutOnlyBox = new QCheckBox(L("Download only files currently in layout"), info);
  m_layoutOnlyBox->setObjectName(L("chkLayoutOnly"));
  m_layoutOnlyBox->setTristate(true);
  // With a layout loaded the box stays partially checked, and Confirm counts any state but
  // Unchecked as layout-only, so such a download is always layout-only.
  m_layoutOnlyBox->setEnabled(layoutLoaded);
  m_layoutOnlyBox->setCheckState(layoutLoaded ? Qt::PartiallyChecked : Qt::Unchecked);
  // Shown ticked in the grey state, and every click puts it back.
  connect(m_layoutOnlyBox, &QCheckBox::clicked, this,
          [this] { m_layoutOnlyBox->setCheckState(Qt::PartiallyChecked); });

  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->addLayout(folderRow);
  infoLayout->addLayout(facts);
  infoLayout->addWidget(m_boostModeBox);
  infoLayout->addWidget(m_verifyMd5Box);
  infoLayout->addWidget(m_layoutOnlyBox);

  auto* target = new QGroupBox(L("Download To"), this);
  target->setObjectName(L("fraDownloadTo"));
  auto* note = new QLabel(
      L("Select a base folder and enter a new folder name to download the files to."), target);
  note->setObjectName(L("lblNote"));
  note->setWordWrap(true);
  m_baseFolderEdit = new QLineEdit(target);
  m_baseFolderEdit->setObjectName(L("txtFolderPC"));
  m_baseFolderEdit->setReadOnly(true);
  m_baseFolderEdit->setAccessibleName(L("Base Folder"));
  // Only display text: m_baseFolder stays empty, so Download stays disabled until a real folder is
  // chosen.
  m_baseFolderEdit->setText(L("Select a Base Folder..."));
  m_baseFolderMenu = NamedMenu(L("Base Folder"), L("mnuFolderPC"), this);
  m_baseFolderButton =
      MenuButton(target, L("cmdFolderPC"), L("..."), L("Select Base Folder"), m_baseFolderMenu);
  // The menu is rebuilt each time it opens, so its first entry follows the setting at that moment.
  connect(m_baseFolderMenu, &QMenu::aboutToShow, this, &DownloadOptionsWindow::FillBaseFolderMenu);
  FillBaseFolderMenu();
  auto* baseRow = new QHBoxLayout;
  baseRow->addWidget(m_baseFolderEdit, 1);
  baseRow->addWidget(m_baseFolderButton);
  m_freeSpaceLabel = new ValueLabel(L("lblFreeSpace"), L("Free Space"), target);
  m_newFolderEdit = new QLineEdit(target);
  m_newFolderEdit->setObjectName(L("txtNewFolder"));
  m_newFolderEdit->setAccessibleName(L("New Folder"));
  m_newFolderEdit->setMaxLength(kNameLength);
  // Cleaned before the cut so refused characters do not use up the 40; this runs before the
  // textChanged connection, which is needed because m_downloadButton does not exist yet.
  m_newFolderEdit->setText(CleanFolderName(request.suggestedName).left(kNameLength));
  m_newFolderEdit->installEventFilter(this);
  connect(m_newFolderEdit, &QLineEdit::textChanged, this, &DownloadOptionsWindow::OnNameEdited);
  auto* targetForm = new QFormLayout;
  targetForm->addRow(L("Free Space:"), m_freeSpaceLabel);
  targetForm->addRow(L("New Folder:"), m_newFolderEdit);
  auto* targetLayout = new QVBoxLayout(target);
  targetLayout->addWidget(note);
  targetLayout->addLayout(baseRow);
  targetLayout->addLayout(targetForm);

  m_downloadButton = new QPushButton(L("Download"), this);
  m_downloadButton->setObjectName(L("cmdDownload"));
  m_downloadButton->setDefault(true);
  connect(m_downloadButton, &QPushButton::clicked, this, &DownloadOptionsWindow::Confirm);
  m_cancelButton = new QPushButton(L("Cancel"), this);
  m_cancelButton->setObjectName(L("cmdCancel"));
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_downloadButton);
  buttons->addWidget(m_cancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(info);
  layout->addWidget(target);
  layout->addLayout(buttons);
  // First elision, at whatever width the edit has now; the Resize filter redoes it once the layout
  // sets the real width.
  ShowConsoleFolder();
}

void DownloadOptionsWindow::SetShortcutLauncher(
    std::function<void(const QString&, const QString&)> launch) {
  m_launch = std::move(launch);
  FillShortcutMenu();
}

void DownloadOptionsWindow::SetConsoleBrowser(std::function<void(const QString&)> browse) {
  m_browse = std::move(browse);
  m_browseConsoleButton->setEnabled(bool(m_browse));
}

void DownloadOptionsWindow::FillShortcutMenu() {
  m_shortcutMenu->clear();
  if (m_profile.ShortcutCount() == 0) {
    m_shortcutMenu->addAction(L("None Defined"))->setEnabled(false);
    return;
  }
  for (int i = 1; i <= m_profile.ShortcutCount(); ++i) {  // numbered from 1
    const QString name = m_profile.ShortcutName(i);
    const QString xbe = m_profile.ShortcutXBE(i);
    QAction* action = m_shortcutMenu->addAction(name);
    action->setData(xbe);
    // Enabled only with a launcher; the handler checks m_launch again before calling it.
    action->setEnabled(bool(m_launch));
    connect(action, &QAction::triggered, this, [this, name, xbe] {
      if (m_launch)
        m_launch(name, xbe);
    });
  }
}

void DownloadOptionsWindow::FillBaseFolderMenu() {
  m_baseFolderMenu->clear();
  const QString previous = m_context.settings->PreviousDownloadFolder();
  if (!previous.isEmpty() && QFileInfo(previous).isDir()) {
    // The entry shows native separators while the lambda passes the folder as stored in the
    // settings.
    QAction* action = m_baseFolderMenu->addAction(QDir::toNativeSeparators(previous));
    connect(action, &QAction::triggered, this, [this, previous] { SetBaseFolder(previous); });
  } else {
    m_baseFolderMenu->addAction(L("No Previously Saved FTP Download Folder"))->setEnabled(false);
  }
  m_baseFolderMenu->addSeparator();
  connect(m_baseFolderMenu->addAction(L("Select From Dialog...")), &QAction::triggered, this, [this] {
    // The dialog opens at the current base folder; an empty answer is treated as a cancel.
    const QString chosen = m_context.ui->BrowseForFolder(this, L("Select a Folder:"), m_baseFolder);
    if (!chosen.isEmpty())
      SetBaseFolder(chosen);
  });
}

void DownloadOptionsWindow::SetBaseFolder(const QString& folder) {
  // Anything but an existing directory is ignored, so m_baseFolder only holds a folder that
  // existed when chosen.
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return;
  m_baseFolder = folder;
  // Saved at once, so the choice is remembered even if the window is then cancelled.
  m_context.settings->SetPreviousDownloadFolder(folder);
  m_baseFolderEdit->setText(QDir::toNativeSeparators(folder));
  m_baseFolderEdit->setToolTip(QDir::toNativeSeparators(folder));
  // Free space is shown for the folder just chosen.
  m_freeSpaceLabel->SetValue(FormatKB(DriveFreeBytes(folder)));
  UpdateDownloadButton();
}

bool DownloadOptionsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_newFolderEdit && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Returning true swallows the key; only single-character presses are checked here, and pasted
    // text is cleaned by OnNameEdited.
    if (text.size() == 1 && IsRefusedNameCharacter(text[0]))
      return true;  // refused as typed
  }
  if (watched == m_consoleFolderEdit && event->type() == QEvent::Resize)
    ShowConsoleFolder();
  return QDialog::eventFilter(watched, event);
}

void DownloadOptionsWindow::ShowConsoleFolder() {
  // 12 pixels are left for the frame, with a floor of 60; ElideMiddle keeps both ends of the path,
  // while m_folder and the tooltip keep it whole.
  const int width = m_consoleFolderEdit->width() - 12;
  m_consoleFolderEdit->setText(
      m_consoleFolderEdit->fontMetrics().elidedText(m_folder, Qt::ElideMiddle, std::max(width, 60)));
}

void DownloadOptionsWindow::OnNameEdited() {
  const QString text = m_newFolderEdit->text();
  const QString clean = CleanFolderName(text);
  if (clean != text) {
    // The cursor moves back by the number of removed characters: pasting "a:b" after "x" gives
    // "xa:b" with the cursor at 4, cleaned to "xab" with the cursor at 3, and it never goes below
    // 0.
    const int cursor = m_newFolderEdit->cursorPosition() - int(text.size() - clean.size());
    // This setText emits textChanged again and re-enters this method, which stops because the text
    // is then already clean.
    m_newFolderEdit->setText(clean);
    m_newFolderEdit->setCursorPosition(std::max(0, cursor));
  }
  UpdateDownloadButton();
}

void DownloadOptionsWindow::UpdateDownloadButton() {
  m_downloadButton->setEnabled(DownloadAllowed(m_baseFolder, m_newFolderEdit->text()));
}

void DownloadOptionsWindow::Confirm() {
  // Checked again so that no way of reaching Confirm can accept an empty base folder or an
  // unusable name.
  if (!DownloadAllowed(m_baseFolder, m_newFolderEdit->text()))
    return;
  m_from = m_folder;
  // The target uses the cleaned, trimmed name, not the raw edit text.
  m_to = DownloadTarget(m_baseFolder, m_newFolderEdit->text());
  m_layoutOnly = m_layoutOnlyBox->checkState() != Qt::Unchecked;
  m_profile.SetBoostMode(m_boostModeBox->isChecked());
  m_profile.SetVerifyMD5(m_verifyMd5Box->isChecked());
  // Set just before accept, so DownloadConfirmed tells Download apart from any other way of
  // closing, all of which leave it false.
  m_confirmed = true;
  accept();
}

}  // namespace tolvar::download
