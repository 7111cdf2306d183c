#include "gui/layout/LayoutFile.h"

#include <QFileInfo>

#include <algorithm>
#include <unordered_set>

#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/LayoutHost.h"

namespace tolvar {
namespace {

// Keys the writer of a derived layout writes itself.
bool IsReplacedKey(const QString& sKey) {
  static const QStringList kReplaced = {QStringLiteral("OPTIMIZER"),   QStringLiteral("OPT-TYPE"),
                                        QStringLiteral("OPT-TYPE-EX"), QStringLiteral("CREATED BY"),
                                        QStringLiteral("DISC TITLE"),  QStringLiteral("TITLE ID")};
  return kReplaced.contains(sKey);
}

}  // namespace

LayoutFile::LayoutFile(LogModel& log, LayoutHost& host) : m_log(log), m_host(host) {}

void LayoutFile::ClearLayout() {
  m_entries.clear();
  m_lFileList.clear();
  m_lFolderList.clear();
  m_files.clear();
  m_folders.clear();
  m_children.reset();
  m_facts.clear();
  m_sFileLayout.clear();
  m_sFilename.clear();
  m_sFilenameOriginal.clear();
  m_lDiscSize = m_lLoadedDiscSize = 0;
  m_lLoadedCount = m_lLoadedFiles = m_lLoadedFolders = 0;
  m_lLayer1Start = 0;
  m_nParseError = 0;
  m_bDualLayer = m_bOutOfOrder = m_bNoSector = false;
}

bool LayoutFile::LayoutIsSet() const {
  return !m_sFilename.isEmpty() && QFileInfo::exists(m_sFilename);
}

bool LayoutFile::LayoutIsEdited() const {
  return LayoutIsSet() && m_sFilename != m_sFilenameOriginal && !m_sFilenameOriginal.isEmpty() &&
         QFileInfo::exists(m_sFilenameOriginal);
}

QString LayoutFile::Comments() const {
  QStringList lines;
  for (const HeaderFact& fact : m_facts) {
    if (fact.key.isEmpty()) {
      if (!fact.value.isEmpty())
        lines << QLatin1Char('#') + fact.value;
    } else if (!IsReplacedKey(fact.key)) {
      lines << KeyLine(fact.key, fact.value);
    }
  }
  return lines.join(QStringLiteral("\r\n"));
}

QString LayoutFile::Tag(const QString& sKey) const {
  QString value;
  for (const HeaderFact& fact : m_facts) {
    if (fact.key == sKey) {
      value = fact.value;
      break;
    }
  }
  if (value.isEmpty() && sKey == QStringLiteral("DISC TITLE"))
    value = QFileInfo(m_sFilename).completeBaseName();
  return value;
}

const LayoutFile::Entry* LayoutFile::At(qint32 lIndex) const {
  if (lIndex < 1 || lIndex > TotalCount())
    return nullptr;
  return &m_entries[static_cast<size_t>(lIndex - 1)];
}

qint64 LayoutFile::GetSize(qint32 lIndex) const {
  const Entry* e = At(lIndex);
  return e ? e->size : 0;
}

QString LayoutFile::GetFile(qint32 lIndex) const {
  const Entry* e = At(lIndex);
  return e ? e->path : QString();
}

QChar LayoutFile::GetType(qint32 lIndex) const {
  const Entry* e = At(lIndex);
  return e ? e->type : QChar();
}

QString LayoutFile::GetLine(qint32 lIndex) const {
  const Entry* e = At(lIndex);
  return e ? EntryLine(e->type, e->path, e->size) : QString();
}

QString LayoutFile::GetFileList(qint32 n) const {
  return GetFile(GetFileListLine(n));
}

QString LayoutFile::GetFolderList(qint32 n) const {
  return GetFile(GetFolderListLine(n));
}

qint32 LayoutFile::GetFileListLine(qint32 n) const {
  return n >= 1 && n <= FileCount() ? m_lFileList[static_cast<size_t>(n - 1)] : 0;
}

qint32 LayoutFile::GetFolderListLine(qint32 n) const {
  return n >= 1 && n <= FolderCount() ? m_lFolderList[static_cast<size_t>(n - 1)] : 0;
}

bool LayoutFile::FileExistsLayout(const QString& sPath) const {
  return m_files.contains(LayoutKey(sPath));
}

bool LayoutFile::FolderExistsLayout(const QString& sPath) const {
  return m_folders.contains(LayoutKey(sPath));
}

bool LayoutFile::FileInLayout(const QString& sPath, qint32& lIndex) const {
  const QString key = LayoutKey(sPath);
  const auto f = m_files.find(key);
  const auto d = m_folders.find(key);
  const qint32 file = f == m_files.end() ? 0 : f->second;
  const qint32 folder = d == m_folders.end() ? 0 : d->second;
  lIndex = file == 0 ? folder : (folder == 0 ? file : std::min(file, folder));
  return lIndex != 0;
}

void LayoutFile::Index(qint32 lIndex) {
  const Entry& e = m_entries[static_cast<size_t>(lIndex - 1)];
  if (e.type == u'F') {
    m_lFileList.push_back(lIndex);
    m_files.try_emplace(LayoutKey(e.path), lIndex);
  } else {
    m_lFolderList.push_back(lIndex);
    m_folders.try_emplace(LayoutKey(e.path), lIndex);
  }
  m_children.reset();
}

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

qint32 LayoutFile::GetSubFiles(qint32 lIndex, std::vector<qint32>& lFileList,
                               bool bIncludeSubFolders, bool bIncludeParent) const {
  lFileList.clear();
  const Entry* dir = At(lIndex);
  if (!dir || dir->type != u'D')
    return 0;
  if (bIncludeParent)
    lFileList.push_back(lIndex);
  const Children& children = ChildIndex();
  const auto it = children.find(LayoutKey(dir->path));
  if (it != children.end()) {
    for (qint32 child : it->second) {
      if (bIncludeSubFolders || GetType(child) == u'F')
        lFileList.push_back(child);
    }
  }
  return static_cast<qint32>(lFileList.size());
}

qint32 LayoutFile::GetAllSubFiles(qint32 lIndex, std::vector<qint32>& lFileList,
                                  bool bIncludeSubFolders, bool bIncludeParent) const {
  const Entry* dir = At(lIndex);
  if (!dir || dir->type != u'D')
    return static_cast<qint32>(lFileList.size());
  // Walk down through the child index; every directory is visited once even
  // when the layout lists it twice.
  std::vector<qint32> below;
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
        if (!bIncludeSubFolders)
          continue;
      }
      below.push_back(child);
    }
  }
  std::sort(below.begin(), below.end());
  std::unordered_set<qint32> listed(lFileList.begin(), lFileList.end());
  if (bIncludeParent && listed.insert(lIndex).second)
    lFileList.push_back(lIndex);
  for (qint32 i : below) {
    if (listed.insert(i).second)
      lFileList.push_back(i);
  }
  return static_cast<qint32>(lFileList.size());
}

