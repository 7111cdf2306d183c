// SPDX-License-Identifier: MIT
// Listing a games folder of the emulated console: the title cache, the
// TITLES answer (also malformed), the title images (also a hostile
// archive), and the folder description that loads a console game folder.
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include "../remote/ConsoleEmulator.h"
#include "GameListTestSupport.h"
#include "gui/core/GameFolder.h"
#include "gui/gamelist/ConsoleFolderInfo.h"
#include "gui/gamelist/GameListSession.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/FtpErrorText.h"
#include "tests/support/TempDir.h"

namespace tolvar::gamelist {
namespace {

using testing::ConsoleEmulator;
using testing::WaitUntilIdle;

QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// Each test gets its own TempDir holding the console drives the emulator serves, a temp folder for
// the title cache and the TitleImages folder; m_profile is shared by Start, which points it at the
// emulator, and every session built after it.
class GameListSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::MakeConsoleDrives(m_dir / "drives");
    // A folder without a game: TITLES does not report it.
    std::filesystem::create_directories(m_dir / "drives" / "F" / "Games" / "Empty");
    std::filesystem::create_directories(m_dir / "temp");
  }

  // Starts an emulator over the drives with extra command-line arguments, then fills the profile
  // with the loopback address, that emulator's FTP port and passive mode; sessions must be made
  // after this call so they reach it.
  std::unique_ptr<ConsoleEmulator> Start(const QStringList& args = {}) {
    auto emulator = std::make_unique<ConsoleEmulator>(m_dir / "drives", args);
    EXPECT_TRUE(emulator->Running()) << emulator->Failure().toStdString();
    m_profile.SetConnection(QStringLiteral("Test Xbox"));
    m_profile.SetIPAddress(QStringLiteral("127.0.0.1"));
    m_profile.SetPort(emulator->FtpPort());
    m_profile.SetPassiveMode(true);
    return emulator;
  }

  // Loads the title cache from the temp folder before any listing, so games already in
  // xticache.bin are not asked for again.
  std::unique_ptr<GameListSession> Session() {
    auto session = std::make_unique<GameListSession>(m_profile, Q(m_dir / "temp"), Images());
    session->LoadCache();
    return session;
  }

  // Lists F:\Games and waits for the title chain; the session's cache is saved.
  std::unique_ptr<GameListSession> ListGames() {
    auto session = Session();
    session->ListGames(QStringLiteral("F:\\Games"));
    EXPECT_TRUE(WaitUntilIdle(*session));
    EXPECT_TRUE(session->SaveCache());
    return session;
  }

  // Returns the first record whose name matches exactly, or null when no record has that name.
  static const GameRecord* Find(const GameListSession& session, const char* name) {
    for (const GameRecord& record : session.Records()) {
      if (record.name == QLatin1String(name))
        return &record;
    }
    return nullptr;
  }

  QString Images() const { return Q(m_dir / "TitleImages"); }
  QStringList ImageFiles() const { return QDir(Images()).entryList(QDir::Files, QDir::Name); }
  // Reads the saved cache as raw bytes, so tests can look for exact tab-separated lines.
  std::string Cache() const { return testing::ReadAll(m_dir / "temp" / "xticache.bin"); }

  testing::TempDir m_dir;
  ConnectionProfile m_profile{
      nullptr, remote::ConnectionDefaults{QStringLiteral("xbox"), QStringLiteral("xbox")}};
};

