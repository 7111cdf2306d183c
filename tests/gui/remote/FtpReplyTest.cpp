// Reply framing and listing parsing, fed with bytes as servers send them.
#include <gtest/gtest.h>

#include "gui/remote/FtpListing.h"
#include "gui/remote/FtpReply.h"

namespace tolvar::remote {
namespace {

TEST(FtpReplyReader, FramesSingleAndMultiLineRepliesAcrossChunks) {
  FtpReplyReader reader;
  // A multi-line reply whose inner lines look like codes of other replies,
  // split mid-line, followed by a single-line one in the same chunk.
  EXPECT_TRUE(reader.Feed("211-Features:\r\n 250 inner\r\n200-not the end\r").empty());
  std::vector<FtpReply> replies = reader.Feed("\n211 End\r\n226 Done\r\n");
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].code, 211);
  EXPECT_EQ(replies[0].Text(), "211-Features:\r\n 250 inner\r\n200-not the end\r\n211 End");
  EXPECT_EQ(replies[1].code, 226);
  EXPECT_EQ(replies[1].Text(), "226 Done");
}

TEST(FtpReplyReader, AcceptsBareLineFeedsAndDecodesWindows1252) {
  FtpReplyReader reader;
  const std::vector<FtpReply> replies = reader.Feed("150 Caf\xe9 \x80\n");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].IsPreliminary());
  EXPECT_EQ(replies[0].Text(), QString::fromUtf8("150 Café €"));
}

TEST(FtpListingParse, ReadsUnixLinesOfTheDashboards) {
  const FtpListing listing = ParseListing(
      QStringLiteral("total 3\r\n"
                     "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 Demo Game\r\n"
                     "-rw-r--r--   1 root  root  4294967296 Mar  9  2004 big.iso\r\n"
                     "-rw-r--r-- 1 1000 1000 12 Dec 31 2003 numeric owner.txt\n"
                     "dr-xr-xr-x 1 0 C:\r\n"));
  // The last line has no date: it alone is unrecognised, the others are read.
  EXPECT_EQ(listing.format, FtpListing::kUnix);
  EXPECT_EQ(listing.entries.size(), 3);
  EXPECT_EQ(listing.unrecognised, QStringList{"dr-xr-xr-x 1 0 C:"});

  const FtpListing good = ParseListing(
      QStringLiteral("total 3\r\n"
                     "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 Demo Game\r\n"
                     "-rw-r--r--   1 root  root  4294967296 Mar  9  2004 big.iso\r\n"
                     "-rw-r--r-- 1 1000 1000 12 Dec 31 2003 numeric owner.txt\n"));
  ASSERT_EQ(good.format, FtpListing::kUnix);
  ASSERT_EQ(good.entries.size(), 3);
  EXPECT_EQ(good.entries[0].name, "Demo Game");
  EXPECT_EQ(good.entries[0].type, "D");
  EXPECT_EQ(good.entries[0].date, "Jan 02 23:30");
  EXPECT_EQ(good.entries[1].size, 4294967296LL);
  EXPECT_EQ(good.entries[1].type, "-");
  EXPECT_EQ(good.entries[1].date, "Mar 9 2004");
  EXPECT_EQ(good.entries[2].name, "numeric owner.txt");
  EXPECT_EQ(good.entries[2].size, 12);
  EXPECT_EQ(good.raw.count(QStringLiteral("\r\n")), 3);
}

TEST(FtpListingParse, EmptyAndDosListings) {
  EXPECT_EQ(ParseListing(QString()).format, FtpListing::kEmpty);
  const FtpListing dos =
      ParseListing(QStringLiteral("01-02-04  11:30PM       <DIR>          Games\r\n"));
  EXPECT_EQ(dos.format, FtpListing::kUnrecognised);
  EXPECT_EQ(dos.raw, "01-02-04  11:30PM       <DIR>          Games");
}

}  // namespace
}  // namespace tolvar::remote
