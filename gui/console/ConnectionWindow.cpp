// SPDX-License-Identifier: MIT
#include "gui/console/ConnectionWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/console/ConsoleServices.h"
#include "gui/console/SafeName.h"
#include "gui/console/WindowParts.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/ProgramContext.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/widgets/ListViewStyle.h"

namespace tolvar {
namespace {

// A line edit named through Named and capped at `maxLength` characters.
QLineEdit* Box(QWidget* parent, const char* name, const char* field, int maxLength) {
  auto* box = Named(new QLineEdit(parent), name, field);
  box->setMaxLength(maxLength);
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption,
                    const char* accessibleName) {
  return Named(new QPushButton(caption, parent), name, accessibleName);
}

}  // namespace

// The form is read from `profile` and the widgets are filled from the form. The profile itself
// changes only in Save. `others` are the names checked for a clash.
ConnectionWindow::ConnectionWindow(ConsoleServices& services, ConnectionProfile& profile,
                                   const QStringList& others, bool adding, QWidget* parent)
    : QDialog(parent),
      m_services(services),
      m_profile(profile),
      m_others(others),
      m_form(ConnectionForm::FromProfile(profile)) {
  setObjectName(L("frmConnection"));
  const QString caption = adding ? L("Add Xbox Connection") : L("Edit Xbox Connection");
  setWindowTitle(caption);
  setAccessibleName(caption);
  BuildWindow();

  // A name a console gave in its discovery answer may hold what a profile
  // name may not.
  m_nameEdit->setText(SafeNameForm(m_form.name));
  m_addressEdit->setText(m_form.ipAddress);
  m_portEdit->setText(m_form.portText);
  m_userEdit->setText(m_form.userID);
  m_passwordEdit->setText(m_form.password);
  m_passiveMode->setChecked(m_form.passiveMode);
  m_boostMode->setChecked(m_form.boostMode);
  m_downloadIcons->setChecked(m_form.downloadIcons);
  m_verifyMD5->setChecked(m_form.verifyMD5);
  m_autoDetectOnFail->setChecked(m_form.autoDetectOnFail);
  m_nicknameEdit->setText(m_form.nickname);
  // The nickname box follows the auto-detect box here at the start; the toggled connection below
  // keeps it in step afterwards.
  m_nicknameEdit->setEnabled(m_form.autoDetectOnFail);
  // -1 leaves no row selected, so Remove and Set Default start disabled.
  ShowGameFolders(-1);
  ShowLayoutFolder();

  console::KeepSafeName(*m_nameEdit);
  // Each edit of the name, address or port re-reads the form and re-judges OK and the Add buttons.
  for (QLineEdit* box : {m_nameEdit, m_addressEdit, m_portEdit})
    connect(box, &QLineEdit::textChanged, this, &ConnectionWindow::UpdateButtons);
  connect(m_autoDetectOnFail, &QCheckBox::toggled, m_nicknameEdit, &QWidget::setEnabled);
  connect(m_gameFolders, &QListWidget::currentRowChanged, this, &ConnectionWindow::UpdateButtons);
  // Button 0 adds a game folder; button 1 chooses the layout folder.
  connect(m_addFolderButtons[0], &QPushButton::clicked, this, &ConnectionWindow::AddGameFolder);
  connect(m_addFolderButtons[1], &QPushButton::clicked, this, &ConnectionWindow::SetLayoutFolder);
  connect(m_removeFolderButton, &QPushButton::clicked, this, &ConnectionWindow::RemoveGameFolder);
  connect(m_defaultButton, &QPushButton::clicked, this, &ConnectionWindow::SetDefaultFolder);
  connect(m_okButton, &QPushButton::clicked, this, &ConnectionWindow::Save);
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

  console::RestorePosition(*this, kFormName, parent, services.context);
  // Run once after the fields are filled, so the buttons match the loaded profile.
  UpdateButtons();
}

ConnectionWindow::~ConnectionWindow() {
  console::StorePosition(*this, kFormName, m_services.context);
}

void ConnectionWindow::BuildWindow() {
  auto* column = new QVBoxLayout(this);

  auto* server = Named(new QGroupBox(L("Xbox FTP Server"), this), "fraServer", "Xbox FTP Server");
  auto* fields = new QFormLayout(server);
  m_nameEdit = Box(server, "txtConnection", "Description:", ConnectionForm::kMaxName);
  m_addressEdit = Box(server, "txtIPAddress", "IP Address:", ConnectionForm::kMaxAddress);
  m_portEdit = Box(server, "txtPort", "Port:", ConnectionForm::kMaxPort);
  // The pattern accepts 0 to 5 digits, including "", so the box can be empty or hold "99999".
  // CanSave rejects both.
  m_portEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(L("[0-9]{0,5}")), m_portEdit));
  m_userEdit = Box(server, "txtUserID", "Login:", ConnectionForm::kMaxLogin);
  // The password shares the login's length cap.
  m_passwordEdit = Box(server, "txtPassword", "Password:", ConnectionForm::kMaxLogin);
  m_passwordEdit->setEchoMode(QLineEdit::Password);
  m_passiveMode =
      Named(new QCheckBox(L("Use Passive FTP"), server), "chkPassiveMode", "Use Passive FTP");
  fields->addRow(L("Description:"), m_nameEdit);
  fields->addRow(L("IP Address:"), m_addressEdit);
  fields->addRow(L("Port:"), m_portEdit);
  fields->addRow(L("Login:"), m_userEdit);
  fields->addRow(L("Password:"), m_passwordEdit);
  fields->addRow(QString(), m_passiveMode);
  column->addWidget(server);

  m_folderTabs = Named(new QTabWidget(this), "tabFolders", "Folders and options");
  auto* games = Named(new QWidget(m_folderTabs), "fraGameFolders", "Game Folders");
  auto* gamesRow = new QHBoxLayout(games);
  m_gameFolders = Named(new QListWidget(games), "lvwGameFolders", "Game Folders");
  auto* gameButtons = new QVBoxLayout;
  m_addFolderButtons[0] = Button(games, "cmdAddFolder(0)", L("Add"), "Add game folder");
  m_removeFolderButton = Button(games, "cmdRemoveFolder", L("Remove"), "Remove game folder");
  m_defaultButton = Button(games, "cmdDefault", L("Set Default"), "Set default game folder");
  gameButtons->addWidget(m_addFolderButtons[0]);
  gameButtons->addWidget(m_removeFolderButton);
  gameButtons->addWidget(m_defaultButton);
  gameButtons->addStretch(1);
  gamesRow->addWidget(m_gameFolders, 1);
  gamesRow->addLayout(gameButtons);
  m_folderTabs->addTab(games, L("Game Folders"));

  auto* layout = Named(new QWidget(m_folderTabs), "fraLayoutFolder", "Layout Folder");
  auto* layoutColumn = new QVBoxLayout(layout);
  auto* layoutRow = new QHBoxLayout;
  // ShowLayoutFolder puts at most one entry in this list.
  m_layoutFolder = Named(new QListWidget(layout), "lvwLayoutFolder", "Layout Folder");
  m_layoutFolder->setMaximumHeight(48);
  m_addFolderButtons[1] = Button(layout, "cmdAddFolder(1)", L("\u2026"), "Choose layout folder");
  layoutRow->addWidget(m_layoutFolder, 1);
  layoutRow->addWidget(m_addFolderButtons[1], 0, Qt::AlignTop);
  m_layoutFolderNote =
      Named(new QLabel(L("The folder on the Xbox where the layout dumping program on the console "
                         "saves its layout files."),
                       layout),
            "lblLayoutFolder", "Layout folder note");
  m_layoutFolderNote->setWordWrap(true);
  layoutColumn->addLayout(layoutRow);
  layoutColumn->addWidget(m_layoutFolderNote);
  layoutColumn->addStretch(1);
  m_folderTabs->addTab(layout, L("Layout Folder"));

  auto* options = Named(new QWidget(m_folderTabs), "fraOptions", "Options");
  auto* optionColumn = new QVBoxLayout(options);
  m_boostMode = Named(new QCheckBox(L("Download with boost mode"), options), "chkBoostMode",
                      "Download with boost mode");
  m_downloadIcons =
      Named(new QCheckBox(L("Download icons"), options), "chkDownloadIcons", "Download icons");
  m_verifyMD5 = Named(new QCheckBox(L("Verify MD5 after download"), options), "chkVerifyMD5",
                      "Verify MD5 after download");
  m_autoDetectOnFail = Named(new QCheckBox(L("Auto detect on login failure"), options),
                             "chkAutoDetectOnFail", "Auto detect on login failure");
  m_nicknameEdit = Box(options, "txtNickname", "Xbox Nickname", ConnectionForm::kMaxNickname);
  m_nicknameEdit->setToolTip(L("Xbox Nickname"));
  for (QWidget* w : std::initializer_list<QWidget*>{m_boostMode, m_downloadIcons, m_verifyMD5,
                                                    m_autoDetectOnFail})
    optionColumn->addWidget(w);
  auto* nickRow = new QHBoxLayout;
  // Indents the nickname box under the auto-detect box it depends on.
  nickRow->addSpacing(20);
  nickRow->addWidget(m_nicknameEdit);
  optionColumn->addLayout(nickRow);
  optionColumn->addStretch(1);
  m_folderTabs->addTab(options, L("Options"));
  column->addWidget(m_folderTabs, 1);

  auto* buttons = new QHBoxLayout;
  m_okButton = Button(this, "cmdOK", L("OK"), "OK");
  m_okButton->setDefault(true);
  m_cancelButton = Button(this, "cmdCancel", L("Cancel"), "Cancel");
  buttons->addStretch(1);
  buttons->addWidget(m_okButton);
  buttons->addWidget(m_cancelButton);
  column->addLayout(buttons);

  // Both lists take their look from the settings.
  ApplyListViewStyle(*m_gameFolders, *m_services.context.settings);
  ApplyListViewStyle(*m_layoutFolder, *m_services.context.settings);
  resize(360, 440);
}

