// SPDX-License-Identifier: MIT
// Uploads end to end against the stock pyftpdlib server and the console
// emulator of each dashboard: what arrives, in which order, and what a
// stop, a failure or an existing target leaves on the console.
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "UploadTestSupport.h"
#include "gui/remote/FtpClient.h"
#include "gui/upload/UploadSession.h"
#include "gui/upload/UploadSource.h"

namespace tolvar::upload {
namespace {

using testing::ConsoleEmulator;
using testing::QPath;
using testing::ReadAll;
using testing::TreeOf;
using testing::WaitFor;
using testing::WriteText;
namespace fs = std::filesystem;

// Holds what the session's Finished signal reported. Run returns {false, "no end"} when no
// Finished arrived within its wait.
struct Outcome {
  bool ok = false;
  QString message;
};

// The console: the emulator of one dashboard, or the plain server.
struct Server {
  const char* name;
  QStringList args;
  bool colon;  // drives as /F: rather than /F
};
// gtest finds this PrintTo overload by argument-dependent lookup and uses it to print the
// parameter in test names and failure messages, instead of dumping the struct's raw bytes.
void PrintTo(const Server& server, std::ostream* os) {
  *os << server.name;
}
// Only avalaunch drives with a colon, so Target() is /F:/Games/Up for it and /F/Games/Up for the
// other three servers.
const Server kPlain{"pyftpdlib", {QStringLiteral("--plain")}, false};
const Server kAvalaunch{"avalaunch", {}, true};
const Server kUnleashX{
    "unleashx", {QStringLiteral("--dashboard"), QStringLiteral("unleashx")}, false};
const Server kEvolutionX{
    "evolutionx", {QStringLiteral("--dashboard"), QStringLiteral("evolutionx")}, false};

// Each test gets a fresh game folder from GameFixture and a drives tree that the emulator serves.
// Connect must run before Target(), Upload or anything that uses m_ftp, because it sets m_colon
// and creates the client.
class UploadSessionTest : public testing::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Made before any Connect, because the emulator is started on this folder and the uploads land
    // under its F drive.
    testing::MakeConsoleDrives(m_dir / "drives");
  }

  // Starts the server with `extra` options and logs in.
  void Connect(const Server& server, const QStringList& extra = {}) {
    m_colon = server.colon;
    // Replaces any earlier emulator, so tests that loop over servers or cases get a new server
    // with that case's options each time. Failure() explains why the emulator did not start.
    m_server = std::make_unique<ConsoleEmulator>(m_dir / "drives", server.args + extra);
    ASSERT_TRUE(m_server->Running()) << m_server->Failure().toStdString();
    m_ftp = std::make_unique<remote::FtpClient>();
    ASSERT_TRUE(m_ftp->Login(QStringLiteral("127.0.0.1"), QStringLiteral("xbox"),
                             QStringLiteral("xbox"), QString(), m_server->FtpPort()));
  }

  // The upload folder as the FTP client names it; Console() is the same folder as the emulator
  // stores it on the local disk.
  QString Target() const {
    return m_colon ? QStringLiteral("/F:/Games/Up") : QStringLiteral("/F/Games/Up");
  }
  fs::path Console() const { return m_dir / "drives" / "F" / "Games" / "Up"; }

  // EXPECT rather than ASSERT because the helper returns a value; a failure is still reported, and
  // the null result is returned.
  std::unique_ptr<UploadSource> FromFolder() {
    QString error;
    auto source = UploadSource::FromFolder(QPath(Game()), &error);
    EXPECT_TRUE(source) << error.toStdString();
    return source;
  }

  // Runs a session to its end; `during` sees each progress notice.
  Outcome Run(UploadSession& session,
              const std::function<void(const QString&, int, qint64)>& during = {}) {
    // finished counts the Finished signals, so a session that reports its end twice fails the
    // count check below.
    std::optional<Outcome> outcome;
    int finished = 0;
    QObject::connect(&session, &UploadSession::Finished, [&](bool ok, const QString& message) {
      outcome = Outcome{ok, message};
      ++finished;
    });
    if (during) {
      QObject::connect(&session, &UploadSession::Progress,
                       [&](const QString& file, int files, qint64 bytes, qint64) {
                         during(file, files, bytes);
                       });
    }
    session.Start();
    // Waits up to 60000 ms for Finished.
    EXPECT_TRUE(WaitFor([&] { return outcome.has_value(); }, 60000));
    // One more pass of the event loop lets a second, late Finished be delivered before the count
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
    return outcome.value_or(Outcome{false, QStringLiteral("no end")});
  }

