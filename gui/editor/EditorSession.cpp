// SPDX-License-Identifier: MIT
#include "gui/editor/EditorSession.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <unordered_set>

#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/ProgressHost.h"
#include "gui/editor/EditedLayout.h"
#include "gui/layout/GameFolderWalk.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutText.h"

namespace tolvar {
namespace {

// Icon number sent with each ADDED> log line.
constexpr int kIconAdded = 22;
// Confirmation numbers for ConfirmMessage: 2 before Reload discards edits, 3 when a changed editor
// is closed.
constexpr int kConfirmReload = 2;
constexpr int kConfirmSave = 3;

// Layout paths use backslashes, and the root folder's path is a single backslash.
const QString& Root() {
  static const QString root = QStringLiteral("\\");
  return root;
}

bool IsDefaultXbe(const QString& path) {
  return path.compare(QStringLiteral("\\default.xbe"), Qt::CaseInsensitive) == 0;
}

// Every mode other than the three editor modes gets the viewer suffix.
QString TitleSuffix(int mode) {
  switch (mode) {
    case kEditorLayout:
      return QStringLiteral(" - TolvarGUI Editor [LAYOUT MODE]");
    case kEditorMoveFirst:
      return QStringLiteral(" - TolvarGUI Editor [MOVE FIRST MODE]");
    case kEditorRemove:
      return QStringLiteral(" - TolvarGUI Editor [REMOVE MODE]");
    default:
      return QStringLiteral(" - TolvarGUI Layout Viewer");
  }
}

QString UpperTitle(int mode) {
  switch (mode) {
    case kEditorLayout:
      return QStringLiteral("Files To Include In Layout");
    case kEditorMoveFirst:
      return QStringLiteral("Files To Be Moved First");
    case kEditorRemove:
      return QStringLiteral("Files To Be Removed");
    default:
      return QStringLiteral("Layer 0 Files");
  }
}

// Inclusive range. Range(1, 3) gives 1, 2, 3, while Range(1, 0) gives nothing, so an empty layout
// yields an empty list.
std::vector<qint32> Range(qint32 first, qint32 last) {
  std::vector<qint32> v;
  if (last >= first)
    v.reserve(static_cast<size_t>(last - first + 1));
  for (qint32 e = first; e <= last; ++e)
    v.push_back(e);
  return v;
}

}  // namespace

// Both lists and the tree are built over the same layout object held by the context.
EditorSession::EditorSession(const LayoutContext& ctx, std::function<void(const QString&)> reload,
                             QObject* parent)
    : QObject(parent),
      m_ctx(ctx),
      m_reload(std::move(reload)),
      m_upper(ctx.layout, QStringLiteral("upper")),
      m_lower(ctx.layout, QStringLiteral("lower")),
      m_tree(ctx.layout) {
  m_lower.SetTitle(QStringLiteral("All Files In Layout"));
}

EditorSession::~EditorSession() = default;

// LAYOUT mode starts with every entry in layout order in the upper list; the lower list waits for
// FillLower.
void EditorSession::LoadLayoutEditor(const QString& baseFolder) {
  m_mode = kEditorLayout;
  m_baseFolder = baseFolder;
  m_upper.SetTitle(UpperTitle(m_mode));
  m_tree.Rebuild();
  FillUpper();
}

void EditorSession::LoadScriptEditor(const std::vector<qint32>& fileList, const QString& baseFolder,
                                     int mode, const QString& message) {
  // Any mode other than REMOVE becomes MOVE FIRST. The given list is filtered later, in FillUpper.
  m_mode = mode == kEditorRemove ? kEditorRemove : kEditorMoveFirst;
  m_entryList = fileList;
  m_baseFolder = baseFolder;
  m_comments = message;
  // A '|' in the message stands for a line break, so "a|b" becomes two lines.
  m_comments.replace(u'|', QStringLiteral("\r\n"));
  m_upper.SetTitle(UpperTitle(m_mode));
  m_tree.Rebuild();
  FillUpper();
}

// The viewer turns off dragging on both lists and the tree. The lower list is filled at once when
// the layout has a layer 1.
void EditorSession::LoadLayoutViewer() {
  m_mode = kEditorViewer;
  m_baseFolder.clear();
  m_upper.SetTitle(UpperTitle(m_mode));
  m_lower.SetTitle(QStringLiteral("Layer 1 Files"));
  m_upper.SetDragDrop(false);
  m_lower.SetDragDrop(false);
  m_tree.SetDragEnabled(false);
  m_tree.Rebuild();
  FillUpper();
  if (LowerAvailable())
    FillLower();
}

QString EditorSession::WindowTitle() const {
  return QFileInfo(m_ctx.layout.Filename()).fileName() + TitleSuffix(m_mode);
}

// The first call receives the row count, at least 1 so an empty list still gets a range. Each
// later call with 0 is one step.
void EditorSession::Fill(EntryListModel& list, std::vector<qint32> entries) {
  // The progress bar steps once per row, as long fills always do.
  m_ctx.progress.ProgressBar(std::max<qint32>(static_cast<qint32>(entries.size()), 1));
  for (size_t i = 0; i < entries.size(); ++i)
    m_ctx.progress.ProgressBar(0);
  list.SetEntries(std::move(entries));
  m_ctx.progress.ProgressBarClear(false);
}

void EditorSession::FillUpper() {
  const LayoutFile& lyt = m_ctx.layout;
  // Marks are cleared first, because they name entries of rows that are about to be replaced.
  ClearMarks();
  switch (m_mode) {
    case kEditorLayout:
      Fill(m_upper, Range(1, lyt.TotalCount()));
      break;
    case kEditorViewer:
      // When the layout can be optimised, only entries before layer 1 are listed. For example,
      // Layer1Start 40 gives entries 1 to 39.
      Fill(m_upper, Range(1, lyt.CanOptimize() ? lyt.Layer1Start() - 1 : lyt.TotalCount()));
      break;
    default: {
      std::vector<qint32> valid;
      // Entries are kept in the given order when they lie within 1..TotalCount and appear for the
      // first time. With 10 entries, {5, 0, 5, 3} becomes {5, 3}.
      std::vector<char> seen(static_cast<size_t>(lyt.TotalCount()) + 1, 0);
      for (qint32 e : m_entryList) {
        if (e >= 1 && e <= lyt.TotalCount() && !seen[e]) {
          seen[e] = 1;
          valid.push_back(e);
        }
      }
      Fill(m_upper, std::move(valid));
    }
  }
}

bool EditorSession::LowerAvailable() const {
  switch (m_mode) {
    case kEditorLayout:
    case kEditorMoveFirst:
      return true;
    case kEditorViewer:
      return m_ctx.layout.CanOptimize();
    default:
      return false;
  }
}

// Fills only once, because m_lowerFilled is never reset. The lower list always holds the whole
// layout, or layer 1 in the viewer.
void EditorSession::FillLower() {
  if (m_lowerFilled || !LowerAvailable())
    return;
  const LayoutFile& lyt = m_ctx.layout;
  Fill(m_lower, m_mode == kEditorViewer ? Range(lyt.Layer1Start(), lyt.TotalCount())
                                        : Range(1, lyt.TotalCount()));
  m_lowerFilled = true;
}

// Rows are sorted and duplicates removed, so entries come out in list order whatever the selection
// order was. Rows whose EntryAt is 0 are skipped.
std::vector<qint32> EditorSession::EntriesOf(const EntryListModel& list,
                                             std::vector<int> rows) const {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<qint32> entries;
  entries.reserve(rows.size());
  for (int r : rows) {
    if (const qint32 e = list.EntryAt(r))
      entries.push_back(e);
  }
  return entries;
}

// Every edit calls this, so marks never outlive a change to the rows they name.
void EditorSession::ClearMarks() {
  m_clipboard.clear();
  m_clipboardSource = nullptr;
  m_upper.ClearMarks();
  m_lower.ClearMarks();
}

void EditorSession::Cut(const std::vector<int>& rows, bool add) {
  if (Viewer())
    return;
  std::vector<qint32> entries = EntriesOf(m_upper, rows);
  // With add, earlier marks from the upper list come first. Marks from the lower list are dropped
  // rather than mixed in.
  if (add && m_clipboardSource == &m_upper)
    entries.insert(entries.begin(), m_clipboard.begin(), m_clipboard.end());
  ClearMarks();
  m_clipboard = std::move(entries);
  m_clipboardSource = &m_upper;
  m_upper.SetMarks(m_clipboard);
}

void EditorSession::Copy(const std::vector<int>& rows, bool add) {
  if (Viewer())
    return;
  std::vector<qint32> entries = EntriesOf(m_lower, rows);
  if (add && m_clipboardSource == &m_lower)
    entries.insert(entries.begin(), m_clipboard.begin(), m_clipboard.end());
  ClearMarks();
  m_clipboard = std::move(entries);
  m_clipboardSource = &m_lower;
  m_lower.SetMarks(m_clipboard);
}

std::vector<int> EditorSession::Paste(int row) {
  if (m_clipboard.empty() || Viewer())
    return {};
  const bool fromUpper = m_clipboardSource == &m_upper;
  // The clipboard is copied before ClearMarks empties it. Entries cut from the upper list are
  // moved as they are, while copies from the lower list bring their missing folders.
  const std::vector<qint32> entries = m_clipboard;
  ClearMarks();
  return Place(entries, row, !fromUpper);
}

int EditorSession::FindParent(const EntryListModel& list, int row) const {
  const qint32 e = list.EntryAt(row);
  // An empty row or the root has no parent. Otherwise the result is the row of the parent folder's
  // entry in the same list.
  if (e == 0)
    return -1;
  const QString path = m_ctx.layout.GetFile(e);
  if (path == Root())
    return -1;
  return list.RowOf(EntryOfPath(ParentPath(path)));
}

std::vector<int> EditorSession::MoveFirst(const std::vector<int>& rows) {
  return MoveRows(rows, 0);
}

std::vector<int> EditorSession::MoveLast(const std::vector<int>& rows) {
  return MoveRows(rows, -1);
}

// before 0 puts the rows on top, and -1 or any value past the end appends them.
std::vector<int> EditorSession::MoveRows(const std::vector<int>& rows, int before) {
  if (Viewer())
    return {};
  ClearMarks();
  return Place(EntriesOf(m_upper, rows), before, false);
}

std::vector<int> EditorSession::InsertEntries(const std::vector<qint32>& entries, int before) {
  if (Viewer())
    return {};
  ClearMarks();
  return Place(entries, before, true);
}

qint32 EditorSession::EntryOfPath(const QString& path) const {
  qint32 index = 0;
  return m_ctx.layout.FileInLayout(path, index) ? index : 0;
}

bool EditorSession::Protected(qint32 entry) const {
  const QString path = m_ctx.layout.GetFile(entry);
  return path == Root() || IsDefaultXbe(path);
}

// Builds the block to insert from given, skipping entries out of range, duplicates, and protected
// entries in REMOVE mode. Every taken entry is then removed from the existing rows, which makes
// this a move. The block is inserted where row `before` stood. Rows {1,2,3,4}, given {3}, before
// 1: the rest is {1,2,4}, at becomes 1, the result is {1,3,2,4}, and {1} is returned.
std::vector<int> EditorSession::Place(const std::vector<qint32>& given, int before,
                                      bool withFolders) {
  const LayoutFile& lyt = m_ctx.layout;
  const std::vector<qint32>& rows = m_upper.Entries();
  const size_t total = static_cast<size_t>(lyt.TotalCount()) + 1;
  // present marks the entries already in the upper list. Those count as placed, so they are never
  // added again as folders.
  std::vector<char> present(total, 0);
  for (qint32 e : rows)
    present[e] = 1;
  std::vector<char> taken(total, 0);
  std::vector<qint32> insert;
  insert.reserve(given.size());
  QString previousFolder;
  for (qint32 e : given) {
    if (e < 1 || static_cast<size_t>(e) >= total || taken[e])
      continue;
    // Removal never takes the root or the executable off the disc.
    if (m_mode == kEditorRemove && Protected(e))
      continue;
    if (withFolders && m_mode == kEditorLayout) {
      const QString folder = ParentPath(lyt.GetFile(e));
      // Ancestors are checked only when the folder differs from the previous entry's folder
      // (compared case-insensitively), so a run of siblings checks once. Entries directly under
      // the root need no folders.
      if (folder.compare(previousFolder, Qt::CaseInsensitive) != 0 && folder != Root()) {
        std::vector<qint32> missing;
        // Walks upward from the entry's folder to just below the root, collecting unlisted folders
        // innermost first. The list is then reversed, so \a\b\f.txt with neither folder listed
        // inserts \a, then \a\b, then the file.
        for (QString f = folder; f != Root() && !f.isEmpty(); f = ParentPath(f)) {
          const qint32 a = EntryOfPath(f);
          if (a > 0 && !present[a] && !taken[a])
            missing.push_back(a);
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
          taken[*it] = 1;
          insert.push_back(*it);
        }
      }
      previousFolder = folder;
    }
    taken[e] = 1;
    insert.push_back(e);
  }
  // An out-of-range `before` means the end of the list.
  if (before < 0 || before > static_cast<int>(rows.size()))
    before = static_cast<int>(rows.size());
  std::vector<qint32> result;
  result.reserve(rows.size() + insert.size());
  int at = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    // at is where row `before` lands once the taken rows have left, so the insert point follows
    // the same row after removal.
    if (r == before)
      at = static_cast<int>(result.size());
    if (!taken[rows[r]])
      result.push_back(rows[r]);
  }
  if (before == static_cast<int>(rows.size()))
    at = static_cast<int>(result.size());
  result.insert(result.begin() + at, insert.begin(), insert.end());
  ApplyUpper(std::move(result));
  // Inserted entries are contiguous, so the returned rows are at, at+1, and so on.
  std::vector<int> placed(insert.size());
  for (size_t i = 0; i < insert.size(); ++i)
    placed[i] = at + static_cast<int>(i);
  return placed;
}

