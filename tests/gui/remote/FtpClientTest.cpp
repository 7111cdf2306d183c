// SPDX-License-Identifier: MIT
// FtpClient's log-in, folders, listings and commands against the console
// emulator and a stock pyftpdlib server.
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ConsoleEmulator.h"
#include "FtpTestSupport.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrors.h"
#include "tests/support/TempDir.h"

namespace tolvar::remote {
namespace {

using testing::ConsoleEmulator;
using testing::ProgressLog;

// Each test gets fresh drives in a temporary folder; Start() reports the script's error output if
// the emulator does not come up.
class FtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::MakeConsoleDrives(Drives()); }
  std::filesystem::path Drives() const { return m_dir / "drives"; }

  std::unique_ptr<ConsoleEmulator> Start(const QStringList& args = {}) {
    auto emulator = std::make_unique<ConsoleEmulator>(Drives(), args);
    EXPECT_TRUE(emulator->Running()) << emulator->Failure().toStdString();
    return emulator;
  }

  // Logs in as "xbox" with password "xbox" on the emulator's FTP port.
  static bool LogIn(FtpClient& ftp, const ConsoleEmulator& emulator) {
    return ftp.Login(QStringLiteral("127.0.0.1"), QStringLiteral("xbox"), QStringLiteral("xbox"),
                     QString(), emulator.FtpPort());
  }

  testing::TempDir m_dir;
};

TEST_F(FtpClientTest, LoginReadsTheSystemReplyOfEachServer) {
  const struct {
    QStringList args;
    const char* syst;
  } cases[] = {
      {{"--plain"}, "215 UNIX Type: L8"},
      {{"--dashboard", "avalaunch"}, "215 UNIX emulation by Avalaunch 0.47.5"},
      {{"--dashboard", "unleashx"}, "215 UNIX emulated by UnleashX 0.36.0620A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.syst);
    auto emulator = Start(c.args);
    FtpClient ftp;
    QList<int> states;
    // Records every state change, so the exact order Connecting then Idle is checked.
    QObject::connect(&ftp, &FtpClient::StateChanged, [&](int s) { states << s; });
    ASSERT_TRUE(LogIn(ftp, *emulator)) << ftp.LastErrorText().toStdString();
    EXPECT_EQ(ftp.SystemReply(), c.syst);
    EXPECT_EQ(ftp.State(), FtpState::kIdle);
    EXPECT_EQ(states, (QList<int>{FtpState::kConnecting, FtpState::kIdle}));
  }
}

TEST_F(FtpClientTest, LoginFailuresGiveTheirNumbersAndLeaveNoConnection) {
  // With a 300 ms timeout the silent case ends quickly as timed out, unlike the others at 5000.
  QTcpServer silent;  // accepts connections but never greets
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  auto plain = Start({"--plain"});
  auto refusing = Start({"--refuse-login"});
  const struct {
    const char* name;
    int port;
    int timeout;
    const char* password;
    int error;
  } cases[] = {
      {"wrong password", plain->FtpPort(), 5000, "wrong", FtpErrors::kConnectionReset},
      {"refused and dropped", refusing->FtpPort(), 5000, "xbox", FtpErrors::kConnectionReset},
      {"closed port", testing::UnusedPort(), 5000, "xbox", FtpErrors::kConnectionRefused},
      {"silent server", silent.serverPort(), 300, "xbox", FtpErrors::kTimedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FtpClient ftp;
    ftp.SetTimeout(c.timeout);
    EXPECT_FALSE(ftp.Login(QStringLiteral("127.0.0.1"), QStringLiteral("xbox"),
                           QString::fromLatin1(c.password), QString(), c.port));
    EXPECT_EQ(ftp.LastError(), c.error) << ftp.LastErrorText().toStdString();
    EXPECT_EQ(ftp.State(), FtpState::kDisconnected);
  }
}

// An empty user connects without logging in, so USER and PASS sent by hand get 331 and 230. The
// system reply is still the one the default emulator gives.
TEST_F(FtpClientTest, LoginWithoutUserLeavesTheLogInToSendText) {
  auto emulator = Start();
  FtpClient ftp;
  ASSERT_TRUE(
      ftp.Login(QStringLiteral("127.0.0.1"), QString(), QString(), QString(), emulator->FtpPort()));
  QString reply;
  ASSERT_TRUE(ftp.SendText(QStringLiteral("USER xbox"), &reply));
  EXPECT_TRUE(reply.startsWith(QLatin1String("331")));
  ASSERT_TRUE(ftp.SendText(QStringLiteral("PASS xbox"), &reply));
  EXPECT_TRUE(reply.startsWith(QLatin1String("230")));
  EXPECT_EQ(ftp.SystemReply(), "215 UNIX emulation by Avalaunch 0.47.5");
}

TEST_F(FtpClientTest, ChangesFolderAndListsIt) {
  auto emulator = Start();
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *emulator));
  ASSERT_TRUE(ftp.SetCurrentFolder(QStringLiteral("/F:/games")));
  // The request used "games"; the folder kept is the server's spelling.
  EXPECT_EQ(ftp.CurrentFolder(), "/F:/Games");  // as the server reports it
  ASSERT_TRUE(ftp.List());
  const FtpListing& listing = ftp.Listing();
  ASSERT_EQ(listing.format, FtpListing::kUnix);
  ASSERT_EQ(listing.entries.size(), 3);
  EXPECT_EQ(listing.entries[0].name, "Demo");
  EXPECT_EQ(listing.entries[0].type, "D");
  EXPECT_EQ(listing.entries[2].name, "readme.txt");
  EXPECT_EQ(listing.entries[2].type, "-");
  // The entries come in order Demo, Other, readme.txt. Its 9 bytes are "read me\r\n", and a date
  // with two spaces has three fields.
  EXPECT_EQ(listing.entries[2].size, 9);
  EXPECT_EQ(listing.entries[2].date.count(QLatin1Char(' ')), 2);

  // A refused CWD gives the reply code 550 and leaves both the folder and the idle state as they
  // were.
  EXPECT_FALSE(ftp.SetCurrentFolder(QStringLiteral("/F:/Missing")));
  EXPECT_EQ(ftp.LastError(), 550);
  EXPECT_EQ(ftp.CurrentFolder(), "/F:/Games");
  EXPECT_EQ(ftp.State(), FtpState::kIdle);

  ASSERT_TRUE(ftp.SetCurrentFolder(QStringLiteral("/C:/Empty")));
  ASSERT_TRUE(ftp.List());
  // An empty folder gives kEmpty, not kUnix with no entries.
  EXPECT_EQ(ftp.Listing().format, FtpListing::kEmpty);
}

