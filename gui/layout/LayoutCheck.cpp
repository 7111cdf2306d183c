#include "gui/layout/LayoutCheck.h"

#include <QStringView>

#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"

namespace tolvar {
namespace {

enum LayoutError : int {
  kBadFileName = 14,
  kNoFileSize = 18,
  kNoSector = 19,
  kUnrecognizedLine = 20,
  kUnrecognizedCommand = 21,
  kBadArguments = 22,
  kNoFolders = 33,
};

constexpr int kMaxReported = 25;

QString Shown(const QString& line) {
  if (line.isEmpty())
    return QStringLiteral("<BLANK LINE>");
  if (line.trimmed().isEmpty())
    return QStringLiteral("<WHITE SPACE>");
  return line;
}

// The errors of one line, in the order they are reported.
std::vector<int> LineErrors(const QString& line, int& folders) {
  if (line.startsWith(u'#'))
    return {};
  if (!line.startsWith(u'D') && !line.startsWith(u'F'))
    return {kUnrecognizedLine};
  const QList<QStringView> fields = QStringView(line).split(u',');
  if (fields.size() != 4)
    return {kBadArguments};
  std::vector<int> errors;
  if (fields[0] == u"D")
    ++folders;
  else if (fields[0] != u"F")
    errors.push_back(kUnrecognizedCommand);
  if (!fields[1].startsWith(u'\\'))
    errors.push_back(kBadFileName);
  if (fields[2].isEmpty())
    errors.push_back(kNoFileSize);
  if (fields[3].isEmpty())
    errors.push_back(kNoSector);
  return errors;
}

}  // namespace

int CheckLayoutLines(const QStringList& lines, LogModel& log) {
  int errors = 0;
  int folders = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    for (int n : LineErrors(lines[i], folders)) {
      if (++errors > kMaxReported) {
        log.Comment(QStringLiteral("Too many errors found, returning first 25."), kIconTreeEnd);
        return errors;
      }
      log.Comment(ErrorText(n) + QStringLiteral("\r\nLINE:") + QString::number(i + 1) +
                      QStringLiteral("> ") + Shown(lines[i]),
                  kIconError, CommentStyle().Bold().TreeLines().Separator());
    }
  }
  if (folders == 0) {
    ++errors;
    log.Comment(ErrorText(kNoFolders), kIconError, CommentStyle().Bold().TreeLines().Separator());
  }
  return errors;
}

}  // namespace tolvar
