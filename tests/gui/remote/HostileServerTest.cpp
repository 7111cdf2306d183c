// SPDX-License-Identifier: MIT
// FtpClient against a server that lies or floods (tools/console_emulator/
// hostile_server.py): every case ends with an error in bounded time and
// memory, keeps the local target untouched and sends no refused name.
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "ConsoleEmulator.h"
#include "gui/remote/ConsoleName.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrors.h"
#include "tests/support/TempDir.h"

namespace tolvar::remote {
namespace {

using testing::HostileServer;
using testing::ReadAll;

// The servers send up to 256 MiB each; a client that held what it received
// (or several times that, as it once did) passes this bound by far.
constexpr qint64 kPeakBound = 200ll * 1024 * 1024;
// "Does not hang": the servers keep sending for 30 s, every case must end well before.
constexpr qint64 kEndsWithinMilliseconds = 15000;

// Resets the process's peak resident size, so each case measures its own.
void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// VmHWM of /proc/self/status, in bytes.
qint64 PeakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:"))
      return std::stoll(line.substr(6)) * 1024;
  }
  return -1;
}

// AddressSanitizer keeps freed memory resident in its quarantine (256 MiB)
// and pads every block, so the bound says nothing about the client there; the
// plain build checks it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakMeasuresTheClient = false;
#else
constexpr bool kPeakMeasuresTheClient = true;
#endif

void ExpectPeakWithinBound() {
  if constexpr (kPeakMeasuresTheClient) {
    EXPECT_LT(PeakMemory(), kPeakBound);
  }
}

class HostileServerTest : public ::testing::Test {
 protected:
  std::unique_ptr<HostileServer> Start(const char* scenario) {
    auto server = std::make_unique<HostileServer>(m_dir.path(), QString::fromLatin1(scenario));
    EXPECT_TRUE(server->Running()) << server->Failure().toStdString();
    return server;
  }
  static bool LogIn(FtpClient& ftp, const HostileServer& server) {
    return ftp.Login(QStringLiteral("127.0.0.1"), QStringLiteral("xbox"), QStringLiteral("xbox"),
                     QString(), server.Port());
  }
  QString Local(const char* name) const { return QString::fromStdString((m_dir / name).string()); }
  // Files in the work folder other than the servers' logs.
  std::vector<std::string> LocalFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
      if (!entry.path().filename().string().starts_with("emulator-"))
        names.push_back(entry.path().filename().string());
    }
    return names;
  }

  testing::TempDir m_dir;
};

// Each step runs one call against the scenario; the call must fail.
TEST_F(HostileServerTest, FloodsAndDripsEndWithAnErrorInBoundedTimeAndMemory) {
  enum Step { kLogin, kCommand, kList };
  const struct {
    const char* scenario;
    Step step;
    int error;
  } cases[] = {
      {"greeting-lf", kLogin, FtpErrors::kOverLimit},
      {"greeting-lines", kLogin, FtpErrors::kOverLimit},
      {"greeting-long-line", kLogin, FtpErrors::kOverLimit},
      {"greeting-drip", kLogin, FtpErrors::kTimedOut},
      {"command-preliminary", kCommand, FtpErrors::kTimedOut},
      {"list-huge", kList, FtpErrors::kOverLimit},
      {"list-many", kList, FtpErrors::kOverLimit},
      {"list-drip", kList, FtpErrors::kTimedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    auto server = Start(c.scenario);
    FtpClient ftp;
    // The drips come every 100 ms, well inside the silence time-out.
    ftp.SetTimeout(700);
    ResetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    bool ok = LogIn(ftp, *server);
    if (c.step != kLogin) {
      ASSERT_TRUE(ok) << ftp.LastErrorText().toStdString();
      ok = c.step == kCommand ? ftp.Command(QStringLiteral("NOOP")) : ftp.List();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(ftp.LastError(), c.error) << ftp.LastErrorText().toStdString();
    EXPECT_LT(clock.elapsed(), kEndsWithinMilliseconds);
    ExpectPeakWithinBound();
    if (c.step == kList) {
      EXPECT_TRUE(ftp.Listing().entries.isEmpty());
    } else {
      EXPECT_EQ(ftp.State(), FtpState::kDisconnected);
    }
  }
}

// The limits themselves fit the memory bound: a listing just below them is
// read whole.
TEST_F(HostileServerTest, ListingJustBelowTheLimitsIsRead) {
  auto server = Start("list-largest");
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *server));
  ResetPeakMemory();
  ASSERT_TRUE(ftp.List()) << ftp.LastErrorText().toStdString();
  EXPECT_EQ(ftp.Listing().entries.size(), 70000);
  ExpectPeakWithinBound();
}