// Runs once per dashboard; the first pass starts with no cache and no images and must send TITLES
// and TITLEIMAGE, the second must get every title from the cache the first pass saved.
TEST_F(GameListSessionTest, TitlesAndImagesComeOnceThenFromTheCache) {
  for (const char* dashboard : {"avalaunch", "unleashx"}) {
    SCOPED_TRACE(dashboard);
    // Both are removed so the second dashboard does not find what the first one cached.
    std::filesystem::remove_all(m_dir / "temp" / "xticache.bin");
    std::filesystem::remove_all(m_dir / "TitleImages");
    {
      auto emulator = Start({QStringLiteral("--dashboard"), QLatin1String(dashboard)});
      auto session = ListGames();
      // Demo, Other and Empty, the last being a folder with no game in it.
      ASSERT_EQ(session->Records().size(), 3);
      const GameRecord* demo = Find(*session, "Demo");
      ASSERT_TRUE(demo);
      EXPECT_EQ(demo->path, QStringLiteral("F:\\Games\\Demo"));
      EXPECT_EQ(demo->title, QStringLiteral("Demo Game"));
      EXPECT_EQ(demo->titleID, QStringLiteral("4D530004"));
      EXPECT_EQ(demo->files, 6 + 1);  // the tree and default.xbe
      EXPECT_GT(demo->size, 0);
      EXPECT_FALSE(Find(*session, "Empty")->HasTitle());
      const QStringList commands = emulator->Commands();
      // The unleashx dashboard gets TITLES with the folder, the other one a bare TITLES.
      EXPECT_TRUE(commands.contains(QLatin1String(dashboard) == QLatin1String("unleashx")
                                        ? QStringLiteral("TITLES F:\\Games")
                                        : QStringLiteral("TITLES")))
          << commands.join(QLatin1Char('|')).toStdString();
      EXPECT_TRUE(commands.contains(QStringLiteral("TITLEIMAGE")));
      EXPECT_EQ(commands.constLast(), QStringLiteral("QUIT"));
      // One bitmap per title ID, listed in name order.
      EXPECT_EQ(ImageFiles(), (QStringList{"41560017.bmp", "4D530004.bmp"}));
      EXPECT_FALSE(session->ImageFile(QStringLiteral("4D530004")).isEmpty());
    }
    // Every game is cached now; the folder without a game still asks, so
    // list only the two games' folder through a folder of its own.
    std::filesystem::remove_all(m_dir / "drives" / "F" / "Games" / "Empty");
    {
      auto emulator = Start({QStringLiteral("--dashboard"), QLatin1String(dashboard)});
      auto session = ListGames();
      ASSERT_EQ(session->Records().size(), 2);
      EXPECT_EQ(Find(*session, "Other")->title, QStringLiteral("Other Game"));
      const QStringList commands = emulator->Commands();
      // The folders still come from LIST; no command may start with TITLE, which covers both
      // TITLES and TITLEIMAGE.
      EXPECT_TRUE(commands.contains(QStringLiteral("LIST")));
      for (const QString& command : commands)
        EXPECT_FALSE(command.startsWith(QStringLiteral("TITLE"))) << command.toStdString();
      EXPECT_EQ(commands.constLast(), QStringLiteral("QUIT"));
    }
    // Put back so the next dashboard's first pass again lists three rows.
    std::filesystem::create_directories(m_dir / "drives" / "F" / "Games" / "Empty");
  }
}

// Each extra TITLES line claims the Empty folder: the first has one field too few, the second one
// too many, the third answers 125 instead of 150, the fourth has no code, and only the last is
// well formed but spells the path in lower case.
TEST_F(GameListSessionTest, MalformedTitlesLinesAreIgnoredAndAnotherLetterCaseOnlyReachesTheCache) {
  const QString game = QStringLiteral("\\default.xbe\tCrafted\t1\t0\tABCDEF01\t1\t1");
  auto emulator = Start({
      QStringLiteral("--titles-extra"),
      QStringLiteral("150 F:\\Games\\Empty") + game + "\t0",
      QStringLiteral("--titles-extra"),
      QStringLiteral("150 F:\\Games\\Empty") + game + "\t0\t0\t0",
      QStringLiteral("--titles-extra"),
      QStringLiteral("125 F:\\Games\\Empty") + game + "\t0\t0",
      QStringLiteral("--titles-extra"),
      QStringLiteral("F:\\Games\\Empty") + game + "\t0\t0",
      QStringLiteral("--titles-extra"),
      QStringLiteral("150 F:\\games\\empty") + game + "\t0\t0",
  });
  auto session = ListGames();
  const GameRecord* empty = Find(*session, "Empty");
  ASSERT_TRUE(empty);
  // Empty keeps no title and a size of -1, as if no line had named it.
  EXPECT_FALSE(empty->HasTitle());
  EXPECT_EQ(empty->size, -1);
  EXPECT_EQ(Find(*session, "Demo")->title, QStringLiteral("Demo Game"));
  const std::string cache = Cache();
  // The well-formed line is cached under its own spelling, with \default.xbe dropped from the path
  // and the title and ID as the next two fields.
  EXPECT_NE(cache.find("F:\\games\\empty\tCrafted\tABCDEF01\t1\t1\t1\t0\t0\r\n"), std::string::npos)
      << cache;
  // Nothing is cached under the spelling that was listed.
  EXPECT_EQ(cache.find("F:\\Games\\Empty\t"), std::string::npos) << cache;
}

