#pragma once
// A folder listing as the FTP object hands it out: the raw text, whether its
// lines were recognised, and the entries parsed from UNIX-style lines.
#include <QString>
#include <QVector>

namespace tolvar::remote {

struct FtpListingEntry {
  QString name;
  QString type;     // "-" file, "D" folder, else the listing's own type letter
  qint64 size = 0;  // bytes
  QString date;     // "Jan 02 23:30" or "Jan 02 2004", as the server wrote it
};

struct FtpListing {
  // Values of `format`.
  static constexpr int kEmpty = 0;         // no lines at all
  static constexpr int kUnix = 1;          // every line recognised
  static constexpr int kUnrecognised = 2;  // at least one line was not

  QString raw;  // lines joined by CR LF
  int format = kEmpty;
  QVector<FtpListingEntry> entries;  // empty unless format is kUnix
};

// Parses listing text (lines ended by CR LF or LF). "total N" lines are
// skipped; any other line that is not UNIX-style makes the whole listing
// unrecognised, so callers never act on half of a folder.
FtpListing ParseListing(const QString& text);

}  // namespace tolvar::remote