void EditorSession::ApplyUpper(std::vector<qint32> entries) {
  m_upper.SetEntries(std::move(entries));
}

// In LAYOUT mode the root and \default.xbe are never deleted, and a deleted folder takes every
// entry whose path lies under it. In REMOVE mode, deleting an entry also drops every listed
// ancestor folder, matched by LayoutKey.
void EditorSession::Delete(const std::vector<int>& rowList) {
  if (Viewer())
    return;
  ClearMarks();
  const LayoutFile& lyt = m_ctx.layout;
  std::vector<char> drop(static_cast<size_t>(lyt.TotalCount()) + 1, 0);
  std::unordered_set<QString> folders;    // exact paths of deleted folders
  std::unordered_set<QString> ancestors;  // keys of folders that must stay
  for (qint32 e : EntriesOf(m_upper, rowList)) {
    if (m_mode == kEditorLayout && Protected(e))
      continue;
    drop[e] = 1;
    const QString path = lyt.GetFile(e);
    if (m_mode == kEditorLayout && lyt.GetType(e) == u'D')
      folders.insert(path);
    if (m_mode == kEditorRemove) {
      // A folder cannot be removed while anything below it stays.
      for (QString f = ParentPath(path); path != Root(); f = ParentPath(f)) {
        ancestors.insert(LayoutKey(f));
        if (f == Root())
          break;
      }
    }
  }
  std::vector<qint32> kept;
  kept.reserve(m_upper.Entries().size());
  for (qint32 e : m_upper.Entries()) {
    if (drop[e])
      continue;
    const bool folder = lyt.GetType(e) == u'D';
    if (!ancestors.empty() && folder && ancestors.count(LayoutKey(lyt.GetFile(e))))
      continue;
    if (!folders.empty()) {
      // Contents of a deleted folder go with it (letter case counts).
      const QString path = lyt.GetFile(e);
      bool inside = false;
      // Tests each prefix that ends before a backslash, longest first. at > 0 keeps the empty
      // prefix out, so \a\b\c checks \a\b and then \a.
      for (qsizetype at = path.lastIndexOf(u'\\'); at > 0 && !inside;
           at = path.lastIndexOf(u'\\', at - 1)) {
        inside = folders.count(path.left(at)) > 0;
      }
      if (inside && !Protected(e))
        continue;
    }
    kept.push_back(e);
  }
  ApplyUpper(std::move(kept));
}