// Copies the widgets into m_form. The game folders, their default and the layout folder are not
// read here; they live only in m_form and change through the folder buttons. Only the address is
// trimmed.
void ConnectionWindow::ReadFields() {
  m_form.name = m_nameEdit->text();
  m_form.ipAddress = m_addressEdit->text().trimmed();
  m_form.portText = m_portEdit->text();
  m_form.userID = m_userEdit->text();
  m_form.password = m_passwordEdit->text();
  m_form.passiveMode = m_passiveMode->isChecked();
  m_form.boostMode = m_boostMode->isChecked();
  m_form.downloadIcons = m_downloadIcons->isChecked();
  m_form.verifyMD5 = m_verifyMD5->isChecked();
  m_form.autoDetectOnFail = m_autoDetectOnFail->isChecked();
  m_form.nickname = m_nicknameEdit->text();
}

void ConnectionWindow::UpdateButtons() {
  // Read first, so CanSave judges the text as it is now, not as loaded.
  ReadFields();
  const bool canSave = m_form.CanSave();
  m_okButton->setEnabled(canSave);
  // Adding a folder browses the console through the Xbox explorer; until
  // that explorer is part of the program (pickConsoleFolder unset) the two
  // "Add" buttons stay disabled rather than doing nothing.
  const bool canPick = canSave && bool(m_services.pickConsoleFolder);
  m_addFolderButtons[0]->setEnabled(canPick);
  m_addFolderButtons[1]->setEnabled(canPick);
  // currentRow is -1 when nothing is selected.
  const int row = m_gameFolders->currentRow();
  m_removeFolderButton->setEnabled(row >= 0);
  // Example: with the default folder at row 0 selected, Set Default is disabled.
  m_defaultButton->setEnabled(row >= 0 && !m_form.IsDefault(row));
}

