// SPDX-License-Identifier: MIT
// Reply framing and listing parsing, fed with bytes as servers send them.
#include <gtest/gtest.h>

#include <limits>

#include "gui/remote/FtpListing.h"
#include "gui/remote/FtpReply.h"

namespace tolvar::remote {
namespace {

// The first chunk ends on a lone CR, so the reader must hold that partial line. The lines " 250
// inner" (leading space) and "200-not the end" (another code) do not close the 211 reply; it stays
// open until a line starting "211 ".
TEST(FtpReplyReader, FramesSingleAndMultiLineRepliesAcrossChunks) {
  FtpReplyReader reader;
  // A multi-line reply whose inner lines look like codes of other replies,
  // split mid-line, followed by a single-line one in the same chunk.
  EXPECT_TRUE(reader.Feed("211-Features:\r\n 250 inner\r\n200-not the end\r").empty());
  // The leading LF completes the held "200-not the end\r" line. Both replies finished by this
  // chunk come back from one Feed, in the order they were sent.
  std::vector<FtpReply> replies = reader.Feed("\n211 End\r\n226 Done\r\n");
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].code, 211);
  // Text keeps the CR LF between the lines of a multi-line reply but drops the end of its last
  // line.
  EXPECT_EQ(replies[0].Text(), "211-Features:\r\n 250 inner\r\n200-not the end\r\n211 End");
  EXPECT_EQ(replies[1].code, 226);
  EXPECT_EQ(replies[1].Text(), "226 Done");
}

TEST(FtpReplyReader, AcceptsBareLineFeedsAndDecodesWindows1252) {
  FtpReplyReader reader;
  // The bytes \xe9 and \x80 are not valid UTF-8, and the expected text shows them read as
  // Windows-1252. The bare LF ends the line just as CR LF would.
  const std::vector<FtpReply> replies = reader.Feed("150 Caf\xe9 \x80\n");
  ASSERT_EQ(replies.size(), 1u);
  // 150 is a 1xx code, the preliminary kind of FTP reply.
  EXPECT_TRUE(replies[0].IsPreliminary());
  EXPECT_EQ(replies[0].Text(), QString::fromUtf8("150 Café €"));
}

