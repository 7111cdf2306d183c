// SPDX-License-Identifier: MIT
#pragma once
// The window that adds or edits one connection profile: the FTP server's
// address and log-in, the game folders with their default, the layout
// folder and the transfer options. It works on the profile it is given and
// writes it only on OK.
#include <QDialog>
#include <QStringList>

#include "gui/console/ConnectionForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace tolvar {

class ConnectionProfile;
struct ConsoleServices;

class ConnectionWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFormName = "frmconnection";

  // `others`: the names of the other profiles, which the name may replace
  // only after asking.
  ConnectionWindow(ConsoleServices& services, ConnectionProfile& profile, const QStringList& others,
                   bool adding, QWidget* parent);
  ~ConnectionWindow() override;

  bool Saved() const { return m_saved; }
  const ConnectionForm& Form() const { return m_form; }

  // The buttons' work, also for tests.
  void AddGameFolder();
  void SetLayoutFolder();
  void RemoveGameFolder();
  void SetDefaultFolder();
  void Save();

 private:
  void BuildWindow();
  void ReadFields();
  void UpdateButtons();
  void ShowGameFolders(int select);
  void ShowLayoutFolder();
  QString PickFolder();

  ConsoleServices& m_services;
  ConnectionProfile& m_profile;
  QStringList m_others;
  ConnectionForm m_form;
  bool m_saved = false;

  QLineEdit* m_txtConnection = nullptr;
  QLineEdit* m_txtIPAddress = nullptr;
  QLineEdit* m_txtPort = nullptr;
  QLineEdit* m_txtUserID = nullptr;
  QLineEdit* m_txtPassword = nullptr;
  QCheckBox* m_chkPassiveMode = nullptr;
  QTabWidget* m_tabFolders = nullptr;
  QListWidget* m_lvwGameFolders = nullptr;
  QPushButton* m_cmdAddFolder[2] = {nullptr, nullptr};
  QPushButton* m_cmdRemoveFolder = nullptr;
  QPushButton* m_cmdDefault = nullptr;
  QListWidget* m_lvwLayoutFolder = nullptr;
  QLabel* m_lblLayoutFolder = nullptr;
  QCheckBox* m_chkBoostMode = nullptr;
  QCheckBox* m_chkDownloadIcons = nullptr;
  QCheckBox* m_chkVerifyMD5 = nullptr;
  QCheckBox* m_chkAutoDetectOnFail = nullptr;
  QLineEdit* m_txtNickname = nullptr;
  QPushButton* m_cmdOK = nullptr;
  QPushButton* m_cmdCancel = nullptr;
};

}  // namespace tolvar