void ConnectionWindow::ShowGameFolders(int select) {
  // Blocked so that clearing and refilling do not emit currentRowChanged in mid-rebuild; callers
  // run UpdateButtons afterwards.
  const QSignalBlocker quiet(m_gameFolders);
  m_gameFolders->clear();
  const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon marked = style()->standardIcon(QStyle::SP_DialogApplyButton);
  for (int i = 0; i < m_form.gameFolders.size(); ++i) {
    // The default entry gets its own icon, plus a tooltip and a " (default)" accessible text.
    auto* item = new QListWidgetItem(m_form.IsDefault(i) ? marked : folder, m_form.gameFolders[i],
                                     m_gameFolders);
    if (m_form.IsDefault(i)) {
      item->setData(Qt::AccessibleTextRole, m_form.gameFolders[i] + L(" (default)"));
      item->setToolTip(L("Default game folder"));
    }
  }
  // -1 clears the selection. The blocker still holds, so no currentRowChanged is sent.
  m_gameFolders->setCurrentRow(select);
}

void ConnectionWindow::ShowLayoutFolder() {
  // Left empty when no layout folder is set.
  m_layoutFolder->clear();
  if (!m_form.layoutFolder.isEmpty()) {
    new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon), m_form.layoutFolder,
                        m_layoutFolder);
  }
}