// LAYOUT mode keeps the protected entries; the script modes empty the list completely.
void EditorSession::DeleteAll() {
  if (Viewer())
    return;
  ClearMarks();
  std::vector<qint32> kept;
  if (m_mode == kEditorLayout) {
    for (qint32 e : m_upper.Entries()) {
      if (Protected(e))
        kept.push_back(e);
    }
  }
  ApplyUpper(std::move(kept));
}

bool EditorSession::TreeDropAllowed(const QString& path) const {
  if (Viewer() || EntryOfPath(path) == 0)
    return false;
  return !(m_mode == kEditorRemove && (path == Root() || IsDefaultXbe(path)));
}

bool EditorSession::TreeNodeIsFolder(const QString& path) const {
  return m_ctx.layout.FolderExistsLayout(path);
}

bool EditorSession::TreeChoiceVisible(TreeInsert choice) const {
  if (m_mode != kEditorRemove)
    return true;
  // REMOVE mode hides the three choices that insert the folder itself, leaving only the file-only
  // choices.
  return choice != TreeInsert::kFolder && choice != TreeInsert::kFolderAndFiles &&
         choice != TreeInsert::kFolderFilesAndFolders;
}

std::vector<qint32> EditorSession::TreeEntries(const QString& path, TreeInsert choice) const {
  const LayoutFile& lyt = m_ctx.layout;
  // A path that is not a folder yields just its own entry, or nothing when it is not in the
  // layout.
  if (!lyt.FolderExistsLayout(path)) {
    const qint32 e = EntryOfPath(path);
    return e ? std::vector<qint32>{e} : std::vector<qint32>{};
  }
  const qint32 folder = EntryOfPath(path);
  std::vector<qint32> list;
  switch (choice) {
    case TreeInsert::kFolder:
      list.push_back(folder);
      break;
    case TreeInsert::kFolderAndFiles:
      lyt.GetSubFiles(folder, list, false, true);
      break;
    case TreeInsert::kFolderFilesAndFolders:
      lyt.GetSubFiles(folder, list, true, true);
      break;
    case TreeInsert::kFolderAndAll:
      lyt.GetAllSubFiles(folder, list, true, true);
      break;
    case TreeInsert::kFilesOnly:
      lyt.GetSubFiles(folder, list, false, false);
      break;
    case TreeInsert::kAllFilesOnly:
      lyt.GetAllSubFiles(folder, list, false, false);
      break;
  }
  return list;
}

