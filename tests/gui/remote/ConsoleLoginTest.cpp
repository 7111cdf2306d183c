// SPDX-License-Identifier: MIT
// ConsoleLogin for every window rule against each emulated dashboard, the
// connection update after a failed log-in, and closing while connected.
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "ConsoleEmulator.h"
#include "tests/gui/support/QtPrinting.h"
#include "gui/core/Settings.h"
#include "gui/remote/ClosingGuard.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/ConsoleLogin.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpErrors.h"
#include "gui/remote/FtpPaths.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace tolvar::remote {
namespace {

using testing::ConsoleEmulator;

// Built with the same text function ConsoleLogin uses, so the messages are compared exactly.
const QString kUnsupported = FtpErrorText(FtpFailure::kUnsupportedDashboard, QString());
const QString kUnknown = FtpErrorText(FtpFailure::kUnknownDashboard, QString());

class ConsoleLoginTest : public ::testing::Test {
 protected:
  // Each test gets fresh drives in its own temporary folder.
  void SetUp() override { testing::MakeConsoleDrives(m_dir / "drives"); }

  // EXPECT rather than ASSERT, so the emulator is still returned and its error output is printed
  // on failure.
  std::unique_ptr<ConsoleEmulator> Start(const QStringList& args) {
    auto emulator = std::make_unique<ConsoleEmulator>(m_dir / "drives", args);
    EXPECT_TRUE(emulator->Running()) << emulator->Failure().toStdString();
    return emulator;
  }

  static ConnectionProfile Profile(int port) {
    ConnectionProfile profile(nullptr,
                              ConnectionDefaults{QStringLiteral("xbox"), QStringLiteral("xbox")});
    profile.SetConnection(QStringLiteral("Test Xbox"));
    profile.SetIPAddress(QStringLiteral("127.0.0.1"));
    profile.SetPort(port);
    profile.SetPassiveMode(true);
    return profile;
  }

