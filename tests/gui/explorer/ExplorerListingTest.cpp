// SPDX-License-Identifier: MIT
// The explorer's reading of root listings (drives, free space, disc title)
// and the progress text of a transfer.
#include <gtest/gtest.h>

#include "gui/explorer/ExplorerListing.h"
#include "gui/remote/FtpListing.h"

namespace tolvar::explorer {
namespace {

// Joins the drive letters in listing order, so one string shows both which drives remain and their
// order.
QString Letters(const QVector<RootDrive>& drives) {
  QString letters;
  for (const RootDrive& d : drives)
    letters += d.letter;
  return letters;
}

TEST(RootDrivesTest, NamesFilterAndFacts) {
  const QString raw = QStringLiteral(
      "drwxrwxrwx   1 xbox     xbox            0 Jan 02  2004 c: Free: 100 MB\r\n"
      "dr-xr-xr-x   1 xbox     xbox            0 Jan 02  2004 D: Title: Demo  Game \r\n"
      "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 F\r\n"
      "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 Q:\r\n"
      "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 FF\r\n"
      "drwxrwxrwx 1 xbox xbox 0 Jan\r\n"
      "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 X:\r\n"
      "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 c:\r\n");
  DriveFacts facts;
  // Of the eight lines, Q:, FF, the short line and the second c: give no drive, which leaves C, D,
  // F and X. Letters are upper-cased, while each key keeps the listed name, as in /c: and /F.
  const QVector<RootDrive> drives = DrivesFromRootListing(raw, true, false, &facts);
  EXPECT_EQ(Letters(drives), QStringLiteral("CDFX"));
  EXPECT_EQ(drives[0].key, QStringLiteral("/c:"));
  EXPECT_EQ(drives[2].key, QStringLiteral("/F"));
  // "Free: 100 MB" on c: is read as 100 × 1048576 = 104857600 bytes. A drive with no free-space
  // note gives -1.
  EXPECT_EQ(facts.FreeSpace(QLatin1Char('C')), 100 * 1048576LL);
  EXPECT_EQ(facts.FreeSpace(QLatin1Char('F')), -1);
  // The title after "Title:" loses its leading space, and its double inner space becomes one; the
  // trailing space is kept.
  EXPECT_EQ(facts.discTitle, QStringLiteral("Demo Game "));

  // With the third flag set, only C and F remain of the four. A null facts pointer is accepted.
  EXPECT_EQ(Letters(DrivesFromRootListing(raw, true, true, nullptr)), QStringLiteral("CF"));

  DriveFacts empty;
  // A title of "DVD:" leaves the disc title empty.
  DrivesFromRootListing(QStringLiteral("dr-xr-xr-x 1 xbox xbox 0 Jan 02 2004 D: Title: DVD: \r\n"),
                        true, false, &empty);
  EXPECT_TRUE(empty.discTitle.isEmpty());
  DriveFacts other;
  // With the second flag false, free space isn't read, so C reports -1.
  DrivesFromRootListing(raw, false, false, &other);
  EXPECT_EQ(other.FreeSpace(QLatin1Char('C')), -1);
}

TEST(FolderContentsTest, RefusedNamesNeverBecomeEntries) {
  const remote::FtpListing listing = remote::ParseListing(
      QStringLiteral("drwxrwxrwx 1 xbox xbox 0 Jan 02 2004 .\r\n"
                     "drwxrwxrwx 1 xbox xbox 0 Jan 02 2004 Saves\r\n"
                     "-rw-rw-rw- 1 xbox xbox 10 Jan 02 2004 ..\\..\\evil.lyt\r\n"
                     "-rw-rw-rw- 1 xbox xbox 20 Jan 02 2004 game.XBE\r\n"));
  // "." is dropped. The name with backslashes is refused but kept with its shown name, and only
  // game.XBE's 20 bytes count toward the total.
  const FolderContents contents = SplitListing(listing);
  ASSERT_EQ(contents.folders.size(), 1);
  ASSERT_EQ(contents.files.size(), 1);
  ASSERT_EQ(contents.refused.size(), 1);
  EXPECT_EQ(contents.refused[0].shownName, QStringLiteral("..\\..\\evil.lyt"));
  EXPECT_EQ(contents.totalFileBytes, 20);
  // Icons go by extension regardless of case, and a control character in a name is shown as '?'.
  EXPECT_EQ(FileIcon(QStringLiteral("game.XBE")), ExplorerIcon::kXbox);
  EXPECT_EQ(FileIcon(QStringLiteral("a.LYT")), ExplorerIcon::kLayout);
  EXPECT_EQ(FileIcon(QStringLiteral("a.txt")), ExplorerIcon::kFile);
  EXPECT_EQ(VisibleName(QStringLiteral("a\x01z")), QStringLiteral("a?z"));
}

TEST(TransferProgressTest, StepsOfFiveAndUnknownSizes) {
  TransferProgress known;
  QStringList shown;
  QList<int> icons;
  // Out of a total of 100, the counts 3 and 13 are skipped because each is under 5 past the last
  // shown value. 100 is shown though it is only 1 past 99, because it is the total.
  for (const qint64 count : {0, 3, 5, 12, 13, 50, 99, 100}) {
    if (const auto s = known.Update(count, 100)) {
      shown << s->text;
      icons << s->icon;
    }
  }
  EXPECT_EQ(shown, QStringList({"0%", "5%", "12%", "50%", "99%", "100%"}));
  // The icon index rises with the percentage, from 0 at 5% to 8 at 99% and 100%.
  EXPECT_EQ(icons, QList<int>({0, 0, 1, 4, 8, 8}));

  TransferProgress empty;
  // A total of 0 still gives "0%".
  EXPECT_EQ(empty.Update(0, 0)->text, QStringLiteral("0%"));

  TransferProgress unknown;
  // With a size of -1, the first count is reported, and then nothing more until the count reaches
  // kUnknownSizeStep.
  EXPECT_TRUE(unknown.Update(1, -1).has_value());
  EXPECT_FALSE(unknown.Update(TransferProgress::kUnknownSizeStep - 1, -1).has_value());
  EXPECT_TRUE(unknown.Update(TransferProgress::kUnknownSizeStep, -1).has_value());
}

}  // namespace
}  // namespace tolvar::explorer