TEST_F(HostileServerTest, FetchesMustMatchTheAnnouncedSizeAndKeepTheTarget) {
  const struct {
    const char* scenario;
    int error;
  } cases[] = {
      {"fetch-oversize", FtpErrors::kOverLimit},
      {"fetch-short", FtpErrors::kShortTransfer},
      {"fetch-short-150", FtpErrors::kShortTransfer},
      {"fetch-reset", FtpErrors::kConnectionReset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    auto server = Start(c.scenario);
    FtpClient ftp;
    ASSERT_TRUE(LogIn(ftp, *server));
    ftp.SetTransferMode(1);
    testing::WriteText(m_dir / "target.bin", "an older copy");
    ResetPeakMemory();
    EXPECT_FALSE(ftp.Fetch(QStringLiteral("file.bin"), Local("target.bin")));
    EXPECT_EQ(ftp.LastError(), c.error) << ftp.LastErrorText().toStdString();
    ExpectPeakWithinBound();
    EXPECT_EQ(ReadAll(m_dir / "target.bin"), "an older copy");
    EXPECT_EQ(LocalFiles(), std::vector<std::string>{"target.bin"});  // no partial copy
  }
}

// The silence rule is about silence: a transfer that keeps coming in small
// pieces for longer than several time-outs must not be cut.
TEST_F(HostileServerTest, SlowButSteadyFetchSucceeds) {
  auto server = Start("fetch-slow");  // 100 bytes every 200 ms, 11 times
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *server));
  ftp.SetTransferMode(1);
  ftp.SetTimeout(700);
  ASSERT_TRUE(ftp.Fetch(QStringLiteral("slow.bin"), Local("slow.bin")))
      << ftp.LastErrorText().toStdString();
  EXPECT_EQ(ReadAll(m_dir / "slow.bin"), std::string(1100, 'd'));
}

// The server first connects from another address, then twice from its own:
// only the first of its own is the data connection, and the listener is
// closed once it is taken.
TEST_F(HostileServerTest, ActiveModeTakesOneConnectionFromTheServer) {
  auto server = Start("fetch-active-extra");
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *server));
  ftp.SetTransferMode(1);
  ftp.SetPassiveTransfers(false);
  ASSERT_TRUE(ftp.Fetch(QStringLiteral("file.bin"), Local("active.bin")))
      << ftp.LastErrorText().toStdString();
  EXPECT_EQ(ReadAll(m_dir / "active.bin"), "first");
  EXPECT_TRUE(server->Events().contains(QStringLiteral("DATA second refused")))
      << server->Events().join('\n').toStdString();
}

TEST_F(HostileServerTest, UnsafeListingNamesAreMarkedAndNeverSent) {
  auto server = Start("list-hostile");
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *server));
  ASSERT_TRUE(ftp.List()) << ftp.LastErrorText().toStdString();
  const FtpListing& listing = ftp.Listing();
  EXPECT_EQ(listing.format, FtpListing::kUnix);
  QStringList usable;
  QStringList refused;
  for (const FtpListingEntry& entry : listing.entries)
    (entry.nameProblem.isEmpty() ? usable : refused) << entry.name;
  EXPECT_EQ(usable, (QStringList{"Good Folder", "good.txt", "last good.bin"}));
  EXPECT_EQ(refused.size(), 12) << refused.join('\n').toStdString();
  // Sizes of 20 digits or below 0 are not read as some other size.
  ASSERT_EQ(listing.unrecognised.size(), 2);
  EXPECT_TRUE(listing.unrecognised[0].endsWith(QLatin1String("twenty-digits.bin")));
  EXPECT_TRUE(listing.unrecognised[1].endsWith(QLatin1String("negative.bin")));

  ftp.SetTransferMode(1);
  for (const QString& name : refused) {
    SCOPED_TRACE(name.left(40).toStdString());
    EXPECT_EQ(ConsoleChildPath(QStringLiteral("/E"), name), QString());
    if (name.contains(QLatin1Char('/')))
      continue;  // as a path of its own, "a/b/c" is three good steps
    EXPECT_FALSE(ftp.Fetch(name, Local("fetched.bin")));
    EXPECT_EQ(ftp.LastError(), FtpErrors::kInvalidArgument);
    EXPECT_FALSE(ftp.SetCurrentFolder(QStringLiteral("/E/") + name));
    EXPECT_EQ(ftp.LastError(), FtpErrors::kInvalidArgument);
  }
  EXPECT_EQ(ConsoleChildPath(QStringLiteral("/E"), QStringLiteral("good.txt")), "/E/good.txt");
  EXPECT_FALSE(std::filesystem::exists(m_dir / "fetched.bin"));
  for (const QString& event : server->Events()) {
    EXPECT_FALSE(event.startsWith(QLatin1String("CMD RETR"))) << event.toStdString();
    EXPECT_FALSE(event.startsWith(QLatin1String("CMD CWD"))) << event.toStdString();
  }
}

TEST_F(HostileServerTest, UnsafeCurrentFolderIsRefused) {
  auto server = Start("pwd-hostile");
  FtpClient ftp;
  ASSERT_TRUE(LogIn(ftp, *server));
  EXPECT_FALSE(ftp.SetCurrentFolder(QStringLiteral("/E")));
  EXPECT_EQ(ftp.LastError(), FtpErrors::kProtocol);
  EXPECT_EQ(ftp.CurrentFolder(), QString());
  EXPECT_EQ(ftp.State(), FtpState::kIdle);
}

}  // namespace
}  // namespace tolvar::remote
