// SPDX-License-Identifier: MIT
#pragma once
// The Xbox explorer: the console's drives and folders as a tree and, in
// explorer mode, the selected folder's contents as a list, over one FTP
// connection of a profile. Folder mode picks a console folder; explorer
// mode downloads files, or picks a game folder to download.
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include "gui/jobs/DownloadHandOver.h"

class QAbstractItemView;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tolvar {

class ConnectionProfile;
class ValueLabel;
struct ProgramContext;

namespace explorer {
class ExplorerSession;
struct NodeListing;
}  // namespace explorer
namespace remote {
class ClosingGuard;
class ConnectionUpdater;
}  // namespace remote

// What the opener allows.
namespace ExplorerPermission {
constexpr int kDownloadFiles = 0x10;
constexpr int kDownloadGameFolders = 0x20;
constexpr int kLaunchXbe = 0x40;
constexpr int kCreateShortcuts = 0x80;
}  // namespace ExplorerPermission

// Launching and shortcuts belong to the opener; without a hook their
// entries stay disabled.
struct ExplorerHooks {
  // An XBE (drive-letter path) with its display name or proposed title.
  using XbeHook = std::function<void(const QString& xbe, const QString& name, QWidget* owner)>;
  XbeHook launch;
  XbeHook createShortcut;
  // Fills the tool bar's shortcuts menu; an entry that the console
  // launched calls `launched`, and the explorer then closes, as the game
  // it showed is no longer what the console runs.
  std::function<void(QMenu& menu, QWidget* owner, const std::function<void()>& launched)>
      fillShortcuts;
  // Uploads `source` (a local game folder, image or layout; "" to choose
  // one) into the console folder `folder` (drive-letter form). Without it
  // the explorer offers no upload.
  std::function<void(const QString& folder, const QString& source, QWidget* owner)> upload;
  // Runs the connection update when the log-in fails; may be null.
  remote::ConnectionUpdater* updater = nullptr;
};

class XboxExplorer : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFormName = "frmbrowseftp";

  // Folder mode, modal: the console folder the user chose (F:\Games), or ""
  // when cancelled. `profile` may be one being edited.
  static QString PickConsoleFolder(ProgramContext& context, ConnectionProfile& profile,
                                   QWidget* parent);
  // Explorer mode, modal, at `startFolder` ("" for the drives). True when
  // the user asked to download a game folder; `request` then describes it.
  static bool OpenXboxExplorer(ProgramContext& context, ConnectionProfile& profile,
                               const QString& startFolder, int permissions, QWidget* parent,
                               const ExplorerHooks& hooks = {}, DownloadRequest* request = nullptr);

  XboxExplorer(ProgramContext& context, ConnectionProfile& profile, QWidget* parent = nullptr);
  ~XboxExplorer() override;

  // Before Connect. fileMode true: explorer mode.
  void SetBrowseMode(bool fileMode, int permissions);
  // A drive-letter folder to open at.
  void SetStartFolder(const QString& folder);
  // Sets the caption and starts the log-in once the window is shown.
  void Connect();

  QString SelectedFolder() const { return m_selectedFolder; }
  bool DownloadFolder() const { return m_downloadFolder; }
  const DownloadRequest& FolderRequest() const { return m_request; }

  void SetHooks(const ExplorerHooks& hooks);

  explorer::ExplorerSession& Session() { return *m_session; }
  // True while the log-in or a listing runs.
  bool Loading() const { return m_loading; }
  QTreeWidget& Tree() { return *m_consoleTree; }
  QTreeWidget& List() { return *m_fileList; }
  QMenu& ContextMenu() { return *m_contextMenu; }
  // Status bar panels 1 to 4.
  QString StatusText(int panel) const;
  // Selects the tree node of `key`; false when there is none.
  bool SelectKey(const QString& key);
  // The tree node of `key`, or null.
  QTreeWidgetItem* NodeOf(const QString& key) const;
  // The list rows whose name is in `names` become the selection.
  void SelectFiles(const QStringList& names);
  // The list's context actions, by what they do.
  void DownloadSelection();            // "Download..."
  void DownloadSelectionToPrevious();  // "...To <folder>" and the tool bar's Download
  // "Upload...": into the selected folder row, else the listed folder.
  void Upload();
  // The console folder an upload would go to; "" when none may take one.
  QString UploadFolder() const;
  void GoBack();
  void GoForward();
  void GoUp();
  void Stop();

