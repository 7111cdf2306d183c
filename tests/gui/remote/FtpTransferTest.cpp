// SPDX-License-Identifier: MIT
// FtpClient's file fetches: byte-exact copies in passive and active, blocking
// and non-blocking modes, and the ways a transfer ends early.
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "ConsoleEmulator.h"
#include "FtpTestSupport.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrors.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::remote {
namespace {

using testing::ConsoleEmulator;
using testing::ProgressLog;
using testing::ReadAll;

// The size of the largest file, fetched once in each of the four transfer modes.
constexpr uint64_t kFiftyMegabytes = 50ull * 1024 * 1024;

class FtpTransferTest : public ::testing::Test {
 protected:
  // The emulator's drives come from MakeConsoleDrives. E: holds files of 0 bytes, 1 byte and 1
  // MiB, and a two-line text file with bare LF ends for the text-mode test.
  void SetUp() override {
    testing::MakeConsoleDrives(Drives());
    for (const auto& [name, size] :
         {std::pair{"zero.bin", 0ull}, {"one.bin", 1ull}, {"one-mb.bin", 1ull << 20}}) {
      fixture::WriteFile(Drives() / "E", {name, size});
    }
    testing::WriteText(Drives() / "E" / "lines.txt", "a\nb\n");
  }
  std::filesystem::path Drives() const { return m_dir / "drives"; }
  QString Local(const char* name) const { return QString::fromStdString((m_dir / name).string()); }

  // EXPECT rather than ASSERT, so the emulator is returned even when it did not start and the
  // Failure text is reported.
  std::unique_ptr<ConsoleEmulator> Start(const QStringList& args = {}) {
    auto emulator = std::make_unique<ConsoleEmulator>(Drives(), args);
    EXPECT_TRUE(emulator->Running()) << emulator->Failure().toStdString();
    return emulator;
  }

  // Logged in, in E:, byte-exact transfers.
  static void Ready(FtpClient& ftp, const ConsoleEmulator& emulator, const char* folder = "/E:") {
    ASSERT_TRUE(ftp.Login(QStringLiteral("127.0.0.1"), QStringLiteral("xbox"),
                          QStringLiteral("xbox"), QString(), emulator.FtpPort()));
    ASSERT_TRUE(ftp.SetCurrentFolder(QString::fromLatin1(folder)));
    // Mode 1 is the byte-exact one. The plain-server test shows that mode 0 turns LF into CR LF.
    ftp.SetTransferMode(1);
  }