// Returns an existing entry unchanged. Otherwise the missing parents are added first, recursively,
// so each folder exists before its child. m_filesAdded lets Reload and Closed undo the additions.
qint32 EditorSession::AddFromGameFolder(const QString& path, bool folder, qint64 size) {
  LayoutFile& lyt = m_ctx.layout;
  if (const qint32 e = EntryOfPath(path))
    return e;
  if (path != Root()) {
    const QString parent = ParentPath(path);
    if (!lyt.FolderExistsLayout(parent))
      AddFromGameFolder(parent, true, 0);
  }
  const qint32 e = lyt.AddFile(path, folder ? u'D' : u'F', folder ? 0 : size);
  m_ctx.log.Comment(QStringLiteral("ADDED> ") + EntryLine(folder ? u'D' : u'F', path, size),
                    kIconAdded);
  m_filesAdded = true;
  return e;
}

std::vector<int> EditorSession::DropHostPaths(const QStringList& paths, int before) {
  if (Viewer() || m_baseFolder.isEmpty())
    return {};
  // Separators are normalised and paths compared without case. With base C:/game, a drop of
  // C:/game/media/a.xmv becomes \media\a.xmv. Paths outside the base are ignored.
  const QString base = QDir::cleanPath(QDir::fromNativeSeparators(m_baseFolder));
  const QString prefix = base.endsWith(u'/') ? base : base + u'/';
  const qint32 countBefore = m_ctx.layout.TotalCount();
  std::vector<qint32> entries;
  for (const QString& raw : paths) {
    const QString host = QDir::cleanPath(QDir::fromNativeSeparators(raw));
    const bool isBase = host.compare(base, Qt::CaseInsensitive) == 0;
    if (!isBase && !host.startsWith(prefix, Qt::CaseInsensitive))
      continue;
    const QString layoutPath =
        isBase ? Root() : QStringLiteral("\\") + host.mid(prefix.size()).replace(u'/', u'\\');
    const QString below = isBase ? QString() : layoutPath;
    const QFileInfo info(host);
    if (info.isDir()) {
      entries.push_back(AddFromGameFolder(layoutPath, true, 0));
      // Walked items are appended to the dropped folder's layout path, or used alone when the base
      // itself was dropped.
      for (const FolderItem& item : WalkGameFolder(host, true).items)
        entries.push_back(AddFromGameFolder(below + item.path, item.directory, item.size));
    } else if (info.isFile()) {
      entries.push_back(AddFromGameFolder(layoutPath, false, info.size()));
    }
  }
  // The tree is rebuilt only when the entry count changed. Entries listed twice are filtered out
  // later by Place.
  if (m_ctx.layout.TotalCount() != countBefore) {
    m_tree.Rebuild();
    emit treeChanged();
  }
  return InsertEntries(entries, before);
}

