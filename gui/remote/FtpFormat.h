// SPDX-License-Identifier: MIT
#pragma once
// Display texts for listing entries: dates and byte counts. The clock, the
// time-zone bias and the locale are parameters so results can be checked.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tolvar::remote {

struct ListingClock {
  QDateTime now;        // the present moment, local wall time
  int biasMinutes = 0;  // universal time = local time + bias (-60 one hour ahead of UTC)
};

// The present moment and the time-zone bias in force when the program
// started (daylight saving included), as read once.
ListingClock SystemListingClock();

struct ListingDate {
  QString text;     // short date, space, "h:mm AM"; a single space when unreadable
  QDateTime value;  // local wall time; invalid when unreadable
};

// A listing's date text ("Jan 02 23:30" or "Jan 02 2004"): a time means the
// current year, a year means 12:00. Avalaunch dates are universal time and
// are moved to local time by the bias. A date after the present moment
// belongs to the year before.
ListingDate FormatListingDate(const QString& text, quint16 dashboard, const ListingClock& clock,
                              const QLocale& locale = QLocale::system());

// "1,023 Bytes", "1.00 KB", "1.00 MB", "1.00 GB", grouped as the locale does.
QString FormatSize(qint64 bytes, const QLocale& locale = QLocale::system());

}  // namespace tolvar::remote
