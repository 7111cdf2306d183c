// SPDX-License-Identifier: MIT
#include "gui/explorer/ExplorerListing.h"

#include <QCoreApplication>
#include <QStringList>

#include "gui/remote/FtpFormat.h"
#include "gui/remote/FtpListing.h"

namespace tolvar::explorer {
namespace {

constexpr qint64 kMiB = 1048576;

// Runs of spaces become one, as the dashboards pad their columns.
QString SingleSpaced(QString text) {
  // Repeats until no double space is left: four spaces become two on the first pass and one on the
  // second.
  while (text.contains(QLatin1String("  ")))
    text.replace(QLatin1String("  "), QLatin1String(" "));
  return text;
}

void ReadDriveFacts(const QStringList& parts, DriveFacts& facts) {
  // Field 8 holds the drive name, and field 10 onward holds the free space or the disc label;
  // shorter lines are ignored.
  if (parts.size() < 12)
    return;
  const QString& name = parts[8];
  if (name.size() != 2 || name[1] != QLatin1Char(':'))
    return;
  const QChar letter = name[0].toUpper();
  if (letter == QLatin1Char('D')) {
    // When fields 10 and 11 join to "DVD:", the title is cleared. Otherwise, fields 10 up to the
    // second-last are joined, each followed by a space.
    if (parts[10] + parts[11] == QLatin1String("DVD:")) {
      facts.discTitle.clear();
      return;
    }
    QString title;
    for (qsizetype i = 10; i < parts.size() - 1; ++i)
      title += parts[i] + QLatin1Char(' ');
    facts.discTitle = title;
    return;
  }
  const int index = DriveIndex(letter);
  if (index < 0 || parts[11] != QLatin1String("MB"))
    return;
  bool ok = false;
  const qint64 megabytes = parts[10].toLongLong(&ok);
  // The cap keeps the product in range; for example, "1024 MB" stores 1073741824 bytes. Letters
  // outside the drive list, and sizes not given in MB, leave the facts as they were.
  if (ok && megabytes >= 0 && megabytes < (qint64(1) << 40))
    facts.freeSpace[size_t(index)] = megabytes * kMiB;
}

}  // namespace

int DriveIndex(QChar letter) {
  // Gives the letter's position in kDriveLetters, ignoring case, or -1 for any other letter.
  const char16_t upper = letter.toUpper().unicode();
  for (int i = 0; i < kDriveCount; ++i) {
    if (upper == char16_t(kDriveLetters[i]))
      return i;
  }
  return -1;
}

qint64 DriveFacts::FreeSpace(QChar letter) const {
  const int index = DriveIndex(letter);
  return index < 0 ? -1 : freeSpace[size_t(index)];
}

int FileIcon(const QString& name) {
  if (name.endsWith(QLatin1String(".lyt"), Qt::CaseInsensitive))
    return ExplorerIcon::kLayout;
  if (name.endsWith(QLatin1String(".xbe"), Qt::CaseInsensitive))
    return ExplorerIcon::kXbox;
  return ExplorerIcon::kFile;
}

QVector<RootDrive> DrivesFromRootListing(const QString& raw, bool avalaunch, bool folderMode,
                                         DriveFacts* facts) {
  QVector<RootDrive> drives;
  const QStringList lines = SingleSpaced(raw).split(QLatin1String("\r\n"));
  for (const QString& line : lines) {
    const QStringList parts = line.split(QLatin1Char(' '));
    if (avalaunch && facts)
      ReadDriveFacts(parts, *facts);
    if (parts.size() <= 8)
      continue;
    // Field 8 may be "C" or "C:", and anything else is not a drive. The path keeps field 8 as
    // listed, so "c:" gives letter C and path "/c:".
    const QString name = parts[8].toUpper();
    QChar letter;
    if (name.size() == 1)
      letter = name[0];
    else if (name.size() == 2 && name[1] == QLatin1Char(':'))
      letter = name[0];
    else
      continue;
    // In folder mode, drives D, X, Y and Z are left out.
    if (folderMode && QStringLiteral("DXYZ").contains(letter))
      continue;
    if (DriveIndex(letter) < 0)
      continue;
    // A letter listed twice keeps its first entry.
    const bool present = std::any_of(drives.cbegin(), drives.cend(),
                                     [letter](const RootDrive& d) { return d.letter == letter; });
    if (!present)
      drives.append({letter, QLatin1Char('/') + parts[8]});
  }
  return drives;
}

QString VisibleName(const QString& name) {
  QString shown = name;
  for (QChar& c : shown) {
    const char16_t u = c.unicode();
    // C0 controls, DEL and C1 controls show as "?".
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
      c = QLatin1Char('?');
  }
  return shown;
}

QString RefusedEntryText(const RefusedEntry& entry) {
  return QCoreApplication::translate("XboxExplorer", "Name refused: %1 (%2)")
      .arg(entry.shownName, entry.problem);
}

FolderContents SplitListing(const remote::FtpListing& listing) {
  FolderContents contents;
  for (const remote::FtpListingEntry& entry : listing.entries) {
    const bool folder = entry.type.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    const bool file = entry.type == QLatin1String("-");
    // The "." and ".." entries are dropped, as is any entry typed neither as a folder ("D" in
    // either case) nor as a file ("-").
    if (folder && (entry.name == QLatin1String(".") || entry.name == QLatin1String("..")))
      continue;
    if (!folder && !file)
      continue;
    // Names that the listing flagged go to the refused list in their visible form, not into the
    // folders or files.
    if (!entry.nameProblem.isEmpty()) {
      contents.refused.append({VisibleName(entry.name), entry.nameProblem, folder});
      continue;
    }
    if (folder) {
      contents.folders.append({entry.name, entry.date});
    } else {
      contents.files.append({entry.name, entry.size, entry.date});
      contents.totalFileBytes += entry.size;
    }
  }
  return contents;
}

std::optional<TransferProgress::Shown> TransferProgress::Update(qint64 count, qint64 total) {
  // A zero total shows 0% at once and resets the next threshold to 5%.
  if (total == 0) {
    m_step = 5;
    return Shown{QStringLiteral("0%"), 0};
  }
  if (total > 0) {
    const qint64 percent = count * 100 / total;
    if (percent < m_step || percent > 100)
      return std::nullopt;
    // A percentage is shown only on reaching the threshold, which then moves to the next multiple
    // of 5 above it, so 37% sets 40. The bar value is percent/12 capped at 8, so 37% gives 3 and
    // 100% gives 8.
    m_step = (percent / 5 + 1) * 5;
    return Shown{QString::number(percent) + QLatin1Char('%'),
                 int(std::min<qint64>(percent / 12, 8))};
  }
  // A negative total means the size is unknown: the byte count is shown every kUnknownSizeStep
  // bytes, with -1 for the bar.
  if (count < m_step)
    return std::nullopt;
  m_step += kUnknownSizeStep;
  return Shown{remote::FormatSize(count), -1};
}

}  // namespace tolvar::explorer