  testing::TempDir m_dir;
};

struct TransferMode {
  bool passive;
  // A timeout of 0 is the non-blocking case, as the instantiation names show.
  int timeout;
};
// Lets gtest print each parameter readably in failure messages.
void PrintTo(const TransferMode& mode, std::ostream* os) {
  *os << (mode.passive ? "passive" : "active") << ", timeout " << mode.timeout;
}

class FtpFetchModes : public FtpTransferTest, public ::testing::WithParamInterface<TransferMode> {};

TEST_P(FtpFetchModes, CopiesFilesByteForByteReplacingTheTarget) {
  // Written here rather than in SetUp because only this test fetches it.
  fixture::WriteFile(Drives() / "E", {"fifty.bin", kFiftyMegabytes});
  auto emulator = Start();
  FtpClient ftp;
  Ready(ftp, *emulator);
  ftp.SetPassiveTransfers(GetParam().passive);
  ftp.SetTimeout(GetParam().timeout);
  for (const char* name : {"zero.bin", "one.bin", "fifty.bin"}) {
    SCOPED_TRACE(name);
    // An existing file at the target shows that a successful fetch replaces it.
    testing::WriteText(m_dir / name, "an older copy");
    // A new log for each file, so WaitForEnd cannot find an earlier fetch's end notice. The log's
    // context object is destroyed at the end of the iteration, and that disconnects its handler.
    ProgressLog log(ftp);
    // With a timeout of 0, Fetch returns once the transfer has started, and WaitForEnd runs the
    // event loop until the final notice. In blocking mode that notice has already arrived, and
    // WaitForEnd returns at once.
    ASSERT_TRUE(ftp.Fetch(QString::fromLatin1(name), Local(name))) << ftp.LastError();
    const auto end = log.WaitForEnd(FtpOperation::kFetch);
    ASSERT_TRUE(end.has_value());
    ASSERT_EQ(end->status, FtpStatus::kDone) << end->text.toStdString();
    const std::string expected = ReadAll(Drives() / "E" / name);
    // For zero.bin, count and total are both 0.
    EXPECT_EQ(end->count, static_cast<qint64>(expected.size()));
    EXPECT_EQ(end->total, static_cast<qint64>(expected.size()));
    // Comparing with == inside EXPECT_TRUE keeps a mismatch from printing two 50 MiB strings.
    EXPECT_TRUE(ReadAll(m_dir / name) == expected);
    // Under-way counts must rise strictly. Starting from -1 lets the first notice carry count 0.
    qint64 last = -1;
    for (const auto& n : log.notices) {
      if (n.status != FtpStatus::kUnderWay)
        continue;
      EXPECT_GT(n.count, last);
      EXPECT_EQ(n.total, static_cast<qint64>(expected.size()));
      last = n.count;
    }
  }
  EXPECT_EQ(ftp.State(), FtpState::kIdle);
  // Checks whether any command logged by the emulator starts with the verb.
  const auto sent = [&](const char* verb) {
    return !emulator->Commands().filter(QRegularExpression(QStringLiteral("^") + verb)).isEmpty();
  };
  // Each mode uses only its own data-connection command, never the other.
  EXPECT_TRUE(sent(GetParam().passive ? "PASV" : "PORT "));
  EXPECT_FALSE(sent(GetParam().passive ? "PORT " : "PASV"));
}

// Every pair of passive or active with blocking (5000 ms) or non-blocking (0) is run. The name
// generator gives names such as ActiveNonBlocking.
INSTANTIATE_TEST_SUITE_P(PassiveActiveBlockingOrNot, FtpFetchModes,
                         ::testing::Values(TransferMode{true, 5000}, TransferMode{false, 5000},
                                           TransferMode{true, 0}, TransferMode{false, 0}),
                         [](const ::testing::TestParamInfo<TransferMode>& info) {
                           return std::string(info.param.passive ? "Passive" : "Active") +
                                  (info.param.timeout > 0 ? "Blocking" : "NonBlocking");
                         });

TEST_F(FtpTransferTest, PlainServerCopiesAndTextModeConvertsLineEnds) {
  auto plain = Start({"--plain"});
  FtpClient ftp;
  // The plain server takes drive paths without a colon, so the folder is "/E".
  Ready(ftp, *plain, "/E");
  ASSERT_TRUE(ftp.Fetch(QStringLiteral("one-mb.bin"), Local("one-mb.bin")));
  EXPECT_TRUE(ReadAll(m_dir / "one-mb.bin") == ReadAll(Drives() / "E" / "one-mb.bin"));
  ASSERT_TRUE(ftp.Fetch(QStringLiteral("lines.txt"), Local("binary.txt")));
  EXPECT_EQ(ReadAll(m_dir / "binary.txt"), "a\nb\n");
  ftp.SetTransferMode(0);
  ASSERT_TRUE(ftp.Fetch(QStringLiteral("lines.txt"), Local("text.txt")));
  // In text mode each LF of "a\nb\n" arrives as CR LF.
  EXPECT_EQ(ReadAll(m_dir / "text.txt"), "a\r\nb\r\n");
}

TEST_F(FtpTransferTest, MissingRemoteFileFailsWithTheReplyAndKeepsTheTarget) {
  auto emulator = Start();
  FtpClient ftp;
  Ready(ftp, *emulator);
  testing::WriteText(m_dir / "keep.bin", "keep");
  EXPECT_FALSE(ftp.Fetch(QStringLiteral("missing.bin"), Local("keep.bin")));
  // The server's 550 reply code becomes LastError.
  EXPECT_EQ(ftp.LastError(), 550);
  EXPECT_EQ(ReadAll(m_dir / "keep.bin"), "keep");
  // one.bin exists on the server, so this failure comes from the local side: the target folder
  // does not exist.
  EXPECT_FALSE(ftp.Fetch(QStringLiteral("one.bin"), Local("no-such-folder/one.bin")));
  EXPECT_EQ(ftp.LastError(), FtpErrors::kLocalFile);
  EXPECT_EQ(ftp.State(), FtpState::kIdle);
}

// A transfer that stalls after 64 KiB is ended from a Progress notice, the
// way a window's Cancel button does it.
TEST_F(FtpTransferTest, AbortEndsTheTransferAndTheConnectionStaysUsable) {
  // The server stops sending after 64 KiB, so the fetch never ends unless it is aborted. Abort is
  // called on the first under-way notice.
  auto emulator = Start({"--stall-after", "65536"});
  FtpClient ftp;
  Ready(ftp, *emulator);
  testing::WriteText(m_dir / "one-mb.bin", "an older copy");
  QObject::connect(&ftp, &FtpClient::Progress,
                   [&](int op, int status, const QString&, qint64, qint64) {
                     if (op == FtpOperation::kFetch && status == FtpStatus::kUnderWay)
                       ftp.Abort();
                   });
  EXPECT_FALSE(ftp.Fetch(QStringLiteral("one-mb.bin"), Local("one-mb.bin")));
  EXPECT_EQ(ftp.LastError(), FtpErrors::kCancelled);
  // The older copy is untouched, so the fetch does not write into the target before it finishes.
  EXPECT_EQ(ReadAll(m_dir / "one-mb.bin"), "an older copy");
  // Replies still owed to the aborted call must not answer the next ones.
  ASSERT_TRUE(ftp.SetCurrentFolder(QStringLiteral("/F:/Games")));
  ASSERT_TRUE(ftp.List());
  // The 3 entries of F:/Games show that the listing got its own replies.
  EXPECT_EQ(ftp.Listing().entries.size(), 3);
  int copies = 0;  // the target and no leftover partial file beside it
  // Counts every name starting with the target's name, so a partial file left beside it would
  // raise the count above 1.
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
    copies += entry.path().filename().string().starts_with("one-mb.bin");
  }
  EXPECT_EQ(copies, 1);
}

