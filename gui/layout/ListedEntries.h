// SPDX-License-Identifier: MIT
#pragma once
// The entries a custom script or an ACL file names, collected from the
// loaded layout for the editor hand-over, with every problem logged and
// counted.
#include <QString>

#include <unordered_set>
#include <vector>

namespace tolvar {

class LayoutFile;
class LogModel;

class ListedEntries {
 public:
  ListedEntries(const LayoutFile& layout, LogModel& log) : m_layout(layout), m_log(log) {}

  // A path of the layout: a directory brings itself and everything below
  // it; a file already listed is error 23; a path the layout lacks is
  // logged as missing. `line` follows an error in the log.
  void Add(const QString& path, const QString& line);
  // Logs catalogue error n followed by `line`, and counts it.
  void Error(int n, const QString& line);

  const std::vector<qint32>& List() const { return m_list; }
  int Errors() const { return m_errors; }
  int Missing() const { return m_missing; }

  // The closing lines: "Some errors were found in the <kind>." with the
  // expected format, and the missing-files note.
  void LogSummary(const QString& kind, const QString& expectedFormat) const;
  // With nothing listed: the closing words for a list that came out empty
  // (nothing when entries were only missing).
  void LogNothingListed(const QString& kind) const;

 private:
  const LayoutFile& m_layout;
  LogModel& m_log;
  std::vector<qint32> m_list;
  std::unordered_set<qint32> m_listed;
  int m_errors = 0;
  int m_missing = 0;
};

}  // namespace tolvar
