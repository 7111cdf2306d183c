// Loading a layout: the check pass, the header pass, the entry pass and the
// directory definition check.
#include <QFileInfo>

#include "gui/core/FileKinds.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgressHost.h"
#include "gui/layout/LayoutCheck.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutFileIO.h"

namespace tolvar {
namespace {

constexpr int kFileNotFound = 3;
constexpr int kInvalidLayoutFile = 8;
constexpr int kMaxMissingShown = 50;

bool IsEntryLine(const QString& line) {
  return line.startsWith(u'D') || line.startsWith(u'F');
}

}  // namespace

bool LayoutFile::LoadLayout(const QString& file) {
  const bool loaded = Load(file);
  emit changed();
  return loaded;
}

bool LayoutFile::Load(const QString& file) {
  Reset();
  if (!QFileInfo(file).isFile()) {
    m_log.Comment(ErrorText(kFileNotFound), kIconError,
                  CommentStyle().Bold().TreeLines().Separator());
    m_log.Comment(QStringLiteral("The layout file was not found, the file"), kIconTreeBranch,
                  CommentStyle().Tip(file));
    m_log.Comment(QStringLiteral("may have been deleted, moved, or renamed."), kIconTreeBranch);
    m_log.Comment(QStringLiteral("To continue, select another layout file."), kIconTreeEnd);
    return false;
  }
  if (!IsLayoutFile(file)) {
    m_log.Comment(ErrorText(kInvalidLayoutFile), kIconError,
                  CommentStyle().Bold().TreeLines().Separator());
    m_log.Comment(QStringLiteral("The file was not recognized as a valid layout file."),
                  kIconTreeBranch, CommentStyle().Tip(file).Launch(kLaunchFolder));
    m_log.Comment(QStringLiteral("Refer to the layout file format for more information."),
                  kIconTreeEnd);
    m_host.ShowLog();
    return false;
  }
  QString text;
  QString error;
  if (!ReadLayoutFile(file, text, error)) {
    m_log.Comment(QStringLiteral("The layout file could not be read.\r\n") + error, kIconError,
                  CommentStyle().Tip(file).Launch(kLaunchFolder).Bold().TreeLines().Separator());
    m_host.ShowLog();
    return false;
  }
  const QStringList lines = SplitLines(text);

  m_log.Comment(QStringLiteral("Parsing Layout..."), kIconTreeBranch);
  if (CheckLayoutLines(lines, m_log) > 0) {
    m_log.Comment(QStringLiteral("ERRORS DETECTED: Parsing Errors\r\n"
                                 "Fatal errors were found in the layout file that\r\n"
                                 "TolvarGUI cannot fix on its own. Use Windows Notepad\r\n"
                                 "or a similar text editor to correct these problems.\r\n"
                                 "TolvarGUI cannot be used to fix these errors.\r\n"
                                 "Refer to the layout file format for more information."),
                  kIconError, CommentStyle().Bold().TreeLines().Separator());
    m_host.ShowLog();
    return false;
  }
  ReadHeader(lines);
  if (!ReadEntries(lines) || !CheckDirectoryDefinitions()) {
    const int parseError = m_parseError;
    Reset();
    m_parseError = parseError;
    return false;
  }
  m_filename = file;
  m_log.Comment(QStringLiteral("OK"), kIconTreeEnd);
  return true;
}

void LayoutFile::ReadHeader(const QStringList& lines) {
  QStringList header;
  for (const QString& line : lines) {
    if (line.trimmed() == u"#" || IsEntryLine(line))
      break;
    if (!line.startsWith(u'#'))
      continue;
    header << line;
    m_facts.push_back(ParseHeaderFact(line));
  }
  m_fileLayout = header.join(QStringLiteral("\r\n"));
}

bool LayoutFile::ReadEntries(const QStringList& lines) {
  m_entries.reserve(static_cast<size_t>(lines.size()));
  m_files.reserve(static_cast<size_t>(lines.size()));
  qint64 previous = 0;
  for (const QString& line : lines) {
    if (line.startsWith(u'#'))
      continue;
    if (!IsEntryLine(line)) {
      m_parseError = 20;
      return false;
    }
    const QList<QStringView> fields = QStringView(line).split(u',');
    if (fields.size() != 4) {
      m_parseError = 22;
      return false;
    }
    const qint64 sector = LayoutNumber(fields[3]);
    m_entries.push_back({fields[1].toString(), LayoutNumber(fields[2]), line.at(0)});
    m_discSize += m_entries.back().size;
    Index(TotalCount());
    if (sector == kLayer1StartSector && !m_dualLayer) {
      m_dualLayer = true;
      m_layer1Start = TotalCount();
    }
    if (sector == 0)
      m_noSector = true;
    if (sector <= previous)
      m_outOfOrder = true;
    previous = sector;
  }
  // Sectors that are missing or not ascending say nothing about layers.
  if (m_noSector || m_outOfOrder)
    m_dualLayer = false;
  m_loadedCount = TotalCount();
  m_loadedFiles = FileCount();
  m_loadedFolders = FolderCount();
  m_loadedDiscSize = m_discSize;
  return true;
}

bool LayoutFile::CheckDirectoryDefinitions() {
  return CheckParents(m_folderList, true) && CheckParents(m_fileList, false);
}

bool LayoutFile::CheckParents(const std::vector<qint32>& list, bool folders) {
  const QString forValue =
      folders ? QStringLiteral(",#,# FOR FOLDER ") : QStringLiteral(",#,# FOR FILE ");
  QStringList shown;
  int missing = 0;
  QString previous;
  bool previousMissing = false;
  for (qint32 i : list) {
    const QString& path = m_entries[static_cast<size_t>(i - 1)].path;
    QString parent = ParentPath(path);
    if (!previous.isNull() && parent == previous) {
      missing += previousMissing ? 1 : 0;
      continue;
    }
    previousMissing = !FolderExistsLayout(parent);
    if (previousMissing) {
      ++missing;
      if (shown.size() < kMaxMissingShown)
        shown << QStringLiteral("MISSING> D,") + parent + forValue + path;
    }
    previous = std::move(parent);
  }
  if (missing == 0)
    return true;
  m_log.CommentQueue(shown, kIconTreeBranch);
  if (missing > kMaxMissingShown)
    m_log.Comment(QStringLiteral("Too many errors found, returning first 50."), kIconTreeBranch);
  const QString count = QString::number(missing);
  if (folders) {
    m_log.Comment(
        QStringLiteral("ERRORS DETECTED: Missing Sub-Directory Definition \r\n") + count +
            (missing == 1 ? QStringLiteral(" directory") : QStringLiteral(" directories")) +
            QStringLiteral(" with a missing sub-directory definition.\r\n"
                           "Every directory must have a parent directory definition."),
        kIconError, CommentStyle().Bold().TreeLines().Separator());
  } else {
    m_log.Comment(QStringLiteral("ERRORS DETECTED: Missing Directory Definition \r\n") + count +
                      (missing == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
                      QStringLiteral(" with a missing directory definition.\r\n"
                                     "Every file must have a parent directory definition."),
                  kIconError, CommentStyle().Bold().TreeLines().Separator());
  }
  m_host.ShowLog();
  return false;
}

}  // namespace tolvar
