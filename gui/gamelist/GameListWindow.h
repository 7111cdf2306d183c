// SPDX-License-Identifier: MIT
#pragma once
// The game list window ("TolvarGUI FTP"): the profiles and their games
// folders, the games of one folder with their titles and figures, the title
// image of the selected game, and OK to pick a game for the main window.
// A thin view over GameListSession.
#include <QDialog>

#include <functional>
#include <memory>

#include "gui/gamelist/GameRecord.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvar {

class ValueLabel;
class Workspace;
struct ProgramContext;

namespace remote {
class ClosingGuard;
class ConnectionUpdater;
}  // namespace remote

namespace gamelist {

class GameListSession;

// What the window hands to other windows. An action left empty keeps its
// button or menu entry disabled.
struct GameListActions {
  // Profile windows; each returns the saved profile's name, "" when cancelled.
  std::function<QString(QWidget* parent)> editConnection;
  std::function<QString(QWidget* parent)> detectConnection;
  std::function<QString(QWidget* parent)> newConnection;
  std::function<void(QWidget* parent)> editShortcuts;
  // Removes the named profile from the configuration.
  std::function<void(const QString& name)> deleteConnection;
  // The Xbox explorer at a console folder ("" for the top).
  std::function<void(QWidget* parent, const QString& folder, int permissions)> openExplorer;
  // The download flow for one game.
  std::function<void(QWidget* parent, const GameRecord& game)> startDownload;
  // The upload flow into a games folder (drive-letter form); `done` runs
  // once, true when the game arrived.
  std::function<void(QWidget* parent, const QString& folder, std::function<void(bool)> done)>
      startUpload;
  // Launches a shortcut; true when the console started it.
  std::function<bool(QWidget* parent, const QString& name, const QString& xbe)> launchXbe;
  std::function<void(QWidget* parent)> shutdownXbox;
  // Runs the discovery update of a profile whose log-in failed.
  remote::ConnectionUpdater* connectionUpdater = nullptr;
};

// What the explorer may do when the game list opens it.
inline constexpr int kExplorerPermissions = 0x1F0;

class GameListWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFormName = "frmmainftp";

  GameListWindow(ProgramContext& context, Workspace& work, QWidget* owner,
                 GameListActions actions = {});
  ~GameListWindow() override;

  // The game chosen with OK.
  const QString& SelectedGameFolder() const { return m_selectedFolder; }
  const QString& SelectedGameTitle() const { return m_selectedTitle; }
  const QString& SelectedGameTitleID() const { return m_selectedTitleID; }

  // Lists one games folder (drive-letter form).
  void ListGames(const QString& folder);
  GameListSession& Session() { return *m_session; }

  // The pop-up menus, as their buttons and the list open them.
  QMenu& RowMenu() { return *m_rowMenu; }
  QMenu& ShortcutsMenu() { return *m_shortcutsMenu; }
  void ShowRowMenu(const QPoint& globalPos);
  // "Upload Game...": a game into the listed games folder.
  void UploadGame();
  QPushButton& UploadButton() { return *m_uploadButton; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void BuildWindow();
  void FillProfiles(const QString& select);
  void ChooseProfile(int index);
  void FillGameFolders();
  void ChooseGameFolder(int index);
  void ShowRecords();
  void ShowRecord(int index);
  void ShowInfo();
  void ShowMessage(const QString& message);
  void UpdateControls();
  void FillShortcutsMenu();
  int SelectedRecord() const;
  QTreeWidgetItem* ItemFor(int index) const;
  void Accept();
  void RunProfileWindow(const std::function<QString(QWidget*)>& window);
  void SaveWindow();

  ProgramContext& m_context;
  Workspace& m_work;
  GameListActions m_actions;
  std::unique_ptr<GameListSession> m_session;
  std::unique_ptr<remote::ClosingGuard> m_guard;
  bool m_shownOnce = false;
  bool m_saved = false;
  QString m_selectedFolder;
  QString m_selectedTitle;
  QString m_selectedTitleID;

  QComboBox* m_profiles = nullptr;
  QComboBox* m_gameFolders = nullptr;
  QToolButton* m_editButton = nullptr;
  QToolButton* m_addButton = nullptr;
  QToolButton* m_deleteButton = nullptr;
  QToolButton* m_folderButton = nullptr;
  QToolButton* m_shortcutsButton = nullptr;
  QTreeWidget* m_games = nullptr;
  QGroupBox* m_infoFrame = nullptr;
  QLabel* m_picture = nullptr;
  ValueLabel* m_title = nullptr;
  ValueLabel* m_titleID = nullptr;
  ValueLabel* m_folderCount = nullptr;
  ValueLabel* m_fileCount = nullptr;
  ValueLabel* m_size = nullptr;
  QLabel* m_messageTask = nullptr;
  QLabel* m_messageDetail = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QMenu* m_editMenu = nullptr;
  QMenu* m_addMenu = nullptr;
  QMenu* m_rowMenu = nullptr;
  QMenu* m_shortcutsMenu = nullptr;
  QAction* m_browseEntry = nullptr;
  QAction* m_downloadEntry = nullptr;
  QAction* m_explorerEntry = nullptr;
  QAction* m_uploadEntry = nullptr;
  QPushButton* m_uploadButton = nullptr;
};

}  // namespace gamelist
}  // namespace tolvar
