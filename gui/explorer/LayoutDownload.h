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
  QMenu& ConsoleFolderMenu() { return *m_consoleFolderMenu; }
  QMenu& PcFolderMenu() { return *m_pcFolderMenu; }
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

  QLineEdit* m_consoleFolderEdit = nullptr;
  ActionButton* m_consoleFolderButton = nullptr;
  ActionButton* m_browseConsoleButton = nullptr;
  QLineEdit* m_pcFolderEdit = nullptr;
  ActionButton* m_pcFolderButton = nullptr;
  ValueLabel* m_freeSpaceLabel = nullptr;
  QCheckBox* m_newLayoutsOnlyBox = nullptr;
  ValueLabel* m_taskLabel = nullptr;
  ValueLabel* m_detailLabel = nullptr;
  ValueLabel* m_countLabel = nullptr;
  QProgressBar* m_progressBar = nullptr;
  QPushButton* m_downloadButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
  QMenu* m_consoleFolderMenu = nullptr;
  QMenu* m_pcFolderMenu = nullptr;
};

}  // namespace tolvar
