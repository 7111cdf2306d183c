// SPDX-License-Identifier: MIT
// The pure rules every console window shares: dashboards, path conversions,
// listing dates and sizes, and the message catalogue.
#include <gtest/gtest.h>

#include "tests/gui/support/QtPrinting.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpFormat.h"
#include "gui/remote/FtpPaths.h"

namespace tolvar::remote {
namespace {

// Only an exact first line is recognised. A different version number or different letter case
// gives kUnknown, and any text after the first CR LF is ignored.
TEST(DashboardRecognition, RecognisedByTheExactFirstSystemLine) {
  const struct {
    const char* reply;
    quint16 dashboard;
  } cases[] = {
      {"215 UNIX emulation by Avalaunch 0.47.5", Dashboard::kAvalaunch},
      {"215 UNIX emulation by Avalaunch 0.47.5\r\n215 more", Dashboard::kAvalaunch},
      {"215 UNIX emulated by UnleashX 0.36.0620A", Dashboard::kUnleashX},
      {"215 UNIX Type: L8", Dashboard::kEvolutionX},
      {"215 UNIX emulation by Avalaunch 0.48.0", Dashboard::kUnknown},  // another version
      {"215 unix type: l8", Dashboard::kUnknown},
      {"", Dashboard::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DashboardFromSystemReply(QString::fromLatin1(c.reply)), c.dashboard) << c.reply;
  }
  EXPECT_EQ(PresetPathFormat(Dashboard::kAvalaunch), PathFormat::kWithColon);
  EXPECT_EQ(PresetPathFormat(Dashboard::kUnleashX), PathFormat::kWithoutColon);
  EXPECT_EQ(PresetPathFormat(Dashboard::kEvolutionX), PathFormat::kWithoutColon);
  // An unknown dashboard has no preset path form.
  EXPECT_EQ(PresetPathFormat(Dashboard::kUnknown), PathFormat::kNotLearned);
  EXPECT_EQ(DashboardName(Dashboard::kUnleashX), "UnleashX");
  EXPECT_EQ(DashboardName(Dashboard::kUnknown), "Unknown");
}

// The trailing backslash is dropped. A drive root becomes "/C:" or "/C" with no slash after it,
// and converting back restores "C:\" while other paths stay without a trailing backslash.
TEST(FtpPaths, ConvertBetweenDriveLetterAndServerForms) {
  const struct {
    const char* path;
    quint16 format;
    const char* ftp;
    const char* back;  // ToXboxPath of the FTP form
  } cases[] = {
      {"F:\\Games\\", PathFormat::kWithColon, "/F:/Games", "F:\\Games"},
      {"F:\\Games\\", PathFormat::kWithoutColon, "/F/Games", "F:\\Games"},
      {"F:\\Games\\Demo", PathFormat::kWithColon, "/F:/Games/Demo", "F:\\Games\\Demo"},
      {"Z:\\content.txt", PathFormat::kWithoutColon, "/Z/content.txt", "Z:\\content.txt"},
      {"C:\\", PathFormat::kWithColon, "/C:", "C:\\"},
      {"C:\\", PathFormat::kWithoutColon, "/C", "C:\\"},
  };
  for (const auto& c : cases) {
    const QString ftp = ToFtpPath(QString::fromLatin1(c.path), c.format);
    EXPECT_EQ(ftp, c.ftp) << c.path;
    EXPECT_EQ(ToXboxPath(ftp), c.back) << c.ftp;
  }
  // kNotLearned leaves the drive-letter form and only drops the trailing backslash.
  EXPECT_EQ(ToFtpPath(QStringLiteral("F:\\Games\\"), PathFormat::kNotLearned), "F:\\Games");
  // WithSlash trims surrounding spaces and adds one slash, and never a second one.
  EXPECT_EQ(WithSlash(QStringLiteral(" /F:/Games ")), "/F:/Games/");
  EXPECT_EQ(WithSlash(QStringLiteral("/F:/Games/")), "/F:/Games/");
}

// The unit steps up at each multiple of 1024, and GB is the largest: 5 << 40 bytes shows as
// 5,120.00 GB. 1048575 bytes is 1023.999 KB, which rounds to "1,024.00 KB" and stays in KB because
// it is below 1048576.
TEST(FtpFormatSize, UnitsAndGrouping) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {
      {0, "0 Bytes"},           {1023, "1,023 Bytes"},      {1024, "1.00 KB"},
      {1048575, "1,024.00 KB"}, {1048576, "1.00 MB"},       {1073741823, "1,024.00 MB"},
      {1073741824, "1.00 GB"},  {5LL << 40, "5,120.00 GB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatSize(c.bytes, english), c.text) << c.bytes;
}

TEST(FtpListingDate, YearsTimesBiasAndFutureDates) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // A clock holds the present moment and a bias of -60. The test chooses these and checks them
  // only through the results below.
  const ListingClock newYear{QDateTime(QDate(2024, 1, 1), QTime(10, 0)), -60};
  const ListingClock summer{QDateTime(QDate(2024, 6, 1), QTime(10, 0)), -60};
  const struct {
    const char* text;
    quint16 dashboard;
    const ListingClock& clock;
    QDateTime value;
    const char* display;
  } cases[] = {
      // Avalaunch lists universal time: one hour ahead moves 23:30 past
      // midnight, and 3 January lies after 1 January, so the year before.
      {"Jan 02 23:30", Dashboard::kAvalaunch, newYear, QDateTime(QDate(2023, 1, 3), QTime(0, 30)),
       "1/3/23 12:30 AM"},
      {"Jan 02 23:30", Dashboard::kUnleashX, summer, QDateTime(QDate(2024, 1, 2), QTime(23, 30)),
       "1/2/24 11:30 PM"},
      {"Mar  9  2004", Dashboard::kEvolutionX, summer, QDateTime(QDate(2004, 3, 9), QTime(12, 0)),
       "3/9/04 12:00 PM"},
      {"Dec 31 2030", Dashboard::kUnknown, summer, QDateTime(QDate(2029, 12, 31), QTime(12, 0)),
       "12/31/29 12:00 PM"},
      {"Jun 01 9:05", Dashboard::kUnleashX, summer, QDateTime(QDate(2024, 6, 1), QTime(9, 5)),
       "6/1/24 9:05 AM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ListingDate date =
        FormatListingDate(QString::fromLatin1(c.text), c.dashboard, c.clock, english);
    EXPECT_EQ(date.value, c.value);
    EXPECT_EQ(date.text, c.display);
  }
  // In turn: an unknown month, a day February lacks, a missing field, a day that is not a number,
  // and a time out of range.
  for (const char* bad : {"Foo 01 2004", "Feb 30 2004", "Jan 02", "Jan xx 2004", "Jan 02 25:99"}) {
    const ListingDate date =
        FormatListingDate(QString::fromLatin1(bad), Dashboard::kUnleashX, summer, english);
    // A failed date shows as a single space, not an empty text, with an invalid value.
    EXPECT_EQ(date.text, " ") << bad;
    EXPECT_FALSE(date.value.isValid()) << bad;
  }
}

// '|' separates lines in the catalogue texts, and "||" leaves a blank line between them.
TEST(FtpErrorText, CatalogueTextsAndDetails) {
  const QString bullet = QString::fromUtf8("\u2022 ");
  // This number's text ignores the detail it is given.
  EXPECT_EQ(FtpErrorText(10054, QStringLiteral("ignored")),
            "FTP Connection Reset|This is usually caused by an invalid|login name or password.||"
            "Check the following:|" +
                bullet + "Xbox Login is correct|" + bullet + "Xbox Password is correct");
  EXPECT_EQ(FtpErrorText(11103, QString()),
            "FTP Cancelled|This is usually caused by cancelling|an FTP operation before it has "
            "had|a chance to complete.");
  // The detail is appended after the catalogue text, keeping its own leading "||".
  EXPECT_EQ(FtpErrorText(FtpFailure::kDirectoryNotFound, QStringLiteral("||F:\\Games")),
            "FTP Directory Not Found|Unable to locate the current working directory.|Be sure the "
            "path specified exists on the FTP server.||F:\\Games");
  EXPECT_EQ(FtpErrorText(FtpFailure::kListingFormatUnknown, QStringLiteral("||/F/Games")),
            "FTP Listing Format Unknown|Unable to retrieve current directory listing.|TolvarGUI "
            "was unable to parse the FTP listing|because the format was unknown.||/F/Games||"
            "Check the following:|" +
                bullet + "You are using a supported dashboard");
  // The CR LF inside the detail becomes '|'.
  EXPECT_EQ(FtpErrorText(FtpFailure::kBoostError, QStringLiteral("||[ERR_X]\r\nmore")),
            "FTP Boost Error|There was an error while initiating|server boost mode.||[ERR_X]|more");
  // An unknown number gives "FTP Error: [n]" followed by the detail's lines, with the trailing CR
  // LF dropped. With no detail (-5), only that heading remains.
  EXPECT_EQ(FtpErrorText(12345, QStringLiteral("Some failure\r\nsecond\r\n")),
            "FTP Error: [12345]|Some failure|second");
  EXPECT_EQ(FtpErrorText(-5, QString()), "FTP Error: [-5]");

  // showsDetail tells whether a number's text ends with the detail it was given.
  const struct {
    int number;
    const char* title;
    bool showsDetail;
  } titles[] = {
      {10057, "FTP Not Connected", false},
      {10060, "FTP Connection Timeout", false},
      {10061, "FTP Connection Refused", false},
      {FtpFailure::kUnknownDashboard, "Unknown Dashboard", false},
      {FtpFailure::kUnsupportedDashboard, "Unsupported Dashboard", false},
      {FtpFailure::kListingFailed, "FTP Listing Failed", true},
      {FtpFailure::kFileNotFound, "FTP File Not Found", true},
      {FtpFailure::kDirectoryTreeError, "FTP Directory Tree Error", true},
      {FtpFailure::kRetrieveError, "FTP Retrieve Error", true},
      {FtpFailure::kParsingError, "FTP Parsing Error", true},
  };
  for (const auto& t : titles) {
    const QString text = FtpErrorText(t.number, QStringLiteral("||detail"));
    EXPECT_EQ(text.section(QLatin1Char('|'), 0, 0), t.title);
    EXPECT_EQ(text.endsWith(QLatin1String("||detail")), t.showsDetail) << t.title;
  }
}

// The socket texts name only the usual cause of a failed log-in; after the
// log-in the cause seen goes beneath them. Texts that take the description
// already are left as they are.
TEST(FtpErrorText, TheCauseSeenGoesBeneathTheSocketTexts) {
  const QString seen = QStringLiteral("The server closed the connection.\r\n");
  for (const int number : {10054, 10057, 10060, 10061}) {
    SCOPED_TRACE(number);
    // The trailing CR LF of the cause is dropped, and the cause goes below the text after "||"
    // with a "Cause: " prefix.
    EXPECT_EQ(FtpErrorTextWithCause(number, seen),
              FtpErrorText(number, QString()) +
                  QStringLiteral("||Cause: The server closed the connection."));
    // A cause that is only blank adds nothing.
    EXPECT_EQ(FtpErrorTextWithCause(number, QStringLiteral(" ")), FtpErrorText(number, QString()));
  }
  // For these numbers, FtpErrorTextWithCause gives the same text as FtpErrorText with the same
  // detail.
  for (const int number : {11103, 550, FtpFailure::kRetrieveError}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(FtpErrorTextWithCause(number, QStringLiteral("||550 No such file.")),
              FtpErrorText(number, QStringLiteral("||550 No such file.")));
  }
}

TEST(SplitFtpMessage, TaskLineAndDetail) {
  // The first '|' section is the task. The rest is the detail, with each '|' turned into a line
  // feed.
  const FtpMessageParts parts = SplitFtpMessage(QStringLiteral("FTP Error|one||two"));
  EXPECT_EQ(parts.task, "FTP Error");
  EXPECT_EQ(parts.detail, "one\n\ntwo");
  const FtpMessageParts plain = SplitFtpMessage(QStringLiteral("no bars"));
  // Without any '|', the task is "Error" and the whole text is the detail.
  EXPECT_EQ(plain.task, "Error");
  EXPECT_EQ(plain.detail, "no bars");
}

}  // namespace
}  // namespace tolvar::remote
