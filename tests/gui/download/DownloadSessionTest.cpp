// SPDX-License-Identifier: MIT
// The download engine against the console emulator: the folder description,
// both transfer modes byte for byte, the boost reply checks, stalls, streams
// that are too long or too short, cancel, and files kept inside the target.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>

#include "DownloadTestSupport.h"
#include "gui/core/LogModel.h"
#include "gui/download/DownloadSession.h"
#include "gui/download/EntryList.h"
#include "gui/download/FolderInfoSession.h"
#include "gui/download/StreamWriter.h"
#include "gui/remote/FtpErrorText.h"
#include "tests/gui/support/QtPrinting.h"

namespace tolvar::download {
namespace {

using testing::WaitFor;

const QString kPack = QStringLiteral("F:\\Games\\Pack");

// Files of this process may grow to `bytes` and no further: a disk that
// refuses to write, with a cause of its own, while it is in place.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : m_handler(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void (*m_handler)(int);
  rlimit m_saved{};
};

struct Outcome {
  bool completed = false;
  QString failure;
  bool Ended() const { return completed || !failure.isEmpty(); }
};

class DownloadTest : public testing::ConsoleFixture {
 protected:
  // The content file of `folder`, fetched the way the folder info window does.
  QString FetchContentFile(const QString& folder = kPack) {
    const QString content = Local("content.txt");
    FolderInfoSession info(*m_profile);
    Outcome outcome;
    QObject::connect(&info, &FolderInfoSession::completed, [&] { outcome.completed = true; });
    QObject::connect(&info, &FolderInfoSession::failed,
                     [&](const QString& m) { outcome.failure = m; });
    info.Start(folder, content);
    EXPECT_TRUE(outcome.completed) << outcome.failure.toStdString();
    return content;
  }

  Outcome Run(DownloadSession& session, const DownloadJob& job) {
    Outcome outcome;
    QObject::connect(&session, &DownloadSession::completed, [&] { outcome.completed = true; });
    QObject::connect(&session, &DownloadSession::failed,
                     [&](const QString& m) { outcome.failure = m; });
    session.Start(job);
    EXPECT_TRUE(WaitFor([&] { return outcome.Ended(); }));
    return outcome;
  }

  Outcome Download(bool boost, const QString& target, int tickMs = DownloadSession::kTickMs) {
    m_profile->SetBoostMode(boost);
    DownloadSession session(*m_profile, m_log);
    session.SetTickInterval(tickMs);
    const Outcome outcome = Run(session, {kPack, target, false, FetchContentFile(), {}});
    m_usedBoost = session.BoostMode();
    return outcome;
  }

  // Bytes of all the files of F:\Games\Pack.
  qint64 PackBytes() const {
    qint64 total = 0;
    for (const auto& [path, bytes] : testing::TreeOf(PackHost()))
      total += bytes.size();
    return total;
  }

