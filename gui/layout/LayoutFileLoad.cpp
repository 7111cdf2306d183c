// SPDX-License-Identifier: MIT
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
#include "layoutfile/Fields.h"
#include "layoutfile/LayerOrder.h"
#include "layoutfile/LayoutReader.h"
#include "layoutfile/Lines.h"

namespace tolvar {
namespace {

constexpr int kFileNotFound = 3;
constexpr int kInvalidLayoutFile = 8;
// Caps the MISSING lines logged per CheckParents call. Entries beyond it are still counted.
constexpr int kMaxMissingShown = 50;

}  // namespace

// The signal is emitted whether loading succeeded or failed.
bool LayoutFile::LoadLayout(const QString& file) {
  const bool loaded = Load(file);
  emit changed();
  return loaded;
}

bool LayoutFile::Load(const QString& file) {
  // Reset comes first so that every failure below leaves the object empty.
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
  std::string text;
  QString error;
  // Only a file with a layout extension is read. Any other file skips the read and fails at the
  // next check with the invalid-file message.
  if (HasLayoutExtension(file) && !ReadLayoutBytes(file, text, &error)) {
    m_log.Comment(QStringLiteral("The layout file could not be read.\r\n") + error, kIconError,
                  CommentStyle().Tip(file).Launch(kLaunchFolder).Bold().TreeLines().Separator());
    m_host.ShowLog();
    return false;
  }
  if (!HasLayoutExtension(file) || !layoutfile::LooksLikeLayout(text)) {
    m_log.Comment(ErrorText(kInvalidLayoutFile), kIconError,
                  CommentStyle().Bold().TreeLines().Separator());
    m_log.Comment(QStringLiteral("The file was not recognized as a valid layout file."),
                  kIconTreeBranch, CommentStyle().Tip(file).Launch(kLaunchFolder));
    m_log.Comment(QStringLiteral("Refer to the layout file format for more information."),
                  kIconTreeEnd);
    m_host.ShowLog();
    return false;
  }

  m_log.Comment(QStringLiteral("Parsing Layout..."), kIconTreeBranch);
  // The check pass reads the whole text under DesktopRules. Any logged problem stops the load
  // before the header and entries are taken.
  const layoutfile::Layout layout = layoutfile::ReadLayout(text, layoutfile::DesktopRules());
  if (LogLayoutProblems(layout, text, m_log) > 0) {
    m_log.Comment(QStringLiteral("ERRORS DETECTED: Parsing Errors\r\n"
                                 "Fatal errors were found in the layout file that\r\n"
                                 "TolvarGUI cannot fix on its own. Use a text editor\r\n"
                                 "to correct these problems.\r\n"
                                 "TolvarGUI cannot be used to fix these errors.\r\n"
                                 "Refer to the layout file format for more information."),
                  kIconError, CommentStyle().Bold().TreeLines().Separator());
    m_host.ShowLog();
    return false;
  }
  // Header and entries are read from the same text that passed the check.
  ReadHeader(text);
  ReadEntries(layout.entries);
  if (!CheckDirectoryDefinitions()) {
    // Reset clears m_parseError too, so it is saved and put back after the failed load is emptied.
    const int parseError = m_parseError;
    Reset();
    m_parseError = parseError;
    return false;
  }
  // The file name is set only on success, so LayoutIsSet stays false after any failure.
  m_filename = file;
  m_log.Comment(QStringLiteral("OK"), kIconTreeEnd);
  return true;
}

// The header lines are kept as one CR LF joined string. The facts stay as raw layout bytes.
void LayoutFile::ReadHeader(std::string_view text) {
  layoutfile::Header header = layoutfile::ReadHeader(layoutfile::SplitLines(text));
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(header.lines.size()));
  for (const std::string& line : header.lines)
    lines << FromLayoutBytes(line);
  m_fileLayout = lines.join(QStringLiteral("\r\n"));
  m_facts = std::move(header.facts);
}

void LayoutFile::ReadEntries(const std::vector<layoutfile::Entry>& entries) {
  m_entries.reserve(entries.size());
  m_files.reserve(entries.size());
  // Sectors are gathered only to work out the layer flags and are dropped when this returns.
  std::vector<int64_t> sectors;
  sectors.reserve(entries.size());
  for (const layoutfile::Entry& entry : entries) {
    m_entries.push_back({FromLayoutBytes(entry.path), entry.bytes, QChar::fromLatin1(entry.kind)});
    m_discSize += entry.bytes;
    Index(TotalCount());
    sectors.push_back(entry.sector);
  }
  const layoutfile::LayerFacts layers = layoutfile::DesktopLayerFacts(sectors);
  m_dualLayer = layers.dualLayer;
  m_noSector = layers.noSector;
  m_outOfOrder = layers.outOfOrder;
  // layer1Index counts from 0 while entries count from 1: index 0 becomes 1, and no layer 1 start
  // becomes 0.
  m_layer1Start = layers.layer1Index ? static_cast<qint32>(*layers.layer1Index) + 1 : 0;
  // This snapshot is what ResetAddedFiles restores to.
  m_loadedCount = TotalCount();
  m_loadedFiles = FileCount();
  m_loadedFolders = FolderCount();
  m_loadedDiscSize = m_discSize;
}

bool LayoutFile::CheckDirectoryDefinitions() {
  // Folders are checked first. When they fail, files are not checked, so only one summary is
  // logged.
  return CheckParents(m_folderList, true) && CheckParents(m_fileList, false);
}

// The lookup is done only when the parent differs from the previous entry's parent. Consecutive
// entries under one missing parent are counted on the previous result. For example, A\x, A\y and
// A\z with no A count 3 but show one line.
bool LayoutFile::CheckParents(const std::vector<qint32>& list, bool folders) {
  const QString forValue =
      folders ? QStringLiteral(",#,# FOR FOLDER ") : QStringLiteral(",#,# FOR FILE ");
  QStringList shown;
  int missing = 0;
  QString previous;
  bool previousMissing = false;
  bool cut = false;
  for (qint32 i : list) {
    const QString& path = m_entries[static_cast<size_t>(i - 1)].path;
    QString parent = ParentPath(path);
    // previous is null before the first entry, so the first entry is always looked up.
    if (!previous.isNull() && parent == previous) {
      missing += previousMissing ? 1 : 0;
      continue;
    }
    previousMissing = !FolderExistsLayout(parent);
    if (previousMissing) {
      ++missing;
      // Files under a folder already shown count but take no line.
      if (shown.size() < kMaxMissingShown)
        shown << QStringLiteral("MISSING> D,") + parent + forValue + path;
      else
        cut = true;
    }
    previous = std::move(parent);
  }
  if (missing == 0)
    return true;
  // The queued MISSING lines appear before the cut notice and the summary.
  m_log.CommentQueue(shown, kIconTreeBranch);
  if (cut)
    m_log.Comment(QStringLiteral("Too many errors found, returning first 50."), kIconTreeBranch);
  const QString count = QString::number(missing);
  // The summary picks singular or plural from missing: 1 gives " directory", 2 gives "
  // directories".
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
  // The log is shown before returning false.
  m_host.ShowLog();
  return false;
}

}  // namespace tolvar