TEST_F(GameListSessionTest, WithoutDownloadIconsNoImagesAreAskedFor) {
  auto emulator = Start();
  // Set before ListGames builds the session from the profile.
  m_profile.SetDownloadIcons(false);
  auto session = ListGames();
  EXPECT_EQ(Find(*session, "Demo")->title, QStringLiteral("Demo Game"));
  EXPECT_TRUE(emulator->Commands().contains(QStringLiteral("TITLES")))
      << emulator->Commands().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(emulator->Commands().contains(QStringLiteral("TITLEIMAGE")));
  EXPECT_TRUE(ImageFiles().isEmpty());
}

// The archive is made with Python's zipfile module: one good bitmap and one entry whose name
// climbs out through '..'; the whole archive is refused, so neither may be written.
TEST_F(GameListSessionTest, AnArchiveWithAnEntryLeavingTheImageFolderIsRefusedWhole) {
  const auto archive = m_dir / "crafted.zip";
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, zipfile\n"
                               "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                               "z.writestr('4D530004.bmp', b'BM')\n"
                               "z.writestr('../escaped.bmp', b'BM')\n"
                               "z.close()\n"),
                Q(archive)});
  // Needs python3 at /usr/bin; the test stops here when it is missing or fails.
  ASSERT_TRUE(python.waitForFinished());
  ASSERT_EQ(python.exitCode(), 0);
  auto emulator = Start({QStringLiteral("--title-image-archive"), Q(archive)});
  auto session = ListGames();
  EXPECT_TRUE(emulator->Commands().contains(QStringLiteral("TITLEIMAGE")));
  // That entry would land in m_dir, the parent of TitleImages.
  EXPECT_FALSE(std::filesystem::exists(m_dir / "escaped.bmp"));
  EXPECT_TRUE(ImageFiles().isEmpty());
  // The rows stay as TITLES left them.
  EXPECT_EQ(Find(*session, "Demo")->title, QStringLiteral("Demo Game"));
  EXPECT_TRUE(session->ImageFile(QStringLiteral("4D530004")).isEmpty());
}

// Three damaged lines: Demo with too few fields, Other with text where numbers go, and a third cut
// off without a line end; all three games are asked for again.
TEST_F(GameListSessionTest, ADamagedCacheIsAskedAgainAndRebuilt) {
  testing::WriteText(m_dir / "temp" / "xticache.bin",
                     "F:\\Games\\Demo\tStale\t4D530004\t1\t1\r\n"
                     "F:\\Games\\Other\tOther Game\t41560017\t12\tnot\ta\tnumber\t0\r\n"
                     "F:\\Games\\Emp");
  auto emulator = Start();
  auto session = ListGames();
  EXPECT_TRUE(emulator->Commands().contains(QStringLiteral("TITLES")));
  EXPECT_EQ(Find(*session, "Demo")->title, QStringLiteral("Demo Game"));
  const std::string cache = Cache();
  EXPECT_EQ(cache.find("Stale"), std::string::npos) << cache;
  EXPECT_EQ(cache.find("not\ta"), std::string::npos) << cache;
  // rfind from position 0 checks that the cache starts with Demo's fresh line.
  EXPECT_EQ(cache.rfind("F:\\Games\\Demo\tDemo Game\t4D530004\t", 0), 0u) << cache;
  // The rebuilt file ends in CR LF, unlike the cut-off one written here.
  EXPECT_EQ(cache.substr(cache.size() - 2), "\r\n");
}