TEST_F(FtpClientTest, AvalaunchRootListingCarriesDriveFactsOnRequest) {
  auto emulator = Start({"--free-space", "C=1234", "--dvd-title", "Night Racer"});
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *emulator));
  ASSERT_TRUE(ftp.SetCurrentFolder(QStringLiteral("/")));
  ASSERT_TRUE(ftp.List());
  // Free space appears only after FREEROOTSPACEENABLE; then each of the eight drive lines carries
  // its fact, such as C's 1234 MB and D's disc title.
  EXPECT_FALSE(ftp.Listing().raw.contains(QLatin1String("Free:")));
  ASSERT_TRUE(ftp.Command(QStringLiteral("FREEROOTSPACEENABLE")));
  ASSERT_TRUE(ftp.List());
  const QStringList lines = ftp.Listing().raw.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 8);  // C D E F G X Y Z
  EXPECT_TRUE(lines[0].endsWith(QLatin1String(" C: Free: 1234 MB"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QLatin1String(" D: Title: Night Racer ")))
      << lines[1].toStdString();
}

TEST_F(FtpClientTest, UnrecognisedListingKeepsItsRawText) {
  auto emulator = Start({"--listing-style", "dos"});
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *emulator));
  ASSERT_TRUE(ftp.SetCurrentFolder(QStringLiteral("/F:/Games")));
  ASSERT_TRUE(ftp.List());
  // A DOS-style listing is not parsed: no entries, but the raw text is kept.
  EXPECT_EQ(ftp.Listing().format, FtpListing::kUnrecognised);
  EXPECT_TRUE(ftp.Listing().raw.contains(QLatin1String("<DIR>")));
  EXPECT_TRUE(ftp.Listing().entries.isEmpty());
}

TEST_F(FtpClientTest, NamesTravelAsWindows1252) {
  // The folder is named with UTF-8 bytes on disk; the listing must give back the same name, and
  // changing to it must work.
  std::filesystem::create_directories(Drives() / "F" / "Games" / "Caf\xc3\xa9");
  auto emulator = Start();
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *emulator));
  ASSERT_TRUE(ftp.SetCurrentFolder(QStringLiteral("/F:/Games")));
  ASSERT_TRUE(ftp.List());
  bool found = false;
  for (const FtpListingEntry& e : ftp.Listing().entries)
    found |= e.name == QString::fromUtf8("Café");
  EXPECT_TRUE(found) << ftp.Listing().raw.toStdString();
  EXPECT_TRUE(ftp.SetCurrentFolder(QString::fromUtf8("/F:/Games/Café")));
}