  LogModel m_log;
  bool m_usedBoost = false;
};

TEST_F(DownloadTest, BothModesCopyTheFolderByteForByte) {
  for (const bool boost : {false, true}) {
    SCOPED_TRACE(boost ? "boost" : "normal");
    auto emulator = Start();
    const QString target = Local(boost ? "boost" : "normal");
    const Outcome outcome = Download(boost, target);
    ASSERT_TRUE(outcome.completed) << outcome.failure.toStdString();
    EXPECT_EQ(m_usedBoost, boost);
    EXPECT_EQ(testing::TreeOf(target), testing::TreeOf(PackHost()));
    EXPECT_EQ(emulator->Commands().filter(QStringLiteral("BOOST")).size(), boost ? 1 : 0);
  }
  // The results in the log.
  QStringList texts;
  for (int row = 0; row < m_log.rowCount(); ++row)
    texts << m_log.index(row).data().toString();
  EXPECT_EQ(texts.filter(QStringLiteral("Download Results...")).size(), 2);
  EXPECT_EQ(texts.filter(QStringLiteral("DOWNLOADED    : ")).size(), 2);
  EXPECT_EQ(texts.filter(QStringLiteral("TIME ELLAPSED : ")).size(), 2);
}

TEST_F(DownloadTest, OnlyAvalaunchGetsBoostMode) {
  auto emulator = Start({QStringLiteral("--dashboard"), QStringLiteral("unleashx")});
  const QString target = Local("unleashx");
  const Outcome outcome = Download(true, target);
  ASSERT_TRUE(outcome.completed) << outcome.failure.toStdString();
  EXPECT_FALSE(m_usedBoost);
  EXPECT_EQ(testing::TreeOf(target), testing::TreeOf(PackHost()));
}

TEST_F(DownloadTest, LayoutOnlyCopiesTheListedFiles) {
  auto emulator = Start();
  m_profile->SetBoostMode(true);
  const QString target = Local("layout");
  DownloadSession session(*m_profile, m_log);
  const QStringList entries{QStringLiteral("D,") + kPack, QStringLiteral("F,default.xbe,70000"),
                            QStringLiteral("D,") + kPack + QStringLiteral("\\media\\deep"),
                            QStringLiteral("F,tail.txt,4")};
  const Outcome outcome = Run(session, {kPack, target, true, QString(), entries});
  ASSERT_TRUE(outcome.completed) << outcome.failure.toStdString();
  const auto tree = testing::TreeOf(target);
  EXPECT_EQ(tree.size(), 4u);  // default.xbe, media/, media/deep/, media/deep/tail.txt
  EXPECT_EQ(tree.at(QStringLiteral("media/deep/tail.txt")), QByteArray("tail"));
}

TEST_F(DownloadTest, AnAllEmptyTreeSendsNoBoostCommand) {
  const auto host = m_dir / "drives" / "F" / "Games" / "Empty";
  testing::WriteBytes(host / "a.txt", "");
  testing::WriteBytes(host / "sub" / "b.txt", "");
  auto emulator = Start();
  m_profile->SetBoostMode(true);
  const QString target = Local("empty");
  DownloadSession session(*m_profile, m_log);
  const QStringList entries{QStringLiteral("D,F:\\Games\\Empty"), QStringLiteral("F,a.txt,0"),
                            QStringLiteral("D,F:\\Games\\Empty\\sub"), QStringLiteral("F,b.txt,0")};
  const Outcome outcome =
      Run(session, {QStringLiteral("F:\\Games\\Empty"), target, true, {}, entries});
  ASSERT_TRUE(outcome.completed) << outcome.failure.toStdString();
  EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/sub/b.txt")));
  EXPECT_TRUE(emulator->Commands().filter(QStringLiteral("BOOST")).isEmpty());
  EXPECT_TRUE(emulator->Commands().filter(QStringLiteral("RETR")).isEmpty());
}

// The DVD drive's root chosen in the explorer ("D: Disc In Drive"): the
// emulated console writes its folder line as "D,D:", others may write
// "D,D:\" and folder lines ending in a backslash; both download whole.
TEST_F(DownloadTest, TheDvdDrivesRootDownloads) {
  testing::WriteBytes(m_dir / "drives" / "D" / "default.xbe", testing::Pattern(5000, 7));
  testing::WriteBytes(m_dir / "drives" / "D" / "media" / "intro.bik", testing::Pattern(3000, 8));
  const struct {
    bool backslash;
    const char* firstLine;
  } cases[] = {{false, "D,D:"}, {true, "D,D:\\"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLine);
    auto emulator =
        Start(c.backslash ? QStringList{QStringLiteral("--folder-backslash")} : QStringList{});
    const QString content = FetchContentFile(QStringLiteral("D:\\"));
    QFile file(content);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine(), QByteArray(c.firstLine) + "\r\n");

    const QString target = Local(c.backslash ? "dvd-backslash" : "dvd");
    DownloadSession session(*m_profile, m_log);
    const Outcome outcome = Run(session, {QStringLiteral("D:\\"), target, false, content, {}});
    EXPECT_TRUE(outcome.completed) << outcome.failure.toStdString();
    EXPECT_EQ(testing::TreeOf(target), testing::TreeOf(QPath(m_dir / "drives" / "D")));
  }
}

