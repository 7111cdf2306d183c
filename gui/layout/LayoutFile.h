// SPDX-License-Identifier: MIT
#pragma once
// The desktop program's in-memory layout file: checked before it is
// accepted, then its header facts and entries, the facts the panel shows and
// the lookups the layout tools use. Entries are numbered from 1 in file
// order; sectors are read only to set the layer flags, never kept.
#include <QObject>
#include <QString>

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gui/layout/LayoutText.h"
#include "layoutfile/Header.h"

namespace layoutfile {
struct Entry;
}  // namespace layoutfile

namespace tolvar {

class ProgressHost;
class LogModel;

class LayoutFile : public QObject {
  Q_OBJECT
 public:
  // Reports go to `log`; `host` shows the log after a failure. Both must
  // outlive the object.
  LayoutFile(LogModel& log, ProgressHost& host);
  LayoutFile(const LayoutFile&) = delete;
  LayoutFile& operator=(const LayoutFile&) = delete;

  // Checks and loads file, logging every problem. On failure the object
  // stays empty.
  bool LoadLayout(const QString& file);
  void ClearLayout();

  // The file name is set and the file exists.
  bool LayoutIsSet() const;
  // Set, derived from another layout (Filename differs from
  // FilenameOriginal) and that layout still exists.
  bool LayoutIsEdited() const;
  const QString& Filename() const { return m_filename; }
  const QString& FilenameOriginal() const { return m_filenameOriginal; }
  void SetFilenameOriginal(const QString& value) { m_filenameOriginal = value; }

  // 0: a line the entries cannot use fails the check pass before them.
  int ParseError() const { return m_parseError; }
  qint64 DiscSize() const { return m_discSize; }
  bool DualLayer() const { return m_dualLayer; }
  bool OutOfOrder() const { return m_outOfOrder; }
  bool NoSector() const { return m_noSector; }
  bool CanOptimize() const { return m_dualLayer && !m_outOfOrder && !m_noSector; }
  // Index of the first entry at the first sector of layer 1; 0 when none.
  qint32 Layer1Start() const { return m_layer1Start; }

  qint32 FolderCount() const { return static_cast<qint32>(m_folderList.size()); }
  qint32 FileCount() const { return static_cast<qint32>(m_fileList.size()); }
  qint32 TotalCount() const { return static_cast<qint32>(m_entries.size()); }
  qint32 TotalCountOriginal() const { return m_loadedCount; }

  // The header comment lines as read, joined by CR LF.
  const QString& FileLayout() const { return m_fileLayout; }
  const std::vector<layoutfile::HeaderFact>& HeaderFacts() const { return m_facts; }
  // The header facts a derived layout carries over (every fact but the six
  // its writer replaces), as lines joined by CR LF.
  QString Comments() const;
  // Value of the first fact with exactly this key, "" when none; an empty
  // "DISC TITLE" gives the layout's file name without folder and extension.
  QString Tag(const QString& key) const;

  // Entry index (1-based); out of range gives 0, "" or a null character.
  qint64 GetSize(qint32 index) const;
  QString GetFile(qint32 index) const;
  QChar GetType(qint32 index) const;
  // "type,path,size,0".
  QString GetLine(qint32 index) const;

  // The n-th file or directory (1-based): its path, or its entry index.
  QString GetFileList(qint32 n) const;
  QString GetFolderList(qint32 n) const;
  qint32 GetFileListLine(qint32 n) const;
  qint32 GetFolderListLine(qint32 n) const;

  // Lookups by path with letter case ignored; hashed.
  bool FileExistsLayout(const QString& path) const;
  bool FolderExistsLayout(const QString& path) const;
  // Whether any entry has the path, and the index of the first that does.
  bool FileInLayout(const QString& path, qint32& index) const;

  // Replaces fileList with the entries directly in the directory at index,
  // in file order: its files, its subdirectories when asked, the directory
  // itself first when asked. Returns the count.
  qint32 GetSubFiles(qint32 index, std::vector<qint32>& fileList, bool includeSubFolders,
                     bool includeParent) const;
  // Appends to fileList, skipping entries already in it, every entry below
  // the directory at index at any depth (files, and directories when
  // asked), in file order, after the directory itself when asked. Returns
  // the new count.
  qint32 GetAllSubFiles(qint32 index, std::vector<qint32>& fileList, bool includeSubFolders,
                        bool includeParent) const;

  // Appends an entry ("F" joins the file list, anything else the folder
  // list) and returns its index.
  qint32 AddFile(const QString& path, QChar type, qint64 size);
  // Drops the entries added since loading.
  void ResetAddedFiles();

  // Logs each pair of entries with identical paths (letter case counts).
  // Changes nothing and always succeeds.
  bool CheckDuplicates() const;

 signals:
  // The layout was loaded (or failed to load) or cleared.
  void changed();

 private:
  struct Entry {
    QString path;
    qint64 size = 0;
    QChar type;
  };
  using PathMap = std::unordered_map<QString, qint32>;
  using Children = std::unordered_map<QString, std::vector<qint32>>;

  bool Load(const QString& file);
  void Reset();
  void ReadEntries(const std::vector<layoutfile::Entry>& entries);
  void ReadHeader(std::string_view text);
  bool CheckDirectoryDefinitions();
  bool CheckParents(const std::vector<qint32>& list, bool folders);
  void Index(qint32 index);
  const Entry* At(qint32 index) const;
  const Children& ChildIndex() const;

  LogModel& m_log;
  ProgressHost& m_host;

  std::vector<Entry> m_entries;
  std::vector<qint32> m_fileList;
  std::vector<qint32> m_folderList;
  // Letter-case key -> first index of a file or a directory with that path.
  PathMap m_files;
  PathMap m_folders;
  // Letter-case key of a directory -> the entries directly in it; built on
  // first use, dropped whenever entries change.
  mutable std::optional<Children> m_children;

  std::vector<layoutfile::HeaderFact> m_facts;  // Windows-1252, as read
  QString m_fileLayout;
  QString m_filename;
  QString m_filenameOriginal;
  qint64 m_discSize = 0;
  qint64 m_loadedDiscSize = 0;
  qint32 m_loadedCount = 0;
  qint32 m_loadedFiles = 0;
  qint32 m_loadedFolders = 0;
  qint32 m_layer1Start = 0;
  int m_parseError = 0;
  bool m_dualLayer = false;
  bool m_outOfOrder = false;
  bool m_noSector = false;
};

}  // namespace tolvar