 signals:
  // The log-in or a listing has ended.
  void loadFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildWindow();
  void Open();
  void ShowMessageRows(const QString& message);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                           int icon);
  void ListSelected();
  void ListNode(QTreeWidgetItem* node);
  void ShowDrives(QTreeWidgetItem* node, const explorer::NodeListing& listing);
  void ShowFolder(QTreeWidgetItem* node, const explorer::NodeListing& listing);
  void ShowListFailure(QTreeWidgetItem* node);
  void UpdateFolderStatus(QTreeWidgetItem* node, int count, qint64 totalBytes);
  void OnStateChanged(int state);
  void OnListActivated(QTreeWidgetItem* row);
  void UpdateActions();
  void ShowContextMenu(const QPoint& at);
  void DownloadFiles(const QStringList& names, const QString& folder, const QString& singleTarget);
  void OnFetchProgress(int operation, int status, qint64 count, qint64 total);
  void ChooseGameFolder();
  QString SelectedXbe() const;
  QString XboxPathOf(const QString& key) const;
  // The drive-letter folder of a tree key that may take an upload, or "".
  QString UploadableFolder(const QString& key) const;
  QString DropFolderAt(QAbstractItemView& view, const QPoint& pos) const;
  void SetStatus(int panel, const QString& text);
  void ReadColumnWidths();
  void WriteColumnWidths();
  void RememberSelection(QTreeWidgetItem* node);

  ProgramContext& m_context;
  ConnectionProfile& m_profile;
  explorer::ExplorerSession* m_session = nullptr;
  std::unique_ptr<remote::ClosingGuard> m_guard;
  bool m_fileMode = true;
  int m_permissions = 0;
  QString m_startFolder;
  QString m_selectedFolder;
  bool m_downloadFolder = false;
  DownloadRequest m_request;
  ExplorerHooks m_hooks;
  QMenu* m_shortcutMenu = nullptr;
  bool m_connectRequested = false;
  bool m_started = false;
  bool m_loading = false;
  bool m_downloading = false;
  bool m_closed = false;
  bool m_closing = false;
  QTreeWidgetItem* m_listedNode = nullptr;
  QStringList m_history;
  int m_historyPosition = -1;
  bool m_throughHistory = false;
  int m_progressStep = 0;
  struct FetchState;
  std::unique_ptr<FetchState> m_fetch;

  QToolBar* m_toolBar = nullptr;
  QAction* m_shortcutAction = nullptr;
  QAction* m_launchAction = nullptr;
  QAction* m_downloadAction = nullptr;
  QAction* m_backAction = nullptr;
  QAction* m_forwardAction = nullptr;
  QAction* m_upAction = nullptr;
  QAction* m_stopAction = nullptr;
  QSplitter* m_splitter = nullptr;
  QTreeWidget* m_consoleTree = nullptr;
  QTreeWidget* m_fileList = nullptr;
  QLabel* m_selectedCaption = nullptr;
  ValueLabel* m_selectedFolderLabel = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
  QWidget* m_statusBar = nullptr;
  QLabel* m_statusIcon = nullptr;
  ValueLabel* m_panels[4] = {};
  QLabel* m_progressIcon = nullptr;
  QMenu* m_contextMenu = nullptr;
  QAction* m_launchItem = nullptr;
  QAction* m_createItem = nullptr;
  QAction* m_downloadItem = nullptr;
  QAction* m_downloadToItem = nullptr;
  QAction* m_uploadItem = nullptr;
};

}  // namespace tolvar
