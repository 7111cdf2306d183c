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
  m_txtConnection->setText(SafeNameForm(m_form.name));
  m_txtIPAddress->setText(m_form.ipAddress);
  m_txtPort->setText(m_form.portText);
  m_txtUserID->setText(m_form.userID);
  m_txtPassword->setText(m_form.password);
  m_chkPassiveMode->setChecked(m_form.passiveMode);
  m_chkBoostMode->setChecked(m_form.boostMode);
  m_chkDownloadIcons->setChecked(m_form.downloadIcons);
  m_chkVerifyMD5->setChecked(m_form.verifyMD5);
  m_chkAutoDetectOnFail->setChecked(m_form.autoDetectOnFail);
  m_txtNickname->setText(m_form.nickname);
  m_txtNickname->setEnabled(m_form.autoDetectOnFail);
  ShowGameFolders(-1);
  ShowLayoutFolder();

  console::KeepSafeName(*m_txtConnection);
  for (QLineEdit* box : {m_txtConnection, m_txtIPAddress, m_txtPort})
    connect(box, &QLineEdit::textChanged, this, &ConnectionWindow::UpdateButtons);
  connect(m_chkAutoDetectOnFail, &QCheckBox::toggled, m_txtNickname, &QWidget::setEnabled);
  connect(m_lvwGameFolders, &QListWidget::currentRowChanged, this,
          &ConnectionWindow::UpdateButtons);
  connect(m_cmdAddFolder[0], &QPushButton::clicked, this, &ConnectionWindow::AddGameFolder);
  connect(m_cmdAddFolder[1], &QPushButton::clicked, this, &ConnectionWindow::SetLayoutFolder);
  connect(m_cmdRemoveFolder, &QPushButton::clicked, this, &ConnectionWindow::RemoveGameFolder);
  connect(m_cmdDefault, &QPushButton::clicked, this, &ConnectionWindow::SetDefaultFolder);
  connect(m_cmdOK, &QPushButton::clicked, this, &ConnectionWindow::Save);
  connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  console::RestorePosition(*this, kFormName, parent, services.context);
  UpdateButtons();
}

ConnectionWindow::~ConnectionWindow() {
  console::StorePosition(*this, kFormName, m_services.context);
}

