// SPDX-License-Identifier: MIT
#pragma once
// The layout editor without its window: the mode, the upper and lower lists
// and the explorer tree over the work's layout object, every command on
// them, the drops, the mode switch, change detection, the close check and
// Save. The window shows this object and forwards the user's acts.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "gui/editor/EntryListModel.h"
#include "gui/editor/LayoutTreeModel.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/LayoutContext.h"

namespace tolvar {

// The choices of the pop-up shown when a folder of the explorer tree is
// dropped on the upper list.
enum class TreeInsert {
  kFolder,                 // "Insert Folder Here"
  kFolderAndFiles,         // "...And Sub Files"
  kFolderFilesAndFolders,  // "...And Sub Files And Folders"
  kFolderAndAll,           // "...And All Sub Files And Folders"
  kFilesOnly,              // "Insert Sub Files Only"
  kAllFilesOnly,           // "Insert All Sub Files Only"
};

class EditorSession : public QObject {
  Q_OBJECT
 public:
  // reload opens a written layout in the main window once the editor has
  // gone (its one-shot reload).
  EditorSession(const LayoutContext& ctx, std::function<void(const QString&)> reload,
                QObject* parent = nullptr);
  ~EditorSession() override;

  void LoadLayoutEditor(const QString& baseFolder);
  void LoadScriptEditor(const std::vector<qint32>& fileList, const QString& baseFolder, int mode,
                        const QString& message);
  void LoadLayoutViewer();

  int Mode() const { return m_mode; }
  bool Viewer() const { return m_mode == kEditorViewer; }
  QString WindowTitle() const;
  const QString& Comments() const { return m_comments; }
  const QString& BaseFolder() const { return m_baseFolder; }
  void SetBaseFolder(const QString& folder) { m_baseFolder = folder; }
  const LayoutContext& Context() const { return m_ctx; }

  EntryListModel& Upper() { return m_upper; }
  EntryListModel& Lower() { return m_lower; }
  LayoutTreeModel& Tree() { return m_tree; }

  // Whether the lower list exists in this mode ("Layout Files" enabled).
  bool LowerAvailable() const;
  // Fills the lower list the first time it is shown.
  void FillLower();
  bool LowerFilled() const { return m_lowerFilled; }

  // Cut (upper rows) and Copy (lower rows) mark rows for Paste; `add`
  // keeps the marks already made from the same list.
  void Cut(const std::vector<int>& rows, bool add);
  void Copy(const std::vector<int>& rows, bool add);
  bool CanPaste() const { return !m_clipboard.empty(); }
  // Inserts the marked entries before `row` (-1: at the end); returns the
  // rows they now stand in.
  std::vector<int> Paste(int row);
  // The row of the folder of `row`'s entry in the same list; -1 when none.
  int FindParent(const EntryListModel& list, int row) const;
  std::vector<int> MoveFirst(const std::vector<int>& rows);
  std::vector<int> MoveLast(const std::vector<int>& rows);
  // Drops within the upper list and from the lower one.
  std::vector<int> MoveRows(const std::vector<int>& rows, int before);
  std::vector<int> InsertEntries(const std::vector<qint32>& entries, int before);
  void Delete(const std::vector<int>& rows);
  void DeleteAll();

  // A node of the tree dropped on the upper list. False when it is refused
  // (the root or "\default.xbe" in REMOVE mode, or no such entry).
  bool TreeDropAllowed(const QString& path) const;
  bool TreeNodeIsFolder(const QString& path) const;
  // Which pop-up choices apply in this mode.
  bool TreeChoiceVisible(TreeInsert choice) const;
  std::vector<qint32> TreeEntries(const QString& path, TreeInsert choice) const;
  // Host paths dropped from the file manager: those under the base folder,
  // added to the layout when missing (folders with their whole tree).
  std::vector<int> DropHostPaths(const QStringList& paths, int before);
  bool FilesAdded() const { return m_filesAdded; }

  // The row of a tree folder in a list; -1 when it has none.
  int RowOfPath(const EntryListModel& list, const QString& path) const;

  bool CanSwitchMode() const { return m_mode == kEditorMoveFirst || m_mode == kEditorRemove; }
  void SwitchMode();
  bool CanReload() const { return !Viewer() && !m_switched; }
  // Asks confirmation 2 when changed; false when the user kept the rows.
  bool Reload();

  bool IsChanged() const;
  // Save Layout; true when the derived layout was written (the window then
  // closes).
  bool Save();
  // The user closes the window: true when it may close (asks confirmation
  // 3 when changed).
  bool CloseRequest();
  // The window is going: drops entries added but never saved.
  void Closed();

 signals:
  void modeChanged();
  void treeChanged();

 private:
  void FillUpper();
  void ApplyUpper(std::vector<qint32> entries);
  std::vector<int> Place(const std::vector<qint32>& entries, int before, bool withFolders);
  std::vector<qint32> EntriesOf(const EntryListModel& list, std::vector<int> rows) const;
  bool Protected(qint32 entry) const;
  qint32 EntryOfPath(const QString& path) const;
  qint32 AddFromGameFolder(const QString& path, bool folder, qint64 size);
  void ClearMarks();
  void Fill(EntryListModel& list, std::vector<qint32> entries);

  LayoutContext m_ctx;
  std::function<void(const QString&)> m_reload;
  EntryListModel m_upper;
  EntryListModel m_lower;
  LayoutTreeModel m_tree;
  int m_mode = kEditorLayout;
  std::vector<qint32> m_entryList;
  QString m_comments;
  QString m_baseFolder;
  std::vector<qint32> m_clipboard;
  const EntryListModel* m_clipboardSource = nullptr;
  bool m_filesAdded = false;
  bool m_lowerFilled = false;
  bool m_switched = false;
  bool m_saved = false;
};

}  // namespace tolvar
