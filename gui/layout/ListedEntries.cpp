// SPDX-License-Identifier: MIT
#include "gui/layout/ListedEntries.h"

#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/LayoutFile.h"

namespace tolvar {
namespace {

// This is the catalogue number for a file that is listed twice.
constexpr int kDuplicateFile = 23;

}  // namespace

// Each call is counted, so LogSummary knows to print the expected format.
void ListedEntries::Error(int n, const QString& line) {
  ++m_errors;
  m_log.Comment(ErrorText(n) + QStringLiteral("\r\n") + line, kIconError,
                CommentStyle().Bold().TreeLines());
}

// A path the layout lacks is counted as missing, not as an error, so LogNothingListed stays quiet
// for it.
void ListedEntries::Add(const QString& path, const QString& line) {
  qint32 index = 0;
  if (!m_layout.FileInLayout(path, index)) {
    ++m_missing;
    m_log.Comment(
        QStringLiteral("MISSING> ") + path + QStringLiteral("\r\nFile Not Found In Layout"),
        kIconCancelled, CommentStyle().TreeLines());
    return;
  }
  if (m_layout.GetType(index) == u'D') {
    // The directory's entries are gathered into m_list, and the whole list is then marked as
    // listed. A later line naming a file inside that directory is therefore reported as a
    // duplicate.
    m_layout.GetAllSubFiles(index, m_list, true, true);
    m_listed.insert(m_list.begin(), m_list.end());
    return;
  }
  // When insert's second value is false, the index was already listed: error 23 is logged and the
  // index is not added twice.
  if (!m_listed.insert(index).second) {
    Error(kDuplicateFile, line);
    return;
  }
  m_list.push_back(index);
}

void ListedEntries::LogSummary(const QString& kind, const QString& expectedFormat) const {
  if (m_errors > 0) {
    m_log.Comment(QStringLiteral("Some errors were found in the ") + kind +
                      QStringLiteral(".\r\n") + expectedFormat,
                  kIconInformation, CommentStyle().TreeLines());
  }
  if (m_missing > 0) {
    m_log.Comment(QStringLiteral("Some of the files listed in the ") + kind +
                      QStringLiteral("\r\nwere not found in the layout file."),
                  kIconInformation, CommentStyle().TreeLines());
  }
}

// When entries were missing, the missing-files note already explains the empty list, so nothing
// more is logged.
void ListedEntries::LogNothingListed(const QString& kind) const {
  if (m_missing > 0)
    return;
  if (m_errors > 0)
    m_log.Comment(QStringLiteral("No commands left to process."), kIconTreeEnd);
  else
    m_log.Comment(QStringLiteral("No commands were found in the ") + kind + QStringLiteral("."),
                  kIconTreeEnd);
}

}  // namespace tolvar
