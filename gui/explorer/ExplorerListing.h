// SPDX-License-Identifier: MIT
#pragma once
// What the Xbox explorer makes of the console's listings, without windows:
// the drives of the root listing with the free space and disc title
// Avalaunch adds to it, a folder's listing split into folders, files and
// names that may not be used, the list icons, and the progress text of a
// file transfer.
#include <QDateTime>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

namespace tolvar::remote {
struct FtpListing;
}

namespace tolvar::explorer {

// The console's drive letters, in the order the drive facts keep them.
inline constexpr char kDriveLetters[] = "CDEFGHIXYZ";
inline constexpr int kDriveCount = 10;
// Index of `letter` (any case) in kDriveLetters; -1 when it is no drive.
int DriveIndex(QChar letter);

// Icons of the tree and the list, by number.
namespace ExplorerIcon {
constexpr int kXbox = 1;  // the top node, and XBE files
constexpr int kDrive = 2;
constexpr int kDvdDrive = 3;
constexpr int kFolder = 4;
constexpr int kFile = 6;
constexpr int kLayout = 7;
constexpr int kError = 9;
}  // namespace ExplorerIcon

// Icon of a file row: ".lyt" layouts, ".xbe" programs, anything else.
int FileIcon(const QString& name);

// What Avalaunch's root listing says about each drive after
// FREEROOTSPACEENABLE.
struct DriveFacts {
  std::array<qint64, kDriveCount> freeSpace;  // bytes, -1 when not known
  QString discTitle;                          // ends in a space; empty without a disc
  DriveFacts() { freeSpace.fill(-1); }
  qint64 FreeSpace(QChar letter) const;
};

struct RootDrive {
  QChar letter;  // upper case
  QString key;   // "/" + the drive as the server lists it ("/C:" or "/C")
};

// The drives of a root listing's raw text, in listing order, each once. In
// folder mode D, X, Y and Z are left out. Under Avalaunch `facts` (when
// given) receives the free space and disc title the lines carry.
QVector<RootDrive> DrivesFromRootListing(const QString& raw, bool avalaunch, bool folderMode,
                                         DriveFacts* facts);

struct ListedFolder {
  QString name;
  QString date;  // as listed
};
struct ListedFile {
  QString name;
  qint64 size = 0;
  QString date;
};
// An entry whose name must not be used (ConsoleName rule): shown as an error
// row, never a node, a local name or a path step.
struct RefusedEntry {
  QString shownName;  // control characters made visible
  QString problem;
  bool folder = false;
};
struct FolderContents {
  QVector<ListedFolder> folders;  // "D" entries other than "." and ".."
  QVector<ListedFile> files;      // "-" entries
  QVector<RefusedEntry> refused;
  qint64 totalFileBytes = 0;
};
FolderContents SplitListing(const remote::FtpListing& listing);

// A name from the console made safe to show: control characters become "?".
QString VisibleName(const QString& name);
// The text of an error row for a refused entry.
QString RefusedEntryText(const RefusedEntry& entry);

// The progress panel of a file transfer: a percentage in steps of 5 while
// the size is known, the bytes so far every 2.5 MiB while it is not.
class TransferProgress {
 public:
  struct Shown {
    QString text;
    int icon = -1;  // 0 to 8 for a percentage, -1 for none
  };
  static constexpr qint64 kUnknownSizeStep = 2621440;

  // An under-way notice; a value when the panel should change.
  std::optional<Shown> Update(qint64 count, qint64 total);
  // The finished notice.
  static Shown Finished() { return {QStringLiteral("100%"), 8}; }

 private:
  qint64 m_step = 0;
};

}  // namespace tolvar::explorer
