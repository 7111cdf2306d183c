// SPDX-License-Identifier: MIT
#pragma once
// The layout editor window: the explorer tree, the upper and lower lists,
// the fill meter and the menus, a thin view over EditorSession. It is
// opened by EditorLauncher with the main window disabled, and enables the
// main window again when it goes.
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "gui/editor/EditorSession.h"

class QAction;
class QActionGroup;
class QMenu;
class QProgressBar;
class QSplitter;
class QTreeView;

namespace tolvar {

class EditorListView;
struct ProgramContext;

// What the editor asks of the main window.
struct EditorCallbacks {
  // Opens a written layout once the editor has gone (the one-shot reload).
  std::function<void(const QString&)> reload;
  // "Select Game Folder...": the chosen folder's path, "" when none.
  std::function<QString()> selectGameFolder;
  // "Log Window".
  std::function<void()> showLog;
  // The window is gone: the main window comes back.
  std::function<void()> closed;
};

class LayoutEditor : public QMainWindow {
  Q_OBJECT
 public:
  LayoutEditor(ProgramContext& program, const LayoutContext& ctx, EditorCallbacks callbacks,
               QWidget* owner = nullptr);
  ~LayoutEditor() override;

  void LoadLayoutEditor(const QString& baseFolder);
  void LoadScriptEditor(const std::vector<qint32>& fileList, const QString& baseFolder, int mode,
                        const QString& message);
  void LoadLayoutViewer();

  EditorSession& Session() { return m_session; }
  EditorListView& UpperList() { return *m_upperList; }
  EditorListView& LowerList() { return *m_lowerList; }
  QTreeView& Explorer() { return *m_explorer; }
  // The pop-up offered when a tree folder is dropped (mnuInsertFromLayout).
  QMenu& InsertMenu() { return *m_insertMenu; }
  QAction* Action(const QString& objectName) const;

  // The close check, then close; false when the window stays.
  bool RequestClose();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWindow();
  void BuildMenus();
  void BuildPopups();
  void AfterLoad();
  void ApplyMode();
  void ShowLower(bool show);
  void ShowExplorer(bool show);
  void SetFontSize(int size);
  void LoadViewSettings();
  void SaveViewSettings();
  void UpdateMeter();
  void UpdateCommands();
  std::vector<int> Selected(const EditorListView& list) const;
  void SelectRows(EditorListView& list, const std::vector<int>& rows, bool alone = true);
  bool HandleDrop(const QMimeData& data, int row, const QPoint& globalPos);
  void InsertFromTree(TreeInsert choice);
  void FindFromTree(bool inUpper);
  void Save();

  ProgramContext& m_program;
  // The main window, disabled while the editor is open; not the parent, so
  // that the editor stays enabled.
  QPointer<QWidget> m_owner;
  EditorSession m_session;
  EditorCallbacks m_callbacks;
  QSplitter* m_splitter = nullptr;
  QSplitter* m_listSplitter = nullptr;
  QTreeView* m_explorer = nullptr;
  EditorListView* m_upperList = nullptr;
  EditorListView* m_lowerList = nullptr;
  QProgressBar* m_meter = nullptr;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_viewMenu = nullptr;
  QMenu* m_optionsMenu = nullptr;
  QMenu* m_upperListMenu = nullptr;
  QMenu* m_lowerListMenu = nullptr;
  QMenu* m_explorerMenu = nullptr;
  QMenu* m_insertMenu = nullptr;
  QActionGroup* m_fontSizes = nullptr;
  QString m_pendingTreePath;
  int m_pendingRow = -1;
  int m_fontSize = 9;
  bool m_closing = false;
};

}  // namespace tolvar