int EditorSession::RowOfPath(const EntryListModel& list, const QString& path) const {
  return list.RowOf(EntryOfPath(path));
}

// Switching to MOVE FIRST keeps the rows. Switching to REMOVE drops protected entries and adds
// every entry below each listed folder. m_switched then disables Reload for the rest of the
// session.
void EditorSession::SwitchMode() {
  if (!CanSwitchMode())
    return;
  ClearMarks();
  m_switched = true;
  if (m_mode == kEditorRemove) {
    m_mode = kEditorMoveFirst;
    m_upper.SetTitle(UpperTitle(m_mode));
    emit modeChanged();
    return;
  }
  m_mode = kEditorRemove;
  m_upper.SetTitle(UpperTitle(m_mode));
  const LayoutFile& lyt = m_ctx.layout;
  std::vector<qint32> rows;
  for (qint32 e : m_upper.Entries()) {
    if (!Protected(e))
      rows.push_back(e);
  }
  // A removed folder takes its contents with it.
  const size_t listed = rows.size();
  // Only the folders listed before the loop are expanded; entries appended by GetAllSubFiles are
  // not expanded again. Indexing stays valid even when the vector grows.
  for (size_t i = 0; i < listed; ++i) {
    if (lyt.GetType(rows[i]) == u'D')
      lyt.GetAllSubFiles(rows[i], rows, true, false);
  }
  std::vector<qint32> kept;
  kept.reserve(rows.size());
  // A second pass drops any protected entry brought in by the expansion.
  for (qint32 e : rows) {
    if (!Protected(e))
      kept.push_back(e);
  }
  ApplyUpper(std::move(kept));
  emit modeChanged();
}

