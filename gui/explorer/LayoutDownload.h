// SPDX-License-Identifier: MIT
#pragma once
// "Download Layouts": the layout files of one console folder copied to a
// folder on this computer. A thin view over LayoutDownloadSession.
#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;

namespace tolvar {

class ActionButton;
class ConnectionProfile;
class ValueLabel;
struct ProgramContext;

namespace explorer {
class LayoutDownloadSession;
}
namespace remote {
class ClosingGuard;
class ConnectionUpdater;
}  // namespace remote

class LayoutDownload : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFormName = "frmdownloadlayouts";

  // The main window's entry: the instructions in the log, then the window,
  // modally.
  static void Open(ProgramContext& context, ConnectionProfile& profile, QWidget* parent,
                   remote::ConnectionUpdater* updater = nullptr);

  LayoutDownload(ProgramContext& context, ConnectionProfile& profile, QWidget* parent = nullptr);
  ~LayoutDownload() override;

  explorer::LayoutDownloadSession& Session() { return *m_session; }
  QMenu& ConsoleFolderMenu() { return *m_mnuFolderFTP; }
  QMenu& PcFolderMenu() { return *m_mnuFolderPC; }
  // Fills and shows the menus as their buttons do.
  void ShowConsoleFolderMenu();
  void ShowPcFolderMenu();
  void StartDownload();

 protected:
  void done(int result) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildWindow();
  void ShowFolders();
  void ChooseConsoleFolder(const QString& folder);
  void ChoosePcFolder(const QString& folder);
  void OnRunning(bool running);

  ProgramContext& m_context;
  ConnectionProfile& m_profile;
  explorer::LayoutDownloadSession* m_session;
  std::unique_ptr<remote::ClosingGuard> m_guard;
  bool m_closed = false;

  QLineEdit* m_txtFolderFTP = nullptr;
  ActionButton* m_cmdFolderFTP = nullptr;
  ActionButton* m_cmdBrowseFTP = nullptr;
  QLineEdit* m_txtFolderPC = nullptr;
  ActionButton* m_cmdFolderPC = nullptr;
  ValueLabel* m_lblFreeSpace = nullptr;
  QCheckBox* m_chkDownloadNew = nullptr;
  ValueLabel* m_lblTask = nullptr;
  ValueLabel* m_lblDetail = nullptr;
  ValueLabel* m_lblCount = nullptr;
  QProgressBar* m_prgDownload = nullptr;
  QPushButton* m_cmdDownload = nullptr;
  QPushButton* m_cmdCancel = nullptr;
  QMenu* m_mnuFolderFTP = nullptr;
  QMenu* m_mnuFolderPC = nullptr;
};

}  // namespace tolvar
