#include "gui/remote/FtpListing.h"

#include <QRegularExpression>
#include <QStringList>

namespace tolvar::remote {
namespace {

// type+permissions, links, owner and group (either may be missing), size,
// month, day, year or time, name.
const QRegularExpression& UnixLine() {
  static const QRegularExpression re(
      QStringLiteral(R"(^([-dDlLbcps])[-rwxsStTlL]{9}\S*\s+\d+\s+(?:\S+\s+){0,2}?(\d+)\s+)"
                     R"(([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
  return re;
}

}  // namespace

FtpListing ParseListing(const QString& text) {
  FtpListing listing;
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  }
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  listing.raw = lines.join(QStringLiteral("\r\n"));
  if (lines.isEmpty())
    return listing;

  listing.format = FtpListing::kUnix;
  for (const QString& line : lines) {
    if (line.isEmpty() || line.startsWith(QLatin1String("total ")))
      continue;
    const QRegularExpressionMatch m = UnixLine().match(line);
    if (!m.hasMatch()) {
      listing.format = FtpListing::kUnrecognised;
      listing.entries.clear();
      return listing;
    }
    FtpListingEntry entry;
    entry.type = m.captured(1).toUpper();
    entry.size = m.captured(2).toLongLong();
    entry.date =
        m.captured(3) + QLatin1Char(' ') + m.captured(4) + QLatin1Char(' ') + m.captured(5);
    entry.name = m.captured(6);
    listing.entries.append(entry);
  }
  return listing;
}

}  // namespace tolvar::remote
