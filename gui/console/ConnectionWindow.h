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

  QLineEdit* m_nameEdit = nullptr;
  QLineEdit* m_addressEdit = nullptr;
  QLineEdit* m_portEdit = nullptr;
  QLineEdit* m_userEdit = nullptr;
  QLineEdit* m_passwordEdit = nullptr;
  QCheckBox* m_passiveMode = nullptr;
  QTabWidget* m_folderTabs = nullptr;
  QListWidget* m_gameFolders = nullptr;
  QPushButton* m_addFolderButtons[2] = {nullptr, nullptr};
  QPushButton* m_removeFolderButton = nullptr;
  QPushButton* m_defaultButton = nullptr;
  QListWidget* m_layoutFolder = nullptr;
  QLabel* m_layoutFolderNote = nullptr;
  QCheckBox* m_boostMode = nullptr;
  QCheckBox* m_downloadIcons = nullptr;
  QCheckBox* m_verifyMD5 = nullptr;
  QCheckBox* m_autoDetectOnFail = nullptr;
  QLineEdit* m_nicknameEdit = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
};

}  // namespace tolvar