// The cancelled call's own reply can look like the PWD sent behind ABOR.
TEST_F(FtpTransferTest, AbortedPwdDoesNotAnswerTheNextCalls) {
  auto emulator = Start();
  FtpClient ftp;
  Ready(ftp, *emulator);
  // With timeout 0, Command returns while PWD's reply is still owed, and Abort then cancels the
  // call.
  ftp.SetTimeout(0);
  ASSERT_TRUE(ftp.Command(QStringLiteral("PWD")));
  ftp.Abort();
  EXPECT_EQ(ftp.LastError(), FtpErrors::kCancelled);
  // Blocking again, so each following call waits for its own reply.
  ftp.SetTimeout(5000);
  ASSERT_TRUE(ftp.SetCurrentFolder(QStringLiteral("/F:/Games")));
  // Had the stale PWD reply answered this call, the folder would be the old one.
  EXPECT_EQ(ftp.CurrentFolder(), "/F:/Games");
  ASSERT_TRUE(ftp.List()) << ftp.LastErrorText().toStdString();
  EXPECT_EQ(ftp.Listing().entries.size(), 3);
}

TEST_F(FtpTransferTest, CloseDuringATransferCancelsInBothModes) {
  auto emulator = Start({"--stall-after", "65536"});
  // One stalling emulator serves both passes; each pass uses a new client.
  for (int timeout : {5000, 0}) {
    SCOPED_TRACE(timeout);
    FtpClient ftp;
    Ready(ftp, *emulator);
    ftp.SetTimeout(timeout);
    ProgressLog log(ftp);
    QObject::connect(&ftp, &FtpClient::Progress,
                     [&](int op, int status, const QString&, qint64, qint64) {
                       if (op == FtpOperation::kFetch && status == FtpStatus::kUnderWay) {
                         // Close runs from a zero-delay timer, so it happens from the event loop
                         // after the Progress handler has returned, not inside the signal.
                         QTimer::singleShot(0, &ftp, [&] { ftp.Close(); });
                       }
                     });
    // A blocking Fetch reports the failure. A non-blocking one returns true because it only
    // started the transfer, and the failure shows up in the end notice.
    EXPECT_EQ(ftp.Fetch(QStringLiteral("one-mb.bin"), Local("closed.bin")), timeout == 0);
    const auto end = log.WaitForEnd(FtpOperation::kFetch);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, FtpStatus::kFailed);
    EXPECT_EQ(ftp.LastError(), FtpErrors::kCancelled);
    EXPECT_EQ(ftp.State(), FtpState::kDisconnected);
    // No file existed at this target before, and none remains after the cancelled fetch.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "closed.bin"));
  }
}

// A server that drops both connections mid-file, and one that stops sending.
TEST_F(FtpTransferTest, TransfersEndingMidFileLeaveNoFile) {
  const struct {
    QStringList fault;
    int timeout;
    int error;
  } cases[] = {
      {{"--drop-after", "100000"}, 5000, FtpErrors::kConnectionReset},
      {{"--stall-after", "65536"}, 700, FtpErrors::kTimedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.join(' ').toStdString());
    auto emulator = Start(c.fault);
    FtpClient ftp;
    Ready(ftp, *emulator);
    ftp.SetTimeout(c.timeout);
    EXPECT_FALSE(ftp.Fetch(QStringLiteral("one-mb.bin"), Local("partial.bin")));
    EXPECT_EQ(ftp.LastError(), c.error);
    // Both faults leave the client disconnected.
    EXPECT_EQ(ftp.State(), FtpState::kDisconnected);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "partial.bin"));
  }
}

}  // namespace
}  // namespace tolvar::remote