QString ConnectionWindow::PickFolder() {
  // Without a picker this returns "", which both Add actions treat as nothing chosen.
  if (!m_services.pickConsoleFolder)
    return QString();
  ReadFields();
  // The explorer logs in with what the window holds now, not what is saved.
  ConnectionProfile temporary(nullptr);
  temporary.SetConnection(m_form.name);
  temporary.SetUserID(m_form.userID);
  temporary.SetPassword(m_form.password);
  temporary.SetIPAddress(m_form.ipAddress);
  // The port text becomes 0 when it is not a number.
  temporary.SetPort(m_form.portText.toInt());
  temporary.SetPassiveMode(m_form.passiveMode);
  return m_services.pickConsoleFolder(temporary, this);
}

void ConnectionWindow::AddGameFolder() {
  const QString folder = PickFolder();
  // Returns false for "" (no choice) or for a duplicate, leaving the list unchanged. A new folder
  // is appended and selected as the last row.
  if (m_form.AddGameFolder(folder))
    ShowGameFolders(int(m_form.gameFolders.size()) - 1);
  UpdateButtons();
}

void ConnectionWindow::SetLayoutFolder() {
  const QString folder = PickFolder();
  // No choice keeps the current layout folder.
  if (folder.isEmpty())
    return;
  m_form.layoutFolder = folder;
  ShowLayoutFolder();
}

void ConnectionWindow::RemoveGameFolder() {
  const int row = m_gameFolders->currentRow();
  if (row < 0)
    return;
  m_form.RemoveGameFolder(row);
  // Afterwards no row is selected, so Remove and Set Default are disabled until another row is
  // picked.
  ShowGameFolders(-1);
  UpdateButtons();
}

void ConnectionWindow::SetDefaultFolder() {
  const int row = m_gameFolders->currentRow();
  // A row of -1 is ignored by SetDefaultFolder; the list is redrawn with the same row selected.
  m_form.SetDefaultFolder(row);
  ShowGameFolders(row);
  UpdateButtons();
}

void ConnectionWindow::Save() {
  ReadFields();
  // Checked again because the boxes are read afresh here.
  if (!m_form.CanSave())
    return;
  ProgramContext& context = m_services.context;
  // A name that clashes with another profile's, ignoring case, is saved only after a Yes answer to
  // the confirmation.
  if (m_form.NameTaken(m_others) &&
      ConfirmMessage(*context.ui, *context.settings, 9, m_form.name, this) != MsgResult::kYes) {
    return;
  }
  // The only place the profile is changed; Cancel leaves it as it was.
  m_form.ApplyTo(m_profile);
  // m_saved records the result of SaveConnection. When saving fails the window stays open, with
  // the edited values already in the profile object.
  m_saved = m_profile.SaveConnection();
  if (m_saved)
    accept();
}

}  // namespace tolvar