  // keep hands the finished session back so a test can inspect Arrived() or LeftOver(); otherwise
  // the session is destroyed on return.
  Outcome Upload(const UploadSource& source, TargetMode mode = TargetMode::kNew,
                 std::unique_ptr<UploadSession>* keep = nullptr) {
    auto session = std::make_unique<UploadSession>(*m_ftp, source, Target(), mode);
    const Outcome outcome = Run(*session);
    if (keep)
      *keep = std::move(session);
    return outcome;
  }

  // Every file on the console's side is one that arrived, whole; temporary
  // files are counted.
  int ExpectOnlyWholeFiles(const UploadSession& session) {
    // TreeOf maps relative paths to contents, with folder keys ending in '/'; folders are skipped
    // here. A name starting with ~tlv is counted as a temporary file and is not compared.
    int temporary = 0;
    const auto game = TreeOf(QPath(Game()));
    for (const auto& [path, bytes] : TreeOf(QPath(Console()))) {
      if (path.endsWith(QLatin1Char('/')))
        continue;
      if (path.section(QLatin1Char('/'), -1).startsWith(QLatin1String("~tlv"))) {
        ++temporary;
        continue;
      }
      // Each file under a real name must be one the session reports as arrived, and its bytes must
      // equal the game's copy, so a half-written file under its final name fails.
      EXPECT_TRUE(session.Arrived().contains(path)) << path.toStdString();
      const auto it = game.find(path);
      EXPECT_TRUE(it != game.end() && it->second == bytes) << path.toStdString() << " is not whole";
    }
    // The reverse check: each path the session reports as arrived exists as a regular file on the
    // console.
    for (const QString& path : session.Arrived())
      EXPECT_TRUE(fs::is_regular_file(Console() / path.toStdString())) << path.toStdString();
    return temporary;
  }

  bool m_colon = false;
  std::unique_ptr<ConsoleEmulator> m_server;
  std::unique_ptr<remote::FtpClient> m_ftp;
};

class UploadArrival : public UploadSessionTest, public ::testing::WithParamInterface<Server> {};

TEST_P(UploadArrival, FolderIsoAndCsoArriveByteIdentical) {
  // Built before connecting; GameSources runs ironloom to make the ISO and the CSO of the same
  // game folder.
  const auto sources = GameSources();
  Connect(GetParam());
  for (const auto& source : sources) {
    ASSERT_TRUE(source);
    SCOPED_TRACE(source->Location().toStdString());
    std::unique_ptr<UploadSession> session;
    const Outcome outcome = Upload(*source, TargetMode::kNew, &session);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    // The comparison covers the whole tree, folders included, so an extra or missing empty folder
    // also fails.
    EXPECT_EQ(TreeOf(QPath(Console())), TreeOf(QPath(Game())));
    QStringList files;
    for (const UploadItem& item : source->Items()) {
      if (!item.folder)
        files << item.path;
    }
    // Arrived lists files in the order they completed, which must be the source's item order with
    // the folders dropped.
    EXPECT_EQ(session->Arrived(), files);
    // Cleared so that the next source's kNew upload does not find an existing target, which kNew
    // refuses.
    fs::remove_all(Console());
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadArrival,
                         ::testing::Values(kPlain, kAvalaunch, kUnleashX, kEvolutionX));

TEST_F(UploadSessionTest, ALayoutIsSentInItsOrder) {
  // Layout lines use backslashes. The layout names only the last generated file and then
  // default.xbe, in that order.
  std::replace(m_tree.files.back().path.begin(), m_tree.files.back().path.end(), '/', '\\');
  WriteText(m_dir / "Game.lyt",
            "D,\\,0,0\r\nF,\\" + m_tree.files.back().path + ",0,0\r\nF,\\default.xbe,0,0\r\n");
  QString error;
  const auto source = UploadSource::FromLayout(QPath(m_dir / "Game.lyt"), QPath(Game()), &error);
  ASSERT_TRUE(source) << error.toStdString();
  Connect(kAvalaunch);
  const Outcome outcome = Upload(*source);
  ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
  QStringList renamed;
  // Each RNTO in the emulator's command log names a file's final path, so the order of the RNTO
  // commands is the order in which the files were completed.
  for (const QString& command : m_server->Commands()) {
    if (command.startsWith(QLatin1String("RNTO ")))
      renamed << command.mid(5);
  }
  // Back to forward slashes, to match the paths the server logged.
  std::string last = m_tree.files.back().path;
  std::replace(last.begin(), last.end(), '\\', '/');
  EXPECT_EQ(renamed, (QStringList{Target() + QLatin1Char('/') + QString::fromStdString(last),
                                  Target() + QStringLiteral("/default.xbe")}));
}

TEST_F(UploadSessionTest, StopMidFileLeavesNeitherThatFileNorItsTemporaryFile) {
  // A 48u << 20 = 50331648-byte file. bigStart below treats its bytes as the last part of the
  // total.
  fixture::WriteFile(Game(), {"zzbig.bin", 48u << 20});
  for (const Server& server : {kPlain, kAvalaunch}) {
    SCOPED_TRACE(server.name);
    Connect(server);
    const auto source = FromFolder();
    UploadSession session(*m_ftp, *source, Target(), TargetMode::kNew);
    // The number of bytes done when zzbig.bin begins: the total minus its 50331648 bytes.
    const qint64 bigStart = source->TotalBytes() - (48 << 20);
    bool stopped = false;
    // Total minus bytesLeft is the number of bytes done. Stop fires once more than 1 << 20 =
    // 1048576 bytes of zzbig.bin have gone, that is, once bytesLeft drops below 50331648 - 1048576
    // = 49283072.
    const Outcome outcome = Run(session, [&](const QString& file, int, qint64 bytesLeft) {
      if (file == QLatin1String("zzbig.bin") &&
          source->TotalBytes() - bytesLeft > bigStart + (1 << 20) && !stopped) {
        // The flag makes sure Stop is called only once, even though later progress notices keep
        // arriving.
        stopped = true;
        session.Stop();
      }
    });
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("stopped")))
        << outcome.message.toStdString();
    // Neither the big file under its real name nor any ~tlv temporary file may remain; the files
    // finished before the stop do stay, as the non-empty Arrived shows.
    EXPECT_FALSE(fs::exists(Console() / "zzbig.bin"));
    EXPECT_EQ(ExpectOnlyWholeFiles(session), 0);
    EXPECT_FALSE(session.Arrived().isEmpty());
    fs::remove_all(Console());
  }
}