TEST_F(DownloadTest, BoostRepliesAreChecked) {
  struct Case {
    const char* reply;
    const char* detail;
  };
  // The Pack list has 6 entries of folders and 17 of files: 23.
  const Case cases[] = {
      {"200 BOOST 22 {port}", "||[ERR_BOOSTSTARTDOWNLOADRESULT] Count mismatch"},
      {"200 BOOST {n} 0", "||[ERR_BOOSTSTARTDOWNLOADRESULT] Unrecognized port"},
      {"200 BOOST {n} 65536", "||[ERR_BOOSTSTARTDOWNLOADRESULT] Unrecognized port"},
      {"200 BOOST {n}", "||[ERR_BOOSTSTARTDOWNLOADRESULT] Unrecognized reply"},
      {"550 No boost today.", "||[ERR_BOOSTSTARTDOWNLOADSEND]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    auto emulator = Start({QStringLiteral("--boost-reply"), QString::fromLatin1(c.reply)});
    const Outcome outcome = Download(true, Local("boost-reply"));
    EXPECT_EQ(outcome.failure,
              remote::FtpErrorText(remote::FtpFailure::kBoostError, QString::fromLatin1(c.detail)));
    EXPECT_TRUE(emulator->Commands().contains(QStringLiteral("QUIT")));
  }
}

TEST_F(DownloadTest, TwentySecondsWithoutDataEndTheTransfer) {
  for (const bool boost : {false, true}) {
    SCOPED_TRACE(boost ? "boost" : "normal");
    auto emulator = Start({QStringLiteral("--stall-after"), QStringLiteral("5000")});
    const QString target = Local(boost ? "stall-boost" : "stall-normal");
    const Outcome outcome = Download(boost, target, 20);
    // The catalogue names a missing server; beneath it, what was seen.
    EXPECT_EQ(outcome.failure,
              remote::FtpErrorText(10060, QString()) +
                  QStringLiteral("||Cause: No data for 0.2 s; the ") +
                  (boost ? QStringLiteral("boost stream") : QStringLiteral("transfer")) +
                  QStringLiteral(" stopped after ") + QLocale().toString(5000) +
                  QStringLiteral(" of ") + QLocale().toString(PackBytes()) +
                  QStringLiteral(" bytes."));
    // The file in hand never takes its name.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/default.xbe")));
  }
}

TEST_F(DownloadTest, StreamsLongerOrShorterThanTheListFail) {
  struct Case {
    QStringList args;
    QString message;
  };
  const QLocale locale;
  const Case cases[] = {
      {{QStringLiteral("--boost-extra"), QStringLiteral("100")},
       QStringLiteral("FTP Boost Error|The Xbox sent more data than the files hold.||"
                      "[ERR_BOOSTSTREAMTOOLONG] The stream went on after all ") +
           locale.toString(PackBytes()) + QStringLiteral(" bytes.")},
      {{QStringLiteral("--drop-after"), QStringLiteral("100000")},
       QStringLiteral("FTP Boost Error|The Xbox ended the stream before every file had arrived.||"
                      "[ERR_BOOSTSTREAMENDED] The stream ended after ") +
           locale.toString(100000) + QStringLiteral(" of ") + locale.toString(PackBytes()) +
           QStringLiteral(" bytes.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    auto emulator = Start(c.args);
    const Outcome outcome = Download(true, Local("stream"));
    EXPECT_FALSE(outcome.completed);
    // Not the text for a mode that failed to start: it ran.
    EXPECT_EQ(outcome.failure, c.message);
  }
}

// A normal transfer whose connections drop midway: whatever the socket
// error's catalogue text says, the cause seen is shown beneath it.
TEST_F(DownloadTest, ADroppedTransferSaysWhatHappened) {
  auto emulator = Start({QStringLiteral("--drop-after"), QStringLiteral("30000")});
  const Outcome outcome = Download(false, Local("dropped"));
  EXPECT_FALSE(outcome.completed);
  EXPECT_TRUE(outcome.failure.endsWith(
      QStringLiteral("||Error downloading file:|/F:/Games/Pack/default.xbe")))
      << outcome.failure.toStdString();
  // Which socket failure comes first is the network's; each has its cause.
  const QString title = outcome.failure.section(QLatin1Char('|'), 0, 0);
  for (const int number : {10054, 10057, 10060}) {
    if (title == remote::FtpErrorText(number, QString()).section(QLatin1Char('|'), 0, 0)) {
      EXPECT_TRUE(outcome.failure.startsWith(remote::FtpErrorText(number, QString()) +
                                             QStringLiteral("||Cause: ")))
          << outcome.failure.toStdString();
    }
  }
}

TEST_F(DownloadTest, CancelDropsTheConnectionSilently) {
  auto emulator = Start({QStringLiteral("--stall-after"), QStringLiteral("5000")});
  m_profile->SetBoostMode(true);
  DownloadSession session(*m_profile, m_log);
  Outcome outcome;
  QObject::connect(&session, &DownloadSession::failed,
                   [&](const QString& m) { outcome.failure = m; });
  session.Start({kPack, Local("cancel"), false, FetchContentFile(), {}});
  ASSERT_TRUE(
      WaitFor([&] { return session.Figures().currentSpeed == QStringLiteral("Calculating"); }));
  EXPECT_TRUE(session.Cancel());
  EXPECT_EQ(session.Task(), QStringLiteral("Cancelled"));
  EXPECT_FALSE(session.Connected());
  testing::WaitFor([] { return false; }, 300);
  EXPECT_TRUE(outcome.failure.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Local("cancel") + QStringLiteral("/default.xbe")));
  EXPECT_FALSE(session.Cancel());  // nothing left to drop
}

TEST_F(DownloadTest, FilesStayInsideTheTarget) {
  auto emulator = Start();
  const QString target = Local("linked");
  const QString outside = Local("outside");
  QDir().mkpath(outside);
  QDir().mkpath(target);
  // A link where a folder goes leads elsewhere: refused. A link where a
  // file goes is replaced, not written through.
  QFile::link(outside, target + QStringLiteral("/media"));
  testing::WriteBytes(m_dir / "outside" / "victim.txt", "keep");
  QFile::link(outside + QStringLiteral("/victim.txt"), target + QStringLiteral("/default.xbe"));
  const Outcome outcome = Download(true, target);
  EXPECT_TRUE(outcome.failure.contains(QStringLiteral("outside the download folder")))
      << outcome.failure.toStdString();
  EXPECT_EQ(testing::TreeOf(outside).size(), 1u);
  QFile victim(outside + QStringLiteral("/victim.txt"));
  ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
  EXPECT_EQ(victim.readAll(), QByteArray("keep"));
  EXPECT_FALSE(QFileInfo(target + QStringLiteral("/default.xbe")).isSymLink());
}

// The disk refuses big.dat, the one file above the limit: both modes stop
// there with the system's own reason, and the file never takes its name.
TEST_F(DownloadTest, AWriteFailureShowsTheSystemsReason) {
  for (const bool boost : {false, true}) {
    SCOPED_TRACE(boost ? "boost" : "normal");
    auto emulator = Start();
    const QString content = FetchContentFile();
    const QString target = Local(boost ? "full-boost" : "full-normal");
    m_profile->SetBoostMode(boost);
    DownloadSession session(*m_profile, m_log);
    Outcome outcome;
    {
      const FileSizeLimit limit(1048576);
      outcome = Run(session, {kPack, target, false, content, {}});
    }
    const QString big = target + QStringLiteral("/media/deep/big.dat");
    EXPECT_EQ(outcome.failure, QStringLiteral("Download Error|Unable to write file: ") +
                                   QString::fromLocal8Bit(std::strerror(EFBIG)) +
                                   QLatin1Char('|') + QDir::toNativeSeparators(big));
    EXPECT_FALSE(QFileInfo::exists(big));
  }
}

// A disk slower than the network fills the writer's queue. The disk stays
// shut until the window thread has run an event while the queue was full
// (or, against a hang, for a while); then the copy still comes whole, and
// what waited for the disk stayed bounded.
TEST_F(DownloadTest, ASlowDiskLeavesTheWindowThreadFree) {
  constexpr qint64 kQueueBytes = 64 * 1024;
  for (const bool boost : {false, true}) {
    SCOPED_TRACE(boost ? "boost" : "normal");
    auto emulator = Start();
    const QString content = FetchContentFile();
    m_profile->SetBoostMode(boost);
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    const QDeadlineTimer guard(10000);  // against a hang, not a measure of speed
    DownloadSession session(*m_profile, m_log);
    session.SetWriterLimits(kQueueBytes, [&] {
      std::unique_lock lock(gate);
      opened.wait_for(lock, std::chrono::milliseconds(guard.remainingTime()),
                      [&] { return open || guard.hasExpired(); });
    });
    int eventsWhileFull = 0;
    QTimer events;
    QObject::connect(&events, &QTimer::timeout, [&] {
      const StreamWriter* writer = session.Writer();
      if (!writer || writer->RoomWaits() == 0 || guard.hasExpired())
        return;
      std::lock_guard lock(gate);
      if (open)
        return;
      ++eventsWhileFull;
      open = true;
      opened.notify_all();
    });
    events.start(0);
    const QString target = Local(boost ? "slow-boost" : "slow-normal");
    const Outcome outcome = Run(session, {kPack, target, false, content, {}});
    events.stop();
    EXPECT_EQ(eventsWhileFull, 1) << "the window thread waited for the disk";
    ASSERT_TRUE(outcome.completed) << outcome.failure.toStdString();
    EXPECT_EQ(testing::TreeOf(target), testing::TreeOf(PackHost()));
    ASSERT_NE(session.Writer(), nullptr);
    EXPECT_LE(session.Writer()->PeakQueuedBytes(), kQueueBytes + 1048576);
  }
}

TEST_F(DownloadTest, FolderInfoFailuresAreCatalogued) {
  auto emulator = Start();
  FolderInfoSession info(*m_profile);
  QString failure;
  QObject::connect(&info, &FolderInfoSession::failed, [&](const QString& m) { failure = m; });
  info.Start(QStringLiteral("F:\\Games\\Missing"), Local("content.txt"));
  EXPECT_EQ(failure, remote::FtpErrorText(remote::FtpFailure::kDirectoryNotFound,
                                          QStringLiteral("||F:\\Games\\Missing")));
  EXPECT_FALSE(info.Complete());
}

}  // namespace
}  // namespace tolvar::download