void ConnectionWindow::BuildWindow() {
  auto* column = new QVBoxLayout(this);

  auto* server = Named(new QGroupBox(L("Xbox FTP Server"), this), "fraServer", "Xbox FTP Server");
  auto* fields = new QFormLayout(server);
  m_txtConnection = Box(server, "txtConnection", "Description:", ConnectionForm::kMaxName);
  m_txtIPAddress = Box(server, "txtIPAddress", "IP Address:", ConnectionForm::kMaxAddress);
  m_txtPort = Box(server, "txtPort", "Port:", ConnectionForm::kMaxPort);
  m_txtPort->setValidator(
      new QRegularExpressionValidator(QRegularExpression(L("[0-9]{0,5}")), m_txtPort));
  m_txtUserID = Box(server, "txtUserID", "Login:", ConnectionForm::kMaxLogin);
  m_txtPassword = Box(server, "txtPassword", "Password:", ConnectionForm::kMaxLogin);
  m_txtPassword->setEchoMode(QLineEdit::Password);
  m_chkPassiveMode =
      Named(new QCheckBox(L("Use Passive FTP"), server), "chkPassiveMode", "Use Passive FTP");
  fields->addRow(L("Description:"), m_txtConnection);
  fields->addRow(L("IP Address:"), m_txtIPAddress);
  fields->addRow(L("Port:"), m_txtPort);
  fields->addRow(L("Login:"), m_txtUserID);
  fields->addRow(L("Password:"), m_txtPassword);
  fields->addRow(QString(), m_chkPassiveMode);
  column->addWidget(server);

  m_tabFolders = Named(new QTabWidget(this), "tabFolders", "Folders and options");
  auto* games = Named(new QWidget(m_tabFolders), "fraGameFolders", "Game Folders");
  auto* gamesRow = new QHBoxLayout(games);
  m_lvwGameFolders = Named(new QListWidget(games), "lvwGameFolders", "Game Folders");
  auto* gameButtons = new QVBoxLayout;
  m_cmdAddFolder[0] = Button(games, "cmdAddFolder(0)", L("Add"), "Add game folder");
  m_cmdRemoveFolder = Button(games, "cmdRemoveFolder", L("Remove"), "Remove game folder");
  m_cmdDefault = Button(games, "cmdDefault", L("Set Default"), "Set default game folder");
  gameButtons->addWidget(m_cmdAddFolder[0]);
  gameButtons->addWidget(m_cmdRemoveFolder);
  gameButtons->addWidget(m_cmdDefault);
  gameButtons->addStretch(1);
  gamesRow->addWidget(m_lvwGameFolders, 1);
  gamesRow->addLayout(gameButtons);
  m_tabFolders->addTab(games, L("Game Folders"));

  auto* layout = Named(new QWidget(m_tabFolders), "fraLayoutFolder", "Layout Folder");
  auto* layoutColumn = new QVBoxLayout(layout);
  auto* layoutRow = new QHBoxLayout;
  m_lvwLayoutFolder = Named(new QListWidget(layout), "lvwLayoutFolder", "Layout Folder");
  m_lvwLayoutFolder->setMaximumHeight(48);
  m_cmdAddFolder[1] = Button(layout, "cmdAddFolder(1)", L("\u2026"), "Choose layout folder");
  layoutRow->addWidget(m_lvwLayoutFolder, 1);
  layoutRow->addWidget(m_cmdAddFolder[1], 0, Qt::AlignTop);
  m_lblLayoutFolder =
      Named(new QLabel(L("The folder on the Xbox where the layout dumping program on the console "
                         "saves its layout files."),
                       layout),
            "lblLayoutFolder", "Layout folder note");
  m_lblLayoutFolder->setWordWrap(true);
  layoutColumn->addLayout(layoutRow);
  layoutColumn->addWidget(m_lblLayoutFolder);
  layoutColumn->addStretch(1);
  m_tabFolders->addTab(layout, L("Layout Folder"));

  auto* options = Named(new QWidget(m_tabFolders), "fraOptions", "Options");
  auto* optionColumn = new QVBoxLayout(options);
  m_chkBoostMode = Named(new QCheckBox(L("Download with boost mode"), options), "chkBoostMode",
                         "Download with boost mode");
  m_chkDownloadIcons =
      Named(new QCheckBox(L("Download icons"), options), "chkDownloadIcons", "Download icons");
  m_chkVerifyMD5 = Named(new QCheckBox(L("Verify MD5 after download"), options), "chkVerifyMD5",
                         "Verify MD5 after download");
  m_chkAutoDetectOnFail = Named(new QCheckBox(L("Auto detect on login failure"), options),
                                "chkAutoDetectOnFail", "Auto detect on login failure");
  m_txtNickname = Box(options, "txtNickname", "Xbox Nickname", ConnectionForm::kMaxNickname);
  m_txtNickname->setToolTip(L("Xbox Nickname"));
  for (QWidget* w : std::initializer_list<QWidget*>{m_chkBoostMode, m_chkDownloadIcons,
                                                    m_chkVerifyMD5, m_chkAutoDetectOnFail})
    optionColumn->addWidget(w);
  auto* nickRow = new QHBoxLayout;
  nickRow->addSpacing(20);
  nickRow->addWidget(m_txtNickname);
  optionColumn->addLayout(nickRow);
  optionColumn->addStretch(1);
  m_tabFolders->addTab(options, L("Options"));
  column->addWidget(m_tabFolders, 1);

  auto* buttons = new QHBoxLayout;
  m_cmdOK = Button(this, "cmdOK", L("OK"), "OK");
  m_cmdOK->setDefault(true);
  m_cmdCancel = Button(this, "cmdCancel", L("Cancel"), "Cancel");
  buttons->addStretch(1);
  buttons->addWidget(m_cmdOK);
  buttons->addWidget(m_cmdCancel);
  column->addLayout(buttons);

  ApplyListViewStyle(*m_lvwGameFolders, *m_services.context.settings);
  ApplyListViewStyle(*m_lvwLayoutFolder, *m_services.context.settings);
  resize(360, 440);
}

