// SPDX-License-Identifier: MIT
#include "gui/remote/FtpFormat.h"

#include <QStringList>

#include "gui/remote/Dashboard.h"

namespace tolvar::remote {
namespace {

// Matches the first three letters, ignoring case, so "Sep" and "September" both give 9; shorter or
// unknown names give 0, which FormatListingDate treats as unreadable.
int MonthNumber(const QString& name) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  const QString lower = name.toLower();
  for (int i = 0; i < 12; ++i) {
    if (lower.size() >= 3 && QLatin1String(kMonths[i]) == lower.left(3))
      return i + 1;
  }
  return 0;
}

// Wall-clock arithmetic without the local zone's transitions getting in.
QDateTime Naive(const QDate& date, const QTime& time) {
  return QDateTime(date, time, Qt::UTC);
}

// Minutes west of UTC, the negated local offset, taken at the first call and kept for the rest of
// the process.
int StartupBias() {
  static const int bias = -QDateTime::currentDateTime().offsetFromUtc() / 60;
  return bias;
}

}  // namespace

ListingClock SystemListingClock() {
  return {QDateTime::currentDateTime(), StartupBias()};
}

ListingDate FormatListingDate(const QString& text, quint16 dashboard, const ListingClock& clock,
                              const QLocale& locale) {
  const ListingDate unreadable{QStringLiteral(" "), QDateTime()};
  const QStringList parts = text.simplified().split(QLatin1Char(' '));
  if (parts.size() < 3)
    return unreadable;
  bool dayOk = false;
  const int month = MonthNumber(parts[0]);
  const int day = parts[1].toInt(&dayOk);
  // The third field is a time, which means the current year, or a year, in which case the time
  // stays at noon.
  int year = clock.now.date().year();
  QTime time(12, 0);
  if (parts[2].contains(QLatin1Char(':'))) {
    time = QTime::fromString(parts[2], QStringLiteral("H:mm"));
  } else {
    bool yearOk = false;
    year = parts[2].toInt(&yearOk);
    if (!yearOk)
      return unreadable;
  }
  const QDate date(year, month, day);
  if (month == 0 || !dayOk || !date.isValid() || !time.isValid())
    return unreadable;

  QDateTime value = Naive(date, time);
  // Shifted by the startup bias: with a bias of -60, as in a zone one hour ahead of UTC, 10:00
  // becomes 11:00.
  if (dashboard == Dashboard::kAvalaunch)
    value = value.addSecs(-60LL * clock.biasMinutes);
  // Any result after now is taken to be a year earlier, such as a December entry without a year
  // read in January.
  if (value > Naive(clock.now.date(), clock.now.time()))
    value = value.addYears(-1);

  const int hour = value.time().hour();
  // 12-hour clock: hour 0 shows as 12 AM and hour 12 as 12 PM, with minutes padded to two digits.
  const QString clockText = QStringLiteral("%1:%2 %3")
                                .arg(hour % 12 == 0 ? 12 : hour % 12)
                                .arg(value.time().minute(), 2, 10, QLatin1Char('0'))
                                .arg(hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
  return {locale.toString(value.date(), QLocale::ShortFormat) + QLatin1Char(' ') + clockText,
          QDateTime(value.date(), value.time())};
}

// Binary units: 1536 bytes gives "1.50 KB", while 1023 shows as a whole number of Bytes.
QString FormatSize(qint64 bytes, const QLocale& locale) {
  constexpr double kKilo = 1024.0;
  if (bytes < 1024)
    return locale.toString(bytes) + QStringLiteral(" Bytes");
  if (bytes < 1024 * 1024)
    return locale.toString(bytes / kKilo, 'f', 2) + QStringLiteral(" KB");
  if (bytes < 1024LL * 1024 * 1024) {
    return locale.toString(bytes / (kKilo * kKilo), 'f', 2) + QStringLiteral(" MB");
  }
  return locale.toString(bytes / (kKilo * kKilo * kKilo), 'f', 2) + QStringLiteral(" GB");
}

}  // namespace tolvar::remote