TEST_F(UploadSessionTest, ASessionDeletedMidFileAbortsAndLeavesTheClientUsable) {
  fixture::WriteFile(Game(), {"zzbig.bin", 48u << 20});
  Connect(kAvalaunch);
  const auto source = FromFolder();
  auto session = std::make_unique<UploadSession>(*m_ftp, *source, Target(), TargetMode::kNew);
  bool deleted = false;
  QObject::connect(session.get(), &UploadSession::Progress,
                   [&](const QString& file, int, qint64 bytesLeft, qint64) {
                     // With zzbig.bin sent last, bytesLeft below 47 << 20 means more than 1 MiB of
                     // it is done. The session is then destroyed from inside its own Progress
                     // handler.
                     if (file == QLatin1String("zzbig.bin") && bytesLeft < (47 << 20))
                       session.reset();
                   });
  // Connected after the Progress handler; the reset above emits destroyed, which ends the wait.
  QObject::connect(session.get(), &QObject::destroyed, [&] { deleted = true; });
  session->Start();
  ASSERT_TRUE(WaitFor([&] { return deleted; }));
  EXPECT_FALSE(fs::exists(Console() / "zzbig.bin"));
  // After the abort, the same FtpClient must still carry out a command against the console.
  EXPECT_TRUE(m_ftp->SetCurrentFolder(Target())) << m_ftp->LastErrorText().toStdString();
}