  testing::TempDir m_dir;
};

struct WindowCase {
  const char* window;
  LoginRule rule;
};
// The order here is the column order of `accepted` in the dashboard table below.
const WindowCase kWindows[] = {
    {"explorer", LoginRules::kExplorer},
    {"game list", LoginRules::kGameList},
    {"download", LoginRules::kDownload},
    {"launch", LoginRules::kLaunch},
    {"layout download", LoginRules::kLayoutDownload},
};

TEST_F(ConsoleLoginTest, EachWindowAcceptsItsDashboardsAndLearnsUnknownPathFormats) {
  const struct {
    const char* name;
    QStringList args;
    quint16 dashboard;
    quint16 format;  // preset or learned
    // Windows that accept it, in kWindows order.
    bool accepted[5];
  } consoles[] = {
      {"Avalaunch",
       {"--dashboard", "avalaunch"},
       Dashboard::kAvalaunch,
       PathFormat::kWithColon,
       {true, true, true, true, true}},
      {"UnleashX",
       {"--dashboard", "unleashx"},
       Dashboard::kUnleashX,
       PathFormat::kWithoutColon,
       {true, true, true, true, true}},
      {"EvolutionX",
       {"--dashboard", "evolutionx"},
       Dashboard::kEvolutionX,
       PathFormat::kWithoutColon,
       {true, false, false, true, true}},
      {"unknown, colon paths",
       {"--dashboard", "unknown", "--path-format", "colon"},
       Dashboard::kUnknown,
       PathFormat::kWithColon,
       {true, false, false, false, true}},
      {"unknown, plain paths",
       {"--dashboard", "unknown"},
       Dashboard::kUnknown,
       PathFormat::kWithoutColon,
       {true, false, false, false, true}},
      {"another Avalaunch version",
       {"--syst", "215 UNIX emulation by Avalaunch 0.48.0"},
       Dashboard::kUnknown,
       PathFormat::kWithColon,
       {true, false, false, false, true}},
  };
  // One emulator per console serves all five windows; each window gets a fresh profile, client and
  // session, so no state carries over.
  for (const auto& console : consoles) {
    auto emulator = Start(console.args);
    for (int w = 0; w < 5; ++w) {
      SCOPED_TRACE(std::string(console.name) + " in the " + kWindows[w].window);
      ConnectionProfile profile = Profile(emulator->FtpPort());
      FtpClient ftp;
      FtpSession session;
      QString message;
      // No updater is passed, so a failure cannot trigger a connection update.
      const bool ok = ConsoleLogin(ftp, profile, kWindows[w].rule, session, nullptr, &message);
      EXPECT_EQ(ok, console.accepted[w]);
      EXPECT_FALSE(session.busy);
      // The dashboard is recorded whether or not the window accepts it.
      EXPECT_EQ(session.dashboard, console.dashboard);
      if (ok) {
        EXPECT_EQ(session.pathFormat, console.format);
        EXPECT_TRUE(message.isEmpty());
        EXPECT_EQ(ftp.State(), FtpState::kIdle);
        ftp.Logout();
      } else {
        EXPECT_EQ(message, kUnsupported);
        EXPECT_EQ(ftp.State(), FtpState::kDisconnected);
        EXPECT_EQ(emulator->Commands().last(), "QUIT");  // logged out, not dropped
      }
    }
    // Only the explorer asks Avalaunch for free space.
    const int asked = int(emulator->Commands().count(QStringLiteral("FREEROOTSPACEENABLE")));
    // Counted over all five log-ins of one console: only the explorer asks, and only Avalaunch is
    // asked, so Avalaunch gives 1 and every other console gives 0.
    EXPECT_EQ(asked, console.dashboard == Dashboard::kAvalaunch ? 1 : 0) << console.name;
  }
}

TEST_F(ConsoleLoginTest, PathFormatThatCannotBeLearnedEndsWithUnknownDashboard) {
  // The server claims colon paths but refuses CWD with a colon, so both forms are tried, neither
  // is learned, and the message is the unknown-dashboard text.
  auto emulator = Start({"--dashboard", "unknown", "--path-format", "colon", "--refuse-cwd-colon"});
  ConnectionProfile profile = Profile(emulator->FtpPort());
  FtpClient ftp;
  FtpSession session;
  QString message;
  EXPECT_FALSE(ConsoleLogin(ftp, profile, LoginRules::kExplorer, session, nullptr, &message));
  EXPECT_EQ(message, kUnknown);
  EXPECT_EQ(session.pathFormat, PathFormat::kNotLearned);
  const QStringList commands = emulator->Commands();
  EXPECT_TRUE(commands.contains("CWD /C:"));
  EXPECT_TRUE(commands.contains("CWD /C"));
  EXPECT_EQ(commands.last(), "QUIT");
}

// Finds the console on the right port, as the discovery update would.
class FakeUpdater : public ConnectionUpdater {
 public:
  // On success it moves the profile to `port`, so the retried log-in reaches whatever listens
  // there; `calls` counts how often the update ran.
  FakeUpdater(ConnectionProfile& profile, int port, bool succeeds)
      : m_profile(profile), m_port(port), m_succeeds(succeeds) {}
  bool UpdateConnection() override {
    ++calls;
    if (m_succeeds)
      m_profile.SetPort(m_port);
    return m_succeeds;
  }
  int calls = 0;

