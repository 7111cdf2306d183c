// SPDX-License-Identifier: MIT
#pragma once
// A folder listing as the FTP object hands it out: the raw text, whether its
// lines were recognised, and the entries parsed from UNIX-style lines.
#include <QString>
#include <QStringList>
#include <QVector>

namespace tolvar::remote {

// Limits on one listing, far above any console folder while bounding what a
// broken or hostile server can make the client hold.
namespace FtpListingLimits {
// A console folder of a few thousand entries lists in a few hundred KiB.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
// Console folders hold a few thousand entries at most.
constexpr qint64 kMaxLines = 100000;
// A longer line cannot be an entry (its name would pass the name limit many
// times over); it is kept as an unrecognised line without parsing.
constexpr qsizetype kMaxLineCharacters = 16 * 1024;
}  // namespace FtpListingLimits

struct FtpListingEntry {
  QString name;
  QString type;     // "-" file, "D" folder, else the listing's own type letter
  qint64 size = 0;  // bytes
  QString date;     // "Jan 02 23:30" or "Jan 02 2004", as the server wrote it
  // Why the name may not become a local name or path step (ConsoleName.h);
  // empty when it may. Such entries stay in the listing so that a window
  // can show them as error rows, but must never be used as names.
  QString nameProblem;
};

struct FtpListing {
  // Values of `format`.
  static constexpr int kEmpty = 0;         // no lines at all
  static constexpr int kUnix = 1;          // UNIX-style lines (see `unrecognised`)
  static constexpr int kUnrecognised = 2;  // not one line was recognised

  QString raw;  // lines joined by CR LF
  int format = kEmpty;
  QVector<FtpListingEntry> entries;  // empty unless format is kUnix
  // Lines that are neither entries nor "total" lines (a size too large for
  // 64 bits included); with kUnix the entries are then not the whole folder.
  QStringList unrecognised;
};

// Parses listing text (lines ended by CR LF or LF). "total N" lines are
// skipped; a line that is not UNIX-style goes to `unrecognised` and the
// others are still read. Only when no line is recognised is the listing
// kUnrecognised.
FtpListing ParseListing(const QString& text);

}  // namespace tolvar::remote