TEST_F(FtpClientTest, CommandDeliversIntermediateLinesThroughProgress) {
  auto emulator = Start();
  // A zero timeout is run too; the reply is compared with the end text only when the timeout is
  // positive.
  for (int timeout : {5000, 0}) {
    SCOPED_TRACE(timeout);
    FtpClient ftp;
    ASSERT_TRUE(LogIn(ftp, *emulator));
    ASSERT_TRUE(ftp.SetCurrentFolder(QStringLiteral("/F:/Games")));
    ftp.SetTimeout(timeout);
    ProgressLog log(ftp);
    QString reply;
    ASSERT_TRUE(ftp.Command(QStringLiteral("TITLES"), &reply));
    const auto end = log.WaitForEnd(FtpOperation::kCommand);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, FtpStatus::kDone);
    EXPECT_EQ(end->text, "200 2 titles listed.");
    if (timeout > 0) {
      EXPECT_EQ(reply, end->text);
    }
    const QStringList lines = log.UnderWay(FtpOperation::kCommand);
    // Two intermediate lines come through progress: a tab-separated 150 line for Demo, then a line
    // ending in CR LF.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        lines[0].startsWith(QLatin1String("150 F:\\Games\\Demo\\default.xbe\tDemo Game\t")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("\r\n")));
  }
}

TEST_F(FtpClientTest, MultiLineRepliesAreJoinedAndRefusalsGiveTheReplyCode) {
  auto plain = Start({"--plain"});
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *plain));
  QString reply;
  ASSERT_TRUE(ftp.Command(QStringLiteral("FEAT"), &reply));
  // The multi-line FEAT reply is joined with CR LF, from its "211-" first line to its "211 " last
  // line.
  const QStringList lines = reply.split(QStringLiteral("\r\n"));
  ASSERT_GT(lines.size(), 2);
  EXPECT_TRUE(lines.first().startsWith(QLatin1String("211-")));
  EXPECT_TRUE(lines.last().startsWith(QLatin1String("211 ")));

  // The stock server knows none of the dashboards' commands.
  EXPECT_FALSE(ftp.Command(QStringLiteral("TITLES"), &reply));
  // A refusal gives the server's reply code as the error and leaves the connection idle.
  EXPECT_EQ(ftp.LastError(), 500);
  EXPECT_TRUE(reply.startsWith(QLatin1String("500 ")));
  EXPECT_EQ(ftp.State(), FtpState::kIdle);
}

TEST_F(FtpClientTest, LineBreaksAndForeignCharactersAreRefusedBeforeSending) {
  auto emulator = Start();
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *emulator));
  // Each call carries a line break or characters the client refuses, including a Login while
  // already connected, and each must fail as an invalid argument.
  const std::function<bool()> calls[] = {
      [&] { return ftp.Command(QStringLiteral("NOOP\r\nDELE x")); },
      [&] { return ftp.Command(QStringLiteral("NOOP\nDELE x")); },
      [&] { return ftp.SetCurrentFolder(QStringLiteral("/F:\rDELE x")); },
      [&] {
        return ftp.Fetch(QStringLiteral("a\nDELE x"),
                         QString::fromStdString((m_dir / "t").string()));
      },
      [&] { return ftp.Command(QString::fromUtf8("XBENAME F:\\日本.xbe")); },
      [&] {
        return ftp.Login(QStringLiteral("127.0.0.1"), QStringLiteral("xbox\r\nDELE x"),
                         QStringLiteral("xbox"), QString(), emulator->FtpPort());
      },
  };
  for (const auto& call : calls) {
    EXPECT_FALSE(call());
    EXPECT_EQ(ftp.LastError(), FtpErrors::kInvalidArgument);
  }
  EXPECT_EQ(ftp.State(), FtpState::kIdle);
  ASSERT_TRUE(ftp.Logout());
  // The log is read after Logout so it is complete: no DELE or XBENAME reached the server, and
  // QUIT came last.
  for (const QString& command : emulator->Commands()) {
    EXPECT_FALSE(command.startsWith(QLatin1String("DELE")));
    EXPECT_FALSE(command.startsWith(QLatin1String("XBENAME")));
  }
  EXPECT_EQ(emulator->Commands().last(), "QUIT");
  // The refused Fetch did not create its local file.
  EXPECT_FALSE(std::filesystem::exists(m_dir / "t"));
}

// Calls fail as not connected both before any log-in and after a logout.
TEST_F(FtpClientTest, CallsWithoutConnectionFailWithNotConnected) {
  FtpClient ftp;
  EXPECT_FALSE(ftp.Command(QStringLiteral("NOOP")));
  EXPECT_EQ(ftp.LastError(), FtpErrors::kNotConnected);
  EXPECT_FALSE(ftp.Logout());
  EXPECT_EQ(ftp.LastError(), FtpErrors::kNotConnected);

  auto emulator = Start();
  ASSERT_TRUE(LogIn(ftp, *emulator));
  ASSERT_TRUE(ftp.Logout());
  EXPECT_EQ(ftp.State(), FtpState::kDisconnected);
  EXPECT_FALSE(ftp.List());
  EXPECT_EQ(ftp.LastError(), FtpErrors::kNotConnected);
}

}  // namespace
}  // namespace tolvar::remote