TEST_F(GameListSessionTest, AFolderThatIsNotThereShowsItsMessageAndAnEmptyOneNoFolders) {
  auto emulator = Start();
  auto session = Session();
  QString message;
  // Connected before ListGames so the failure is caught when it comes.
  QObject::connect(session.get(), &GameListSession::failed,
                   [&message](const QString& text) { message = text; });
  session->ListGames(QStringLiteral("F:\\Missing"));
  EXPECT_TRUE(WaitUntilIdle(*session));
  EXPECT_TRUE(session->Records().isEmpty());
  // A failed listing does not count as a folder without folders.
  EXPECT_FALSE(session->NoFolders());
  // The message holds the title, then after "||" the server's reply with its 550 code.
  EXPECT_TRUE(message.startsWith(QStringLiteral("FTP Directory Not Found|")))
      << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("||[550] "))) << message.toStdString();
  EXPECT_EQ(emulator->Commands().constLast(), QStringLiteral("QUIT"));

  // A folder without folders lists as such and asks for no titles.
  session->ListGames(QStringLiteral("F:\\Games\\Empty"));
  EXPECT_TRUE(WaitUntilIdle(*session));
  EXPECT_TRUE(session->NoFolders());
  // Empty has no subfolders, so there is nothing to ask titles for.
  EXPECT_FALSE(emulator->Commands().contains(QStringLiteral("TITLES")));
}

// FetchFolderInfo has the console build the folder's tree with MAKE_FILE_TREE and saves it to the
// content file; FolderSetXbox then loads that file as a console game folder and returns 0 here.
TEST_F(GameListSessionTest, AFolderDescriptionLoadsTheConsoleGameFolder) {
  auto emulator = Start({QStringLiteral("--dashboard"), QStringLiteral("unleashx")});
  remote::FtpClient ftp;
  remote::FtpSession state;
  const QString content = Q(m_dir / "temp" / "gamefolderinfo.bin");
  QString message;
  ASSERT_TRUE(
      FetchFolderInfo(ftp, m_profile, state, QStringLiteral("F:\\Games\\Demo"), content, &message))
      << message.toStdString();
  EXPECT_TRUE(emulator->Commands().contains(QStringLiteral("MAKE_FILE_TREE F:\\Games\\Demo")));
  GameFolder folder;
  EXPECT_EQ(folder.FolderSetXbox(content, QStringLiteral("F:\\Games\\Demo"),
                                 QStringLiteral("Demo Game"), QStringLiteral("4D530004")),
            0);
  EXPECT_TRUE(folder.DefaultXBEExists());
  EXPECT_EQ(folder.DiscTitleID(), QStringLiteral("4D530004"));

  // A folder that is gone keeps the earlier description and names itself.
  const std::string before = testing::ReadAll(m_dir / "temp" / "gamefolderinfo.bin");
  EXPECT_FALSE(
      FetchFolderInfo(ftp, m_profile, state, QStringLiteral("F:\\Games\\Gone"), content, &message));
  // The message is the directory-not-found text named with the missing folder.
  EXPECT_EQ(message, remote::FtpErrorText(remote::FtpFailure::kDirectoryNotFound,
                                          QStringLiteral("||F:\\Games\\Gone")));
  EXPECT_EQ(testing::ReadAll(m_dir / "temp" / "gamefolderinfo.bin"), before);
}

}  // namespace
}  // namespace tolvar::gamelist
