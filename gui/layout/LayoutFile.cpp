// SPDX-License-Identifier: MIT
#include "gui/layout/LayoutFile.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <unordered_set>

#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgressHost.h"

namespace tolvar {
LayoutFile::LayoutFile(LogModel& log, ProgressHost& host) : m_log(log), m_host(host) {}

// Load calls Reset on its own and leaves the signal to LoadLayout, so clearing is the only path
// that both resets and emits here.
void LayoutFile::ClearLayout() {
  Reset();
  emit changed();
}

// The loaded counts and sizes are cleared along with the entries, so ResetAddedFiles has nothing
// to restore to after a reset. The cached child index is dropped as well.
void LayoutFile::Reset() {
  m_entries.clear();
  m_fileList.clear();
  m_folderList.clear();
  m_files.clear();
  m_folders.clear();
  m_children.reset();
  m_facts.clear();
  m_fileLayout.clear();
  m_filename.clear();
  m_filenameOriginal.clear();
  m_discSize = m_loadedDiscSize = 0;
  m_loadedCount = m_loadedFiles = m_loadedFolders = 0;
  m_layer1Start = 0;
  m_parseError = 0;
  m_dualLayer = m_outOfOrder = m_noSector = false;
}

// Existence is checked on disk on every call, so a layout deleted after loading stops counting as
// set.
bool LayoutFile::LayoutIsSet() const {
  return !m_filename.isEmpty() && QFileInfo::exists(m_filename);
}

bool LayoutFile::LayoutIsEdited() const {
  return LayoutIsSet() && m_filename != m_filenameOriginal && !m_filenameOriginal.isEmpty() &&
         QFileInfo::exists(m_filenameOriginal);
}

QString LayoutFile::Comments() const {
  QStringList lines;
  for (const std::string& line : layoutfile::CarriedHeaderLines(m_facts))
    lines << FromLayoutBytes(line);
  return lines.join(QStringLiteral("\r\n"));
}

// The key is converted to layout bytes first. A key that cannot be converted matches no fact. A
// fact that is present but empty still falls back for "DISC TITLE": "Halo.lyt" gives "Halo".
QString LayoutFile::Tag(const QString& key) const {
  QString value;
  if (const auto bytes = ToLayoutBytes(key)) {
    for (const layoutfile::HeaderFact& fact : m_facts) {
      if (fact.key == *bytes) {
        value = FromLayoutBytes(fact.value);
        break;
      }
    }
  }
  if (value.isEmpty() && key == QStringLiteral("DISC TITLE"))
    value = QFileInfo(m_filename).completeBaseName();
  return value;
}

// Every Get accessor goes through this bounds check on 1 to TotalCount.
const LayoutFile::Entry* LayoutFile::At(qint32 index) const {
  if (index < 1 || index > TotalCount())
    return nullptr;
  return &m_entries[static_cast<size_t>(index - 1)];
}

qint64 LayoutFile::GetSize(qint32 index) const {
  const Entry* e = At(index);
  return e ? e->size : 0;
}

QString LayoutFile::GetFile(qint32 index) const {
  const Entry* e = At(index);
  return e ? e->path : QString();
}

QChar LayoutFile::GetType(qint32 index) const {
  const Entry* e = At(index);
  return e ? e->type : QChar();
}

QString LayoutFile::GetLine(qint32 index) const {
  const Entry* e = At(index);
  return e ? EntryLine(e->type, e->path, e->size) : QString();
}

QString LayoutFile::GetFileList(qint32 n) const {
  return GetFile(GetFileListLine(n));
}

QString LayoutFile::GetFolderList(qint32 n) const {
  return GetFile(GetFolderListLine(n));
}

// m_fileList and m_folderList hold entry indices, so n is a position in the list and the result is
// an index into m_entries.
qint32 LayoutFile::GetFileListLine(qint32 n) const {
  return n >= 1 && n <= FileCount() ? m_fileList[static_cast<size_t>(n - 1)] : 0;
}

qint32 LayoutFile::GetFolderListLine(qint32 n) const {
  return n >= 1 && n <= FolderCount() ? m_folderList[static_cast<size_t>(n - 1)] : 0;
}

bool LayoutFile::FileExistsLayout(const QString& path) const {
  return m_files.contains(LayoutKey(path));
}

bool LayoutFile::FolderExistsLayout(const QString& path) const {
  return m_folders.contains(LayoutKey(path));
}

bool LayoutFile::FileInLayout(const QString& path, qint32& index) const {
  const QString key = LayoutKey(path);
  const auto f = m_files.find(key);
  const auto d = m_folders.find(key);
  const qint32 file = f == m_files.end() ? 0 : f->second;
  const qint32 folder = d == m_folders.end() ? 0 : d->second;
  // When both a file and a folder have the path, the earlier index wins: a file at 9 and a folder
  // at 4 give 4.
  index = file == 0 ? folder : (folder == 0 ? file : std::min(file, folder));
  return index != 0;
}

// try_emplace keeps the first index for a repeated path. Any type other than 'F' is filed as a
// folder. Any change to the entries drops the child cache.
void LayoutFile::Index(qint32 index) {
  const Entry& e = m_entries[static_cast<size_t>(index - 1)];
  if (e.type == u'F') {
    m_fileList.push_back(index);
    m_files.try_emplace(LayoutKey(e.path), index);
  } else {
    m_folderList.push_back(index);
    m_folders.try_emplace(LayoutKey(e.path), index);
  }
  m_children.reset();
}

// Built lazily. Every entry except the root "\" goes under its parent's key. Because the loop
// ascends, each child list is in increasing index order.
const LayoutFile::Children& LayoutFile::ChildIndex() const {
  if (!m_children) {
    m_children.emplace();
    for (qint32 i = 1; i <= TotalCount(); ++i) {
      const QString& path = m_entries[static_cast<size_t>(i - 1)].path;
      if (path != u"\\")
        (*m_children)[LayoutKey(ParentPath(path))].push_back(i);
    }
  }
  return *m_children;
}

qint32 LayoutFile::GetSubFiles(qint32 index, std::vector<qint32>& fileList, bool includeSubFolders,
                               bool includeParent) const {
  // The list is cleared even when index is not a directory, in which case 0 is returned.
  fileList.clear();
  const Entry* dir = At(index);
  if (!dir || dir->type != u'D')
    return 0;
  if (includeParent)
    fileList.push_back(index);
  const Children& children = ChildIndex();
  const auto it = children.find(LayoutKey(dir->path));
  if (it != children.end()) {
    for (qint32 child : it->second) {
      if (includeSubFolders || GetType(child) == u'F')
        fileList.push_back(child);
    }
  }
  return static_cast<qint32>(fileList.size());
}

qint32 LayoutFile::GetAllSubFiles(qint32 index, std::vector<qint32>& fileList,
                                  bool includeSubFolders, bool includeParent) const {
  // Unlike GetSubFiles, a non-directory leaves fileList untouched and returns its current size.
  const Entry* dir = At(index);
  if (!dir || dir->type != u'D')
    return static_cast<qint32>(fileList.size());
  // Walk down through the child index; every directory is visited once even
  // when the layout lists it twice.
  std::vector<qint32> below;
  // The visited set stops a directory listed twice, or a cycle of keys, from being walked again.
  std::unordered_set<QString> visited{LayoutKey(dir->path)};
  std::vector<QString> pending{LayoutKey(dir->path)};
  const Children& children = ChildIndex();
  while (!pending.empty()) {
    const auto it = children.find(pending.back());
    pending.pop_back();
    if (it == children.end())
      continue;
    for (qint32 child : it->second) {
      const Entry& e = m_entries[static_cast<size_t>(child - 1)];
      if (e.type == u'D') {
        QString key = LayoutKey(e.path);
        if (visited.insert(key).second)
          pending.push_back(std::move(key));
        // Directories are still walked when they are not listed.
        if (!includeSubFolders)
          continue;
      }
      below.push_back(child);
    }
  }
  // The walk is depth-first from a stack, so sorting is what restores file order.
  std::sort(below.begin(), below.end());
  std::unordered_set<qint32> listed(fileList.begin(), fileList.end());
  // The parent is placed ahead of the sorted entries unless fileList already holds it.
  if (includeParent && listed.insert(index).second)
    fileList.push_back(index);
  for (qint32 i : below) {
    if (listed.insert(i).second)
      fileList.push_back(i);
  }
  return static_cast<qint32>(fileList.size());
}

// Added entries count toward DiscSize and are indexed like loaded ones.
qint32 LayoutFile::AddFile(const QString& path, QChar type, qint64 size) {
  m_entries.push_back({path, size, type});
  m_discSize += size;
  Index(TotalCount());
  return TotalCount();
}

// Added entries always sit after m_loadedCount, since AddFile only appends. A map entry is erased
// only when it points at the removed index, so a loaded entry with the same path keeps its lookup.
void LayoutFile::ResetAddedFiles() {
  if (TotalCount() == m_loadedCount)
    return;
  for (qint32 i = m_loadedCount + 1; i <= TotalCount(); ++i) {
    const Entry& e = m_entries[static_cast<size_t>(i - 1)];
    PathMap& map = e.type == u'F' ? m_files : m_folders;
    const auto it = map.find(LayoutKey(e.path));
    if (it != map.end() && it->second == i)
      map.erase(it);
  }
  m_entries.resize(static_cast<size_t>(m_loadedCount));
  // Truncating the lists works because added indices were pushed at their ends.
  m_fileList.resize(static_cast<size_t>(m_loadedFiles));
  m_folderList.resize(static_cast<size_t>(m_loadedFolders));
  m_discSize = m_loadedDiscSize;
  m_children.reset();
}

bool LayoutFile::CheckDuplicates() const {
  std::unordered_map<QString, std::vector<qint32>> seen;
  for (qint32 i = 1; i <= TotalCount(); ++i) {
    // Paths are compared exactly, not through LayoutKey, so two paths differing only in letter
    // case are not reported.
    std::vector<qint32>& same = seen[m_entries[static_cast<size_t>(i - 1)].path];
    // Each entry is paired with every earlier one of the same path. Three copies at 2, 5 and 8 log
    // the pairs (2,5), (2,8) and (5,8).
    for (qint32 earlier : same) {
      m_log.Comment(ErrorText(23) + QStringLiteral("\r\nLINE:") + QString::number(earlier) +
                        QStringLiteral("> ") + GetFile(earlier) + QStringLiteral("\r\nLINE:") +
                        QString::number(i) + QStringLiteral("> ") + GetFile(i),
                    kIconError, CommentStyle().Bold().TreeLines().Separator());
    }
    same.push_back(i);
  }
  return true;
}

}  // namespace tolvar
