// Loading a layout: the check pass, the header pass, the entry pass and the
// directory definition check.
#include <QFileInfo>

#include "gui/core/CommonRoutines.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/LayoutCheck.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutFileIO.h"
#include "gui/layout/LayoutHost.h"

namespace tolvar {
namespace {

constexpr int kFileNotFound = 3;
constexpr int kInvalidLayoutFile = 8;
constexpr int kMaxMissingShown = 50;

bool IsEntryLine(const QString& sLine) {
  return sLine.startsWith(u'D') || sLine.startsWith(u'F');
}

}  // namespace

bool LayoutFile::LoadLayout(const QString& sFile) {
  ClearLayout();
  if (!QFileInfo(sFile).isFile()) {
    m_log.Comment(ErrorText(kFileNotFound), kIconError, QString(), kLaunchNone, true, true, true);
    m_log.Comment(QStringLiteral("The layout file was not found, the file"), kIconTreeBranch,
                  sFile);
    m_log.Comment(QStringLiteral("may have been deleted, moved, or renamed."), kIconTreeBranch);
    m_log.Comment(QStringLiteral("To continue, select another layout file."), kIconTreeEnd);
    return false;
  }
  if (!IsLayoutFile(sFile)) {
    m_log.Comment(ErrorText(kInvalidLayoutFile), kIconError, QString(), kLaunchNone, true, true,
                  true);
    m_log.Comment(QStringLiteral("The file was not recognized as a valid layout file."),
                  kIconTreeBranch, sFile, kLaunchFolder);
    m_log.Comment(QStringLiteral("Refer to the layout file format for more information."),
                  kIconTreeEnd);
    m_host.ShowLog();
    return false;
  }
  QString sText;
  QString sError;
  if (!ReadLayoutFile(sFile, sText, sError)) {
    m_log.Comment(QStringLiteral("The layout file could not be read.\r\n") + sError, kIconError,
                  sFile, kLaunchFolder, true, true, true);
    m_host.ShowLog();
    return false;
  }
  const QStringList lines = SplitLines(sText);

  m_log.Comment(QStringLiteral("Parsing Layout..."), kIconTreeBranch);
  if (CheckLayoutLines(lines, m_log) > 0) {
    m_log.Comment(QStringLiteral("ERRORS DETECTED: Parsing Errors\r\n"
                                 "Fatal errors were found in the layout file that\r\n"
                                 "TolvarGUI cannot fix on its own. Use Windows Notepad\r\n"
                                 "or a similar text editor to correct these problems.\r\n"
                                 "TolvarGUI cannot be used to fix these errors.\r\n"
                                 "Refer to the layout file format for more information."),
                  kIconError, QString(), kLaunchNone, true, true, true);
    m_host.ShowLog();
    return false;
  }
  ReadHeader(lines);
  if (!ReadEntries(lines) || !CheckDirectoryDefinitions()) {
    const int nParseError = m_nParseError;
    ClearLayout();
    m_nParseError = nParseError;
    return false;
  }
  m_sFilename = sFile;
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
  m_sFileLayout = header.join(QStringLiteral("\r\n"));
}

bool LayoutFile::ReadEntries(const QStringList& lines) {
  m_entries.reserve(static_cast<size_t>(lines.size()));
  m_files.reserve(static_cast<size_t>(lines.size()));
  qint64 lPrevious = 0;
  for (const QString& line : lines) {
    if (line.startsWith(u'#'))
      continue;
    if (!IsEntryLine(line)) {
      m_nParseError = 20;
      return false;
    }
    const QList<QStringView> fields = QStringView(line).split(u',');
    if (fields.size() != 4) {
      m_nParseError = 22;
      return false;
    }
    const qint64 lSector = LayoutNumber(fields[3]);
    m_entries.push_back({fields[1].toString(), LayoutNumber(fields[2]), line.at(0)});
    m_lDiscSize += m_entries.back().size;
    Index(TotalCount());
    if (lSector == kLayer1StartSector && !m_bDualLayer) {
      m_bDualLayer = true;
      m_lLayer1Start = TotalCount();
    }
    if (lSector == 0)
      m_bNoSector = true;
    if (lSector <= lPrevious)
      m_bOutOfOrder = true;
    lPrevious = lSector;
  }
  // Sectors that are missing or not ascending say nothing about layers.
  if (m_bNoSector || m_bOutOfOrder)
    m_bDualLayer = false;
  m_lLoadedCount = TotalCount();
  m_lLoadedFiles = FileCount();
  m_lLoadedFolders = FolderCount();
  m_lLoadedDiscSize = m_lDiscSize;
  return true;
}

bool LayoutFile::CheckDirectoryDefinitions() {
  return CheckParents(m_lFolderList, true) && CheckParents(m_lFileList, false);
}

bool LayoutFile::CheckParents(const std::vector<qint32>& lList, bool bFolders) {
  const QString sFor =
      bFolders ? QStringLiteral(",#,# FOR FOLDER ") : QStringLiteral(",#,# FOR FILE ");
  QStringList shown;
  int nMissing = 0;
  QString sPrevious;
  bool bPreviousMissing = false;
  for (qint32 i : lList) {
    const QString& path = m_entries[static_cast<size_t>(i - 1)].path;
    QString parent = ParentPath(path);
    if (!sPrevious.isNull() && parent == sPrevious) {
      nMissing += bPreviousMissing ? 1 : 0;
      continue;
    }
    bPreviousMissing = !FolderExistsLayout(parent);
    if (bPreviousMissing) {
      ++nMissing;
      if (shown.size() < kMaxMissingShown)
        shown << QStringLiteral("MISSING> D,") + parent + sFor + path;
    }
    sPrevious = std::move(parent);
  }
  if (nMissing == 0)
    return true;
  m_log.CommentQueue(shown, kIconTreeBranch);
  if (nMissing > kMaxMissingShown)
    m_log.Comment(QStringLiteral("Too many errors found, returning first 50."), kIconTreeBranch);
  const QString sCount = QString::number(nMissing);
  if (bFolders) {
    m_log.Comment(
        QStringLiteral("ERRORS DETECTED: Missing Sub-Directory Definition \r\n") + sCount +
            (nMissing == 1 ? QStringLiteral(" directory") : QStringLiteral(" directories")) +
            QStringLiteral(" with a missing sub-directory definition.\r\n"
                           "Every directory must have a parent directory definition."),
        kIconError, QString(), kLaunchNone, true, true, true);
  } else {
    m_log.Comment(QStringLiteral("ERRORS DETECTED: Missing Directory Definition \r\n") + sCount +
                      (nMissing == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
                      QStringLiteral(" with a missing directory definition.\r\n"
                                     "Every file must have a parent directory definition."),
                  kIconError, QString(), kLaunchNone, true, true, true);
  }
  m_host.ShowLog();
  return false;
}

}  // namespace tolvar