// Each case is fed in 1400-byte pieces, as a network delivers it; the
// reader must frame what fits and stop, for good, at what does not.
TEST(FtpReplyReader, LimitsOnLinesAndReplies) {
  using namespace FtpReplyLimits;
  // The 4 bytes of "220 " plus kMaxLineBytes - 4 make a line of exactly kMaxLineBytes before its
  // CR LF. The "longer line" case adds one 'a' and passes the limit.
  const QByteArray longest(kMaxLineBytes - 4, 'a');
  // Each such line is 4 + 1994 + 2 = 2000 bytes. So kMaxReplyBytes / 2000 + 1 of them always
  // exceed kMaxReplyBytes, whatever its value.
  const QByteArray line2000 = "220-" + QByteArray(1994, 'x') + "\r\n";
  // In "most lines", the opening line, kMaxLines - 2 bare LFs and the closing line make exactly
  // kMaxLines lines; "more lines" has one more. The 40 MiB case never sends an LF, so the limit
  // must trip while the line is still open.
  const struct {
    const char* name;
    QByteArray bytes;
    size_t replies;  // framed before the end or the fault
    bool fault;
  } cases[] = {
      {"longest line", "220 " + longest + "\r\n", 1, false},
      {"longer line", "220 " + longest + "a\r\n", 0, true},
      {"line without end", "220 " + QByteArray(40 * 1024 * 1024, 'a'), 0, true},
      {"most lines", "220-a\r\n" + QByteArray("\n").repeated(kMaxLines - 2) + "220 z\r\n", 1,
       false},
      {"more lines", "220-a\r\n" + QByteArray("\n").repeated(kMaxLines - 1) + "220 z\r\n", 0, true},
      {"more bytes", "220-a\r\n" + line2000.repeated(kMaxReplyBytes / 2000 + 1), 0, true},
      {"many replies", QByteArray("200 ok\r\n").repeated(100000), 100000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each case, since a fault stops the reader until Reset.
    FtpReplyReader reader;
    size_t replies = 0;
    // Feeding stops at the first Problem, so for the 40 MiB case only the slices up to the fault
    // are made. The count includes every reply framed before it.
    for (qsizetype at = 0; at < c.bytes.size() && reader.Problem().isEmpty(); at += 1400)
      replies += reader.Feed(c.bytes.mid(at, 1400)).size();
    EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(!reader.Problem().isEmpty(), c.fault);
    if (c.fault) {
      EXPECT_TRUE(reader.Feed("200 more\r\n").empty());  // stays stopped
      // Reset clears the fault; the reader frames replies only after it.
      reader.Reset();
      EXPECT_EQ(reader.Feed("200 again\r\n").size(), 1u);
    }
  }
}

TEST(FtpListingParse, ReadsUnixLinesOfTheDashboards) {
  // The "total 3" header is passed over without being listed as unrecognised. Only the final line,
  // which lacks a date, ends up there.
  const FtpListing listing = ParseListing(
      QStringLiteral("total 3\r\n"
                     "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 Demo Game\r\n"
                     "-rw-r--r--   1 root  root  4294967296 Mar  9  2004 big.iso\r\n"
                     "-rw-r--r-- 1 1000 1000 12 Dec 31 2003 numeric owner.txt\n"
                     "dr-xr-xr-x 1 0 C:\r\n"));
  // The last line has no date: it alone is unrecognised, the others are read.
  EXPECT_EQ(listing.format, FtpListing::kUnix);
  EXPECT_EQ(listing.entries.size(), 3);
  // Unrecognised lines are kept without their line end.
  EXPECT_EQ(listing.unrecognised, QStringList{"dr-xr-xr-x 1 0 C:"});

  // The same listing without the dateless line, so each entry can be checked at a known index.
  const FtpListing good = ParseListing(
      QStringLiteral("total 3\r\n"
                     "drwxrwxrwx   1 xbox     xbox            0 Jan 02 23:30 Demo Game\r\n"
                     "-rw-r--r--   1 root  root  4294967296 Mar  9  2004 big.iso\r\n"
                     "-rw-r--r-- 1 1000 1000 12 Dec 31 2003 numeric owner.txt\n"));
  ASSERT_EQ(good.format, FtpListing::kUnix);
  ASSERT_EQ(good.entries.size(), 3);
  EXPECT_EQ(good.entries[0].name, "Demo Game");
  // A directory's 'd' becomes type "D", while a file keeps its first permission character "-".
  EXPECT_EQ(good.entries[0].type, "D");
  EXPECT_EQ(good.entries[0].date, "Jan 02 23:30");
  // 4294967296 is 2^32, so the size must be held in 64 bits.
  EXPECT_EQ(good.entries[1].size, 4294967296LL);
  EXPECT_EQ(good.entries[1].type, "-");
  // Runs of spaces inside the date collapse to one: "Mar  9  2004" becomes "Mar 9 2004".
  EXPECT_EQ(good.entries[1].date, "Mar 9 2004");
  // Names may contain spaces, and owner and group may be numbers.
  EXPECT_EQ(good.entries[2].name, "numeric owner.txt");
  EXPECT_EQ(good.entries[2].size, 12);
  EXPECT_EQ(good.raw.count(QStringLiteral("\r\n")), 3);
}

TEST(FtpListingParse, UnsafeNamesAreMarkedAndSizesThatDoNotFitAreNotEntries) {
  // 9223372036854775807 is the largest qint64 and is read as is. One more does not fit, and -1 is
  // negative. Both of those lines become unrecognised, not entries with some other size.
  const FtpListing listing = ParseListing(
      QStringLiteral("-rw-r--r-- 1 x x 9223372036854775807 Jan 02 2004 largest.bin\r\n"
                     "-rw-r--r-- 1 x x 9223372036854775808 Jan 02 2004 too-large.bin\r\n"
                     "-rw-r--r-- 1 x x -1 Jan 02 2004 negative.bin\r\n"
                     "drwxr-xr-x 1 x x 0 Jan 02 2004 ..\r\n"
                     "-rw-r--r-- 1 x x 3 Jan 02 2004 ../../etc/passwd\r\n"
                     "-rw-r--r-- 1 x x 3 Jan 02 2004 fine.txt\r\n"));
  EXPECT_EQ(listing.format, FtpListing::kUnix);
  ASSERT_EQ(listing.entries.size(), 4);
  EXPECT_EQ(listing.entries[0].size, std::numeric_limits<qint64>::max());
  EXPECT_TRUE(listing.entries[0].nameProblem.isEmpty());
  // ".." is still an entry, but its nameProblem is set so callers can refuse it.
  EXPECT_EQ(listing.entries[1].name, "..");
  EXPECT_FALSE(listing.entries[1].nameProblem.isEmpty());
  // A name that climbs out of the folder through path separators is marked the same way.
  EXPECT_FALSE(listing.entries[2].nameProblem.isEmpty());
  EXPECT_TRUE(listing.entries[3].nameProblem.isEmpty());
  ASSERT_EQ(listing.unrecognised.size(), 2);
  EXPECT_TRUE(listing.unrecognised[0].endsWith(QLatin1String("too-large.bin")));
  EXPECT_TRUE(listing.unrecognised[1].endsWith(QLatin1String("negative.bin")));
}

TEST(FtpListingParse, EmptyAndDosListings) {
  // Empty input gets its own format, kEmpty, apart from text that cannot be read.
  EXPECT_EQ(ParseListing(QString()).format, FtpListing::kEmpty);
  const FtpListing dos =
      ParseListing(QStringLiteral("01-02-04  11:30PM       <DIR>          Games\r\n"));
  // DOS-style lines are not parsed. The listing is kUnrecognised, and raw still holds the text
  // without its line end.
  EXPECT_EQ(dos.format, FtpListing::kUnrecognised);
  EXPECT_EQ(dos.raw, "01-02-04  11:30PM       <DIR>          Games");
}

}  // namespace
}  // namespace tolvar::remote