 private:
  ConnectionProfile& m_profile;
  int m_port;
  bool m_succeeds;
};

TEST_F(ConsoleLoginTest, FailedLoginRunsTheUpdateOnceWhereAllowed) {
  auto emulator = Start({"--dashboard", "avalaunch"});
  const QString refused = FtpErrorText(FtpErrors::kConnectionRefused, QString());
  const struct {
    const char* name;
    LoginRule rule;
    const char* nickname;
    bool autoDetect;
    bool cancelled;
    int updatedPort;  // 0: the console's port
    bool updaterSucceeds;
    bool ok;
    int calls;
    bool message;  // the refusal is shown
  } cases[] = {
      {"updated", LoginRules::kExplorer, "Xbox", true, false, 0, true, true, 1, false},
      {"not in this window", LoginRules::kDownload, "Xbox", true, false, 0, true, false, 0, true},
      {"flag off", LoginRules::kGameList, "Xbox", false, false, 0, true, false, 0, true},
      {"no nickname", LoginRules::kGameList, "", true, false, 0, true, false, 0, true},
      {"console not found", LoginRules::kLaunch, "Xbox", true, false, 0, false, false, 1, true},
      {"still wrong, tried once", LoginRules::kLaunch, "Xbox", true, false, -1, true, false, 1,
       true},
      {"cancelled", LoginRules::kExplorer, "Xbox", true, true, 0, true, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts on a port nothing listens on, so the first connection is always refused.
    ConnectionProfile profile = Profile(testing::UnusedPort());
    profile.SetNickname(QString::fromLatin1(c.nickname));
    profile.SetAutoDetectOnFail(c.autoDetect);
    // With 0 the update points at the emulator and the retry succeeds. With -1 it points at
    // another unused port, so the retry is refused and `calls` staying 1 shows there is no second
    // update.
    const int port = c.updatedPort == 0 ? emulator->FtpPort() : testing::UnusedPort();
    FakeUpdater updater(profile, port, c.updaterSucceeds);
    FtpClient ftp;
    FtpSession session;
    // A session already cancelled runs no update and shows no refusal.
    session.cancelled = c.cancelled;
    QString message;
    EXPECT_EQ(ConsoleLogin(ftp, profile, c.rule, session, &updater, &message), c.ok);
    EXPECT_EQ(updater.calls, c.calls);
    EXPECT_EQ(message, c.message ? refused : QString());
    EXPECT_EQ(ftp.State(), c.ok ? FtpState::kIdle : FtpState::kDisconnected);
  }
}

// A wrong password comes back as a connection reset. The same client and session then log in once
// the password matches, so a failed attempt leaves them usable.
TEST_F(ConsoleLoginTest, WrongPasswordShowsTheResetText) {
  auto emulator = Start({"--dashboard", "unleashx", "--password", "secret"});
  ConnectionProfile profile = Profile(emulator->FtpPort());
  FtpClient ftp;
  FtpSession session;
  QString message;
  EXPECT_FALSE(ConsoleLogin(ftp, profile, LoginRules::kGameList, session, nullptr, &message));
  EXPECT_EQ(message, FtpErrorText(FtpErrors::kConnectionReset, QString()));
  profile.SetPassword(QStringLiteral("secret"));
  EXPECT_TRUE(ConsoleLogin(ftp, profile, LoginRules::kGameList, session, nullptr, &message));
}

// Runs a nested event loop for `milliseconds` so timers queued meanwhile, such as a delayed close,
// can fire.
void RunEventsFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST_F(ConsoleLoginTest, ClosingWhileAFetchRunsDropsTheConnectionAndClosesLater) {
  // 1 MiB on E, and the emulator stalls after 65536 bytes, so the fetch blocks until it is
  // cancelled.
  testing::WriteText(m_dir / "drives" / "E" / "big.bin", std::string(1 << 20, 'x'));
  auto emulator = Start({"--stall-after", "65536"});
  ConnectionProfile profile = Profile(emulator->FtpPort());
  FtpClient ftp;
  FtpSession session;
  QString message;
  ASSERT_TRUE(ConsoleLogin(ftp, profile, LoginRules::kExplorer, session, nullptr, &message));
  ClosingGuard guard(ftp, session, ClosingRule{true, 200, true});
  int closed = 0;
  bool firstAnswer = true;
  // The delayed close asks again, as closing the window does, and is let through.
  const auto closeWindow = [&] {
    ++closed;
    EXPECT_TRUE(guard.RequestClose([] {}));
  };
  // The user closes the window while the fetch is stalled.
  QTimer::singleShot(300, [&] {
    firstAnswer = guard.RequestClose(closeWindow);
    EXPECT_FALSE(guard.RequestClose(closeWindow));  // a second click changes nothing
  });
  // Marked busy around the fetch so the guard sees work under way.
  session.busy = true;
  ftp.SetTransferMode(1);
  EXPECT_FALSE(ftp.Fetch(QStringLiteral("/E:/big.bin"),
                         QString::fromStdString((m_dir / "big.bin").string())));
  session.busy = false;
  EXPECT_FALSE(firstAnswer);
  EXPECT_EQ(ftp.LastError(), FtpErrors::kCancelled);
  EXPECT_TRUE(session.cancelled);
  EXPECT_EQ(ftp.State(), FtpState::kDisconnected);
  // No close yet right after the fetch returns: the close is delayed, not done inside the cancel.
  EXPECT_EQ(closed, 0);
  RunEventsFor(600);
  // Within the 600 ms of events, the delayed close ran exactly once.
  EXPECT_EQ(closed, 1);
}

TEST_F(ConsoleLoginTest, IdleWindowsCloseAtOnceAndTheExplorerLogsOut) {
  auto emulator = Start({"--dashboard", "unleashx"});
  // Both rules log in with the game-list rule, so only the closing rule differs.
  for (const ClosingRule& rule : {ClosingRules::kExplorer, ClosingRules::kGameList}) {
    ConnectionProfile profile = Profile(emulator->FtpPort());
    FtpClient ftp;
    FtpSession session;
    QString message;
    ASSERT_TRUE(ConsoleLogin(ftp, profile, LoginRules::kGameList, session, nullptr, &message));
    ClosingGuard guard(ftp, session, rule);
    // An idle close returns true at once and never schedules the delayed callback.
    EXPECT_TRUE(guard.RequestClose([] { FAIL() << "no delayed close expected"; }));
    EXPECT_FALSE(session.cancelled);
    EXPECT_EQ(ftp.State(), rule.logoutWhenIdle ? FtpState::kDisconnected : FtpState::kIdle);
  }
  // Across both rules only one QUIT was sent, from the rule with logoutWhenIdle.
  EXPECT_EQ(emulator->Commands().count(QStringLiteral("QUIT")), 1);

  // Windows that go by State count any connection as in use.
  ConnectionProfile profile = Profile(emulator->FtpPort());
  FtpClient ftp;
  FtpSession session;
  QString message;
  ASSERT_TRUE(ConsoleLogin(ftp, profile, LoginRules::kDownload, session, nullptr, &message));
  // The closing is refused, the connection is dropped, and the callback runs after events are
  // processed.
  ClosingGuard guard(ftp, session, ClosingRule{false, 50, false});
  int closed = 0;
  EXPECT_FALSE(guard.RequestClose([&] { ++closed; }));
  EXPECT_EQ(ftp.State(), FtpState::kDisconnected);
  RunEventsFor(200);
  EXPECT_EQ(closed, 1);
}

// The README demo: drives and a profile made by make_console_drives.py,
// the profile active at start-up, and the emulator as its console.
TEST_F(ConsoleLoginTest, DemoProfileReachesTheEmulatedConsole) {
  const auto config = m_dir / "TolvarGUI.xml";
  std::filesystem::copy_file(TOLVAR_SOURCE_DIR "/gui/core/TolvarGUI.xml", config);
  // The port is chosen before the script runs, so the written profile and the emulator started
  // below agree on it.
  const int port = testing::UnusedPort();
  const auto made = testing::RunProgram(
      "/usr/bin/python3",
      {TOLVAR_SOURCE_DIR "/tools/console_emulator/make_console_drives.py",
       (m_dir / "demo").string(), "--make-game-folder", TOLVAR_BIN_DIR "/make_game_folder",
       "--config", config.string(), "--port", std::to_string(port)});
  // A non-zero exit stops the test, printing the script's error output.
  ASSERT_EQ(made.status, 0) << made.err;

  Settings settings(QString::fromStdString(config.string()),
                    QString::fromStdString(m_dir.path().string()));
  ASSERT_TRUE(settings.ConfigurationLoaded()) << settings.ConfigurationError().toStdString();
  ConnectionProfile profile(&settings);
  ASSERT_TRUE(LoadActiveConnection(settings, profile));
  EXPECT_EQ(profile.Connection(), "Emulated Xbox");
  EXPECT_EQ(profile.Port(), port);
  ASSERT_EQ(profile.ShortcutCount(), 1);

  ConsoleEmulator emulator(m_dir / "demo", {"--port", QString::number(port)});
  ASSERT_TRUE(emulator.Running()) << emulator.Failure().toStdString();
  FtpClient ftp;
  FtpSession session;
  QString message;
  ASSERT_TRUE(ConsoleLogin(ftp, profile, LoginRules::kGameList, session, nullptr, &message))
      << message.toStdString();
  // The shortcut's folder is converted with the path format learned at log-in before changing to
  // it.
  ASSERT_TRUE(ftp.SetCurrentFolder(ToFtpPath(profile.GameFolder(1), session.pathFormat)));
  ASSERT_TRUE(ftp.List());
  EXPECT_EQ(ftp.Listing().entries.size(), 3);
}

}  // namespace
}  // namespace tolvar::remote