void ConnectionWindow::ReadFields() {
  m_form.name = m_txtConnection->text();
  m_form.ipAddress = m_txtIPAddress->text().trimmed();
  m_form.portText = m_txtPort->text();
  m_form.userID = m_txtUserID->text();
  m_form.password = m_txtPassword->text();
  m_form.passiveMode = m_chkPassiveMode->isChecked();
  m_form.boostMode = m_chkBoostMode->isChecked();
  m_form.downloadIcons = m_chkDownloadIcons->isChecked();
  m_form.verifyMD5 = m_chkVerifyMD5->isChecked();
  m_form.autoDetectOnFail = m_chkAutoDetectOnFail->isChecked();
  m_form.nickname = m_txtNickname->text();
}

void ConnectionWindow::UpdateButtons() {
  ReadFields();
  const bool canSave = m_form.CanSave();
  m_cmdOK->setEnabled(canSave);
  // Adding a folder browses the console through the Xbox explorer; until
  // that explorer is part of the program (pickConsoleFolder unset) the two
  // "Add" buttons stay disabled rather than doing nothing.
  const bool canPick = canSave && bool(m_services.pickConsoleFolder);
  m_cmdAddFolder[0]->setEnabled(canPick);
  m_cmdAddFolder[1]->setEnabled(canPick);
  const int row = m_lvwGameFolders->currentRow();
  m_cmdRemoveFolder->setEnabled(row >= 0);
  m_cmdDefault->setEnabled(row >= 0 && !m_form.IsDefault(row));
}

void ConnectionWindow::ShowGameFolders(int select) {
  const QSignalBlocker quiet(m_lvwGameFolders);
  m_lvwGameFolders->clear();
  const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon marked = style()->standardIcon(QStyle::SP_DialogApplyButton);
  for (int i = 0; i < m_form.gameFolders.size(); ++i) {
    auto* item = new QListWidgetItem(m_form.IsDefault(i) ? marked : folder, m_form.gameFolders[i],
                                     m_lvwGameFolders);
    if (m_form.IsDefault(i)) {
      item->setData(Qt::AccessibleTextRole, m_form.gameFolders[i] + L(" (default)"));
      item->setToolTip(L("Default game folder"));
    }
  }
  m_lvwGameFolders->setCurrentRow(select);
}

void ConnectionWindow::ShowLayoutFolder() {
  m_lvwLayoutFolder->clear();
  if (!m_form.layoutFolder.isEmpty()) {
    new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon), m_form.layoutFolder,
                        m_lvwLayoutFolder);
  }
}

QString ConnectionWindow::PickFolder() {
  if (!m_services.pickConsoleFolder)
    return QString();
  ReadFields();
  // The explorer logs in with what the window holds now, not what is saved.
  ConnectionProfile temporary(nullptr);
  temporary.SetConnection(m_form.name);
  temporary.SetUserID(m_form.userID);
  temporary.SetPassword(m_form.password);
  temporary.SetIPAddress(m_form.ipAddress);
  temporary.SetPort(m_form.portText.toInt());
  temporary.SetPassiveMode(m_form.passiveMode);
  return m_services.pickConsoleFolder(temporary, this);
}

void ConnectionWindow::AddGameFolder() {
  const QString folder = PickFolder();
  if (m_form.AddGameFolder(folder))
    ShowGameFolders(int(m_form.gameFolders.size()) - 1);
  UpdateButtons();
}

void ConnectionWindow::SetLayoutFolder() {
  const QString folder = PickFolder();
  if (folder.isEmpty())
    return;
  m_form.layoutFolder = folder;
  ShowLayoutFolder();
}

void ConnectionWindow::RemoveGameFolder() {
  const int row = m_lvwGameFolders->currentRow();
  if (row < 0)
    return;
  m_form.RemoveGameFolder(row);
  ShowGameFolders(-1);
  UpdateButtons();
}

void ConnectionWindow::SetDefaultFolder() {
  const int row = m_lvwGameFolders->currentRow();
  m_form.SetDefaultFolder(row);
  ShowGameFolders(row);
  UpdateButtons();
}

void ConnectionWindow::Save() {
  ReadFields();
  if (!m_form.CanSave())
    return;
  ProgramContext& context = m_services.context;
  if (m_form.NameTaken(m_others) &&
      ConfirmMessage(*context.ui, *context.settings, 9, m_form.name, this) != MsgResult::kYes) {
    return;
  }
  m_form.ApplyTo(m_profile);
  m_saved = m_profile.SaveConnection();
  if (m_saved)
    accept();
}

}  // namespace tolvar