qint32 LayoutFile::AddFile(const QString& sPath, QChar cType, qint64 lSize) {
  m_entries.push_back({sPath, lSize, cType});
  m_lDiscSize += lSize;
  Index(TotalCount());
  return TotalCount();
}

void LayoutFile::ResetAddedFiles() {
  if (TotalCount() == m_lLoadedCount)
    return;
  for (qint32 i = m_lLoadedCount + 1; i <= TotalCount(); ++i) {
    const Entry& e = m_entries[static_cast<size_t>(i - 1)];
    PathMap& map = e.type == u'F' ? m_files : m_folders;
    const auto it = map.find(LayoutKey(e.path));
    if (it != map.end() && it->second == i)
      map.erase(it);
  }
  m_entries.resize(static_cast<size_t>(m_lLoadedCount));
  m_lFileList.resize(static_cast<size_t>(m_lLoadedFiles));
  m_lFolderList.resize(static_cast<size_t>(m_lLoadedFolders));
  m_lDiscSize = m_lLoadedDiscSize;
  m_children.reset();
}

bool LayoutFile::CheckDuplicates() const {
  std::unordered_map<QString, std::vector<qint32>> seen;
  for (qint32 i = 1; i <= TotalCount(); ++i) {
    std::vector<qint32>& same = seen[m_entries[static_cast<size_t>(i - 1)].path];
    for (qint32 earlier : same) {
      m_log.Comment(ErrorText(23) + QStringLiteral("\r\nLINE:") + QString::number(earlier) +
                        QStringLiteral("> ") + GetFile(earlier) + QStringLiteral("\r\nLINE:") +
                        QString::number(i) + QStringLiteral("> ") + GetFile(i),
                    kIconError, QString(), kLaunchNone, true, true, true);
    }
    same.push_back(i);
  }
  return true;
}

}  // namespace tolvar
