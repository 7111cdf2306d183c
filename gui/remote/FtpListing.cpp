// SPDX-License-Identifier: MIT
#include "gui/remote/FtpListing.h"

#include <QRegularExpression>

#include "gui/remote/ConsoleName.h"

namespace tolvar::remote {
namespace {

// type+permissions, links, owner and group (either may be missing), size,
// month, day, year or time, name.
const QRegularExpression& UnixLine() {
  // Groups: 1 type, 2 size, 3 month, 4 day, 5 time or year, 6 name. The lazy {0,2}? tries fewer
  // owner and group fields first, so the size is the first number after which the rest of the line
  // still fits.
  static const QRegularExpression re(
      QStringLiteral(R"(^([-dDlLbcps])[-rwxsStTlL]{9}\S*\s+\d+\s+(?:\S+\s+){0,2}?(\d+)\s+)"
                     R"(([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
  return re;
}

// The entry of one line, or false when the line is not one.
bool ReadEntry(const QString& line, FtpListingEntry* entry) {
  // Checked before matching, so an overlong line costs no regular-expression work; the caller
  // keeps it as unrecognised.
  if (line.size() > FtpListingLimits::kMaxLineCharacters)
    return false;
  const QRegularExpressionMatch m = UnixLine().match(line);
  if (!m.hasMatch())
    return false;
  bool fits = false;
  // A size beyond 64 bits fails the conversion, and the whole line becomes unrecognised.
  entry->size = m.captured(2).toLongLong(&fits);
  if (!fits)
    return false;
  entry->type = m.captured(1).toUpper();
  entry->date = m.captured(3) + QLatin1Char(' ') + m.captured(4) + QLatin1Char(' ') + m.captured(5);
  entry->name = m.captured(6);
  entry->nameProblem = ConsoleNameProblem(entry->name);
  return true;
}

}  // namespace

FtpListing ParseListing(const QString& text) {
  FtpListing listing;
  bool recognised = false;
  bool any = false;
  // Trailing empty lines are not part of the listing.
  qsizetype stop = text.size();
  // Line ends at the very end are cut, so input of only line ends reads no line and stays kEmpty.
  while (stop > 0 && (text[stop - 1] == QLatin1Char('\n') || text[stop - 1] == QLatin1Char('\r')))
    --stop;
  for (qsizetype start = 0; start < stop;) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0 || end > stop)
      end = stop;
    qsizetype length = end - start;
    if (length > 0 && text[start + length - 1] == QLatin1Char('\r'))
      --length;
    const QString line = text.mid(start, length);
    start = end + 1;
    // raw gets CR LF between lines and none after the last; empty inner lines stay in raw but are
    // not parsed.
    if (any)
      listing.raw += QStringLiteral("\r\n");
    listing.raw += line;
    any = true;
    if (line.isEmpty())
      continue;
    // A "total" line counts as recognised, so a listing of just "total 0" is kUnix with no
    // entries.
    if (line.startsWith(QLatin1String("total "))) {
      recognised = true;
      continue;
    }
    FtpListingEntry entry;
    if (ReadEntry(line, &entry)) {
      recognised = true;
      listing.entries.append(std::move(entry));
    } else {
      listing.unrecognised.append(line);
    }
  }
  if (!any)
    return listing;
  listing.format = recognised ? FtpListing::kUnix : FtpListing::kUnrecognised;
  return listing;
}

}  // namespace tolvar::remote