bool EditorSession::Reload() {
  if (!CanReload())
    return false;
  if (IsChanged() && ConfirmMessage(m_ctx.ui, m_ctx.settings, kConfirmReload) != MsgResult::kYes) {
    return false;
  }
  // In LAYOUT mode, entries added from the game folder are discarded along with the edits, and the
  // tree is rebuilt without them.
  if (m_mode == kEditorLayout && m_filesAdded) {
    m_ctx.layout.ResetAddedFiles();
    m_filesAdded = false;
    m_tree.Rebuild();
    emit treeChanged();
  }
  FillUpper();
  return true;
}

bool EditorSession::IsChanged() const {
  const std::vector<qint32>& rows = m_upper.Entries();
  switch (m_mode) {
    case kEditorLayout:
      // LAYOUT mode counts as unchanged only when the list is exactly 1..TotalCountOriginal in
      // order. Any delete, move or added entry breaks that.
      if (static_cast<qint32>(rows.size()) != m_ctx.layout.TotalCountOriginal())
        return true;
      for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != static_cast<qint32>(i) + 1)
          return true;
      }
      return false;
    case kEditorMoveFirst:
    case kEditorRemove:
      // In the script modes, any listed entry counts as a change.
      return !rows.empty();
    default:
      return false;
  }
}

bool EditorSession::Save() {
  if (Viewer() || m_upper.Entries().empty())
    return false;
  const QString output = ProcessLayoutEditor(m_ctx, m_mode, m_upper.Entries());
  // An empty output path means nothing was written. On success, m_saved stops CloseRequest and
  // Closed from asking again or discarding added files.
  if (output.isEmpty())
    return false;
  m_saved = true;
  if (m_reload)
    m_reload(output);
  return true;
}

bool EditorSession::CloseRequest() {
  if (m_saved || !IsChanged())
    return true;
  // Yes closes only when saving succeeds, and No closes without saving. Any other answer keeps the
  // window open.
  switch (ConfirmMessage(m_ctx.ui, m_ctx.settings, kConfirmSave)) {
    case MsgResult::kYes:
      return Save();
    case MsgResult::kNo:
      return true;
    default:
      return false;
  }
}

void EditorSession::Closed() {
  // Added entries stay in the layout only when a save wrote them.
  if (!m_saved && m_filesAdded) {
    m_ctx.layout.ResetAddedFiles();
    m_filesAdded = false;
  }
}

}  // namespace tolvar