// Each way an upload can fail ends it with a message naming the file and
// the cause, leaves only whole files under real names, and says when a
// temporary file could not be deleted.
TEST_F(UploadSessionTest, FailuresNameTheCauseAndLeaveOnlyWholeFiles) {
  // '+' is one of the characters the name rules refuse, and the zz folder puts this file last,
  // after the whole files that should arrive.
  fixture::WriteFile(Game(), {"zz/zz+bad.bin", 1000});  // sent last
  // Both message and message2 must appear in the message. temporaryLeft is both the count of ~tlv
  // files left and the size of LeftOver. The stall and the drop, each after 100000 bytes, leave
  // one undeletable temporary file; the other cases leave none.
  const struct {
    const char* what;
    QStringList args;
    const char* message;  // parts of the message
    const char* message2;
    int temporaryLeft;
  } cases[] = {
      {"the console stops reading",
       {QStringLiteral("--stall-after"), QStringLiteral("100000")},
       "stopped responding",
       "could not be deleted",
       1},
      {"the connection drops",
       {QStringLiteral("--drop-after"), QStringLiteral("100000")},
       "connection to the console was lost",
       "could not be deleted",
       1},
      {"the disk is full",
       {QStringLiteral("--disk-full-after"), QStringLiteral("150000")},
       "disk is full",
       "552",
       0},
      {"STOR is refused", {QStringLiteral("--refuse-stor")}, "refused the file", "550", 0},
      {"MKD is refused", {QStringLiteral("--refuse-mkd")}, "did not create the folder", "550", 0},
      {"a name the console refuses", {}, "zz/zz+bad.bin", "not given its name", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Connect(kAvalaunch, c.args);
    // A 1500 ms timeout, so the stalled console is given up on quickly.
    m_ftp->SetTimeout(1500);
    const auto source = FromFolder();
    std::unique_ptr<UploadSession> session;
    const Outcome outcome = Upload(*source, TargetMode::kNew, &session);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QString::fromLatin1(c.message)) &&
                outcome.message.contains(QString::fromLatin1(c.message2)))
        << outcome.message.toStdString();
    EXPECT_EQ(ExpectOnlyWholeFiles(*session), c.temporaryLeft);
    EXPECT_EQ(session->LeftOver().size(), c.temporaryLeft);
    for (const QString& path : session->LeftOver()) {
      // LeftOver holds server paths under Target(). Dropping Target() and its slash gives the path
      // under Console(): "/F:/Games/Up/a.bin" gives "a.bin".
      const QString relative = path.mid(Target().size() + 1);
      EXPECT_TRUE(fs::is_regular_file(Console() / relative.toStdString())) << path.toStdString();
    }
    // Fewer files arrive than the source holds, because each case fails before the last file.
    EXPECT_LT(session->Arrived().size(), source->FileCount());
    fs::remove_all(Console());
  }
}

TEST_F(UploadSessionTest, AnUnreadableLocalFileEndsTheUploadNamingIt) {
  Connect(kAvalaunch);
  const auto source = FromFolder();
  // The first file is deleted after the source has listed it, so opening it fails during the
  // upload.
  const fs::path gone = Game() / m_tree.files.front().path;
  fs::remove(gone);
  std::unique_ptr<UploadSession> session;
  const Outcome outcome = Upload(*source, TargetMode::kNew, &session);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.message.contains(QPath(gone)) &&
              outcome.message.contains(QStringLiteral("No such file")))
      << outcome.message.toStdString();
  EXPECT_EQ(ExpectOnlyWholeFiles(*session), 0);
}

TEST_F(UploadSessionTest, AnExistingTargetIsReplacedMergedOrLeftAlone) {
  const auto makeExisting = [&] {
    fs::remove_all(Console());
    WriteText(Console() / "keep.txt", "kept");
    WriteText(Console() / "DEFAULT.XBE", "an older game");  // FATX ignores letter case
    WriteText(Console() / "old" / "deep" / "stale.bin", "stale");
  };
  for (const Server& server : {kPlain, kAvalaunch}) {
    SCOPED_TRACE(server.name);
    Connect(server);
    const auto source = FromFolder();

    makeExisting();
    const auto before = TreeOf(QPath(Console()));
    // kNew on an existing folder must fail, naming the folder creation, and leave every existing
    // file untouched.
    const Outcome refused = Upload(*source, TargetMode::kNew);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("did not create the folder")))
        << refused.message.toStdString();
    EXPECT_EQ(TreeOf(QPath(Console())), before);

    makeExisting();
    // kReplace must leave exactly the game tree: keep.txt and old/ are gone, and DEFAULT.XBE is
    // overwritten.
    const Outcome replaced = Upload(*source, TargetMode::kReplace);
    ASSERT_TRUE(replaced.ok) << replaced.message.toStdString();
    EXPECT_EQ(TreeOf(QPath(Console())), TreeOf(QPath(Game())));

    makeExisting();
    // kMerge adds the game and keeps the extra files. DEFAULT.XBE is absent from the expected map,
    // so it must be replaced by the game's default.xbe rather than kept beside it.
    const Outcome merged = Upload(*source, TargetMode::kMerge);
    ASSERT_TRUE(merged.ok) << merged.message.toStdString();
    auto expected = TreeOf(QPath(Game()));
    expected[QStringLiteral("keep.txt")] = "kept";
    expected[QStringLiteral("old/")] = QByteArray();
    expected[QStringLiteral("old/deep/")] = QByteArray();
    expected[QStringLiteral("old/deep/stale.bin")] = "stale";
    EXPECT_EQ(TreeOf(QPath(Console())), expected);
  }
}

}  // namespace
}  // namespace tolvar::upload
