// SPDX-License-Identifier: MIT
// The game folder: the XBE title and title ID, PC folders, and Xbox folders
// from a content file.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/core/GameFolder.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::QPath;
using testing::TempDir;
using testing::WriteText;

// Stores v little-endian over bytes at..at+3, lowest byte first. The caller must leave four bytes
// in range.
void Put32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = char(v >> (8 * i));
}

// Per the cases' notes, the field at 0x118 places the certificate relative to 0x00010000. Moving
// it before the base, far past the end, or so close to the end that the title overruns gives
// "Unknown" and "00000000". A 376-byte or 377-byte file fails the same way. The title is cleaned:
// "Sky: Fall" plus two non-ASCII letters becomes "Sky Fall". A title with nothing left after
// cleaning is "Unknown", while its ID is still read.
TEST(ReadXBETitle, Table) {
  const std::string good = fixture::MakeXbeBytes({});
  std::string colon = fixture::MakeXbeBytes({.title = u"Sky: Fall\u03a9\u00e9"});
  std::string below = good;
  Put32(below, 0x118, 0x00010000 - 0x100);  // certificate before the base: before the file
  std::string past = good;
  Put32(past, 0x118, 0x00010000u + 0x7FFFFF00u);
  std::string nearEnd = good;
  Put32(nearEnd, 0x118, 0x00010000 + uint32_t(good.size()) - 93);  // title runs past the end
  std::string unnamed = fixture::MakeXbeBytes({.title = u"\u4e00?*"});
  const struct {
    const char* what;
    std::string bytes;
    const char* title;
    const char* id;
  } cases[] = {
      {"fixture", good, "Tolvar Demo", "4D530004"},
      {"cleaned", colon, "Sky Fall", "4D530004"},
      {"exactly 376 bytes", good.substr(0, 376), "Unknown", "00000000"},
      {"377 bytes, certificate beyond", good.substr(0, 377), "Unknown", "00000000"},
      {"certificate before the base", below, "Unknown", "00000000"},
      {"certificate far past the end", past, "Unknown", "00000000"},
      {"title past the end", nearEnd, "Unknown", "00000000"},
      {"nothing printable in the title", unnamed, "Unknown", "4D530004"},
  };
  // Every case overwrites the same default.xbe in one folder.
  TempDir dir;
  for (const auto& c : cases) {
    WriteText(dir / "default.xbe", c.bytes);
    const XbeTitle read = ReadXBETitle(QPath(dir / "default.xbe"));
    EXPECT_EQ(read.title, QString::fromLatin1(c.title)) << c.what;
    EXPECT_EQ(read.titleID, QString::fromLatin1(c.id)) << c.what;
  }
  // A missing file yields the same fallback pair as an unreadable one.
  const XbeTitle missing = ReadXBETitle(QPath(dir / "none.xbe"));
  EXPECT_EQ(missing.title, QStringLiteral("Unknown"));
  EXPECT_EQ(missing.titleID, QStringLiteral("00000000"));
}

// A missing folder is refused and leaves nothing set. The trailing slash is trimmed from the
// stored folder. The title is cleaned to "Halo CE", and the upper-case DEFAULT.XBE still counts as
// present.
TEST(GameFolder, PcFolder) {
  TempDir dir;
  fixture::WriteXbe(dir / "Halo/DEFAULT.XBE", {.titleId = 0x4D530004, .title = u"Halo: CE"});
  GameFolder folder;
  EXPECT_FALSE(folder.FolderSet(QPath(dir / "missing")));
  EXPECT_FALSE(folder.FolderIsSet());
  ASSERT_TRUE(folder.FolderSet(QPath(dir / "Halo/")));
  EXPECT_EQ(folder.Folder(), QPath(dir / "Halo"));
  EXPECT_EQ(folder.FolderFriendly(), QPath(dir / "Halo"));
  EXPECT_EQ(folder.DiscTitle(), QStringLiteral("Halo CE"));
  EXPECT_EQ(folder.DiscTitleID(), QStringLiteral("4D530004"));
  EXPECT_TRUE(folder.DefaultXBEExists());
  EXPECT_TRUE(folder.FolderIsLocalPath());
  EXPECT_FALSE(folder.FolderIsRootDrive());
  EXPECT_GT(folder.DriveFreeSpace(), 0);
  EXPECT_TRUE(folder.DriveFreeSpaceFriendlyKB().endsWith(QStringLiteral(" KB")));

  fs::remove_all(dir / "Halo");
  // FolderIsSet checks the disk again, so deleting the folder unsets it without any call on the
  // object.
  EXPECT_FALSE(folder.FolderIsSet()) << "a folder deleted since is no longer set";
  folder.ClearFolder();
  EXPECT_TRUE(folder.Folder().isEmpty());
  // An empty folder still counts as a local path.
  EXPECT_TRUE(folder.FolderIsLocalPath());
}

// With no scripted path, the picker is cancelled and the call returns false. Given a path, it
// returns true and reads its title.
TEST(GameFolder, SelectFromDialog) {
  TempDir dir;
  fixture::WriteXbe(dir / "Games/Fable/default.xbe", {.title = u"Fable"});
  testing::ScriptedUserInterface ui;
  GameFolder folder;
  const QString title = QStringLiteral("Select a Game Folder:");
  EXPECT_FALSE(folder.SelectFromDialog(ui, nullptr, title, QPath(dir / "Games/gone")));
  ui.paths = {QPath(dir / "Games/Fable")};
  EXPECT_TRUE(folder.SelectFromDialog(ui, nullptr, title, QPath(dir / "Games/gone")));
  EXPECT_EQ(folder.DiscTitle(), QStringLiteral("Fable"));
  // This third call also returns false, and the folder chosen before is kept.
  EXPECT_FALSE(folder.SelectFromDialog(ui, nullptr, title, QPath(dir.path())));
  EXPECT_EQ(folder.Folder(), QPath(dir / "Games/Fable")) << "cancelling keeps the folder";
  // The picker starts at the nearest existing folder of the path given, "Games" for "Games/gone".
  // Once a folder is set, it starts at the current folder instead of the path passed.
  const std::vector<std::pair<QString, QString>> asked = {
      {title, QPath(dir / "Games")},  // nearest existing folder of the one given
      {title, QPath(dir / "Games")},
      {title, QPath(dir / "Games/Fable")},  // then the current folder
  };
  EXPECT_EQ(ui.folderPickers, asked);
}

// "/" keeps its slash in both forms and counts as a drive root. It holds no XBE, so the title is
// "Unknown".
TEST(GameFolder, DriveRoot) {
  GameFolder folder;
  ASSERT_TRUE(folder.FolderSet(QStringLiteral("/")));
  EXPECT_TRUE(folder.FolderIsRootDrive());
  EXPECT_EQ(folder.Folder(), QStringLiteral("/"));
  EXPECT_EQ(folder.FolderFriendly(), QStringLiteral("/"));
  EXPECT_EQ(folder.DiscTitle(), QStringLiteral("Unknown"));
}

// Set rewrites the content file and calls FolderSetXbox with the title "Demo" and ID "4D530004",
// returning its result code.
class XboxFolder : public ::testing::Test {
 protected:
  int Set(const std::string& content, const char* folder = "F:\\Games\\Demo\\") {
    WriteText(dir_ / "gamefolderinfo.bin", content);
    return folder_.FolderSetXbox(QPath(dir_ / "gamefolderinfo.bin"), QString::fromLatin1(folder),
                                 QStringLiteral("Demo"), QStringLiteral("4D530004"));
  }
  TempDir dir_;
  GameFolder folder_;
};

// The codes seen here: 0 success, 1 empty file, 2 the first line names another folder, 3 only the
// first line, 4 a record with a missing or unusable size, 5 an unknown record or an entry outside
// the folder. The first line is compared ignoring case. A single trailing backslash is ignored,
// but two give 2.
TEST_F(XboxFolder, ContentFileResults) {
  const struct {
    const char* what;
    std::string content;
    int result;
  } cases[] = {
      {"empty file", "", 1},
      {"another folder", "D,F:\\Games\\Other\r\nF,default.xbe,10\r\n", 2},
      {"lower-case first line", "d,f:\\games\\demo\r\nF,default.xbe,10\r\n", 0},
      {"only the first line", "D,F:\\Games\\Demo\r\n", 3},
      {"unknown record", "D,F:\\Games\\Demo\r\nX,a,1\r\n", 5},
      {"record without fields", "D,F:\\Games\\Demo\r\nF\r\n", 4},
      {"file without size", "D,F:\\Games\\Demo\r\nF,a.bin\r\n", 4},
      {"size not a number", "D,F:\\Games\\Demo\r\nF,a.bin,big\r\n", 4},
      {"size not finite", "D,F:\\Games\\Demo\r\nF,a.bin,nan\r\n", 4},
      {"size infinite", "D,F:\\Games\\Demo\r\nF,a.bin,inf\r\n", 4},
      {"size beyond 64 bits", "D,F:\\Games\\Demo\r\nF,a.bin,1e300\r\n", 4},
      {"sub-folder of another folder", "D,F:\\Games\\Demo\r\nD,F:\\Apps\\x\r\n", 5},
      {"climbing out of the folder", "D,F:\\Games\\Demo\r\nD,F:\\Games\\Demo\\..\\..\r\n", 5},
      {"file name with a separator", "D,F:\\Games\\Demo\r\nF,..\\x.bin,1\r\n", 5},
      // Some consoles end folder lines with a backslash; one is the same folder.
      {"first line with a backslash", "D,F:\\Games\\Demo\\\r\nF,default.xbe,10\r\n", 0},
      {"first line with two backslashes", "D,F:\\Games\\Demo\\\\\r\nF,a,1\r\n", 2},
      {"sub-folder with a backslash",
       "D,F:\\Games\\Demo\r\nD,F:\\Games\\Demo\\Media\\\r\nF,a.bin,1\r\n", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Set(c.content), c.result) << c.what;
  // The backslash is not part of the folder's name.
  ASSERT_EQ(Set("D,F:\\Games\\Demo\\\r\nD,F:\\Games\\Demo\\Media\\\r\nF,a.bin,1\r\n"), 0);
  // Entries are numbered from 1: entry 1 is the folder itself, entry 2 the Media folder, entry 3
  // its file. Paths are relative, without the trailing backslash.
  EXPECT_EQ(folder_.ConsoleEntryPath(2), QStringLiteral("\\Media"));
  EXPECT_EQ(folder_.ConsoleEntryPath(3), QStringLiteral("\\Media\\a.bin"));
}

TEST_F(XboxFolder, ListingAndFacts) {
  // Bare LF line ends and an extra field after the size are accepted. A size of 1.6 is stored as
  // 2, and 3000000000 needs the 64-bit size.
  ASSERT_EQ(Set("D,F:\\Games\\Demo\nF,DEFAULT.XBE,8192,extra\nF,a.bin,1.6\nD,F:\\Games\\Demo\\"
                "Media\nF,Intro.wmv,3000000000\n"),
            0);
  EXPECT_FALSE(folder_.FolderIsLocalPath());
  EXPECT_FALSE(folder_.FolderIsRootDrive());
  EXPECT_TRUE(folder_.FolderIsSet());
  EXPECT_EQ(folder_.Folder(), QStringLiteral("F:\\Games\\Demo"));
  EXPECT_EQ(folder_.DiscTitle(), QStringLiteral("Demo"));
  EXPECT_TRUE(folder_.DefaultXBEExists());
  // Console folders report no free space: 0, and "Unknown" as text.
  EXPECT_EQ(folder_.DriveFreeSpace(), 0);
  EXPECT_EQ(folder_.DriveFreeSpaceFriendlyKB(), QStringLiteral("Unknown"));
  ASSERT_EQ(folder_.ConsoleEntryCount(), 5);
  const struct {
    const char* type;
    const char* path;
    qint64 size;
  } listing[] = {{"D", "\\", 0},
                 {"F", "\\DEFAULT.XBE", 8192},
                 {"F", "\\a.bin", 2},
                 {"D", "\\Media", 0},
                 {"F", "\\Media\\Intro.wmv", 3000000000LL}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(folder_.ConsoleEntryType(i + 1), QString::fromLatin1(listing[i].type)) << i;
    EXPECT_EQ(folder_.ConsoleEntryPath(i + 1), QString::fromLatin1(listing[i].path)) << i;
    EXPECT_EQ(folder_.ConsoleEntrySize(i + 1), listing[i].size) << i;
  }
  // Lookups ignore case, and a file lookup does not match a folder entry.
  EXPECT_TRUE(folder_.ConsoleFileExists(QStringLiteral("\\media\\intro.WMV")));
  EXPECT_FALSE(folder_.ConsoleFileExists(QStringLiteral("\\Media")));
  EXPECT_TRUE(folder_.ConsoleFolderExists(QStringLiteral("\\MEDIA")));
  // An index past the count, here 6 of 5, gives an empty path.
  EXPECT_TRUE(folder_.ConsoleEntryPath(6).isEmpty());

  // A failing content file leaves the folder as it was.
  EXPECT_EQ(Set("D,F:\\Other\n", "F:\\Other"), 3);
  EXPECT_EQ(folder_.Folder(), QStringLiteral("F:\\Games\\Demo"));
  EXPECT_EQ(folder_.ConsoleEntryCount(), 5);
}

TEST_F(XboxFolder, DriveRootAndFriendlyName) {
  // A drive root is accepted whether the first line ends with a backslash or not.
  ASSERT_EQ(Set("D,D:\\\nF,default.xbe,1\n", "D:\\"), 0) << "the DVD drive as some consoles write it";
  EXPECT_TRUE(folder_.FolderIsRootDrive());
  ASSERT_EQ(Set("D,F:\nF,default.xbe,1\n", "F:\\"), 0);
  EXPECT_TRUE(folder_.FolderIsRootDrive());
  // The stored form drops the backslash ("F:"); FolderFriendly shows it again ("F:\").
  EXPECT_EQ(folder_.Folder(), QStringLiteral("F:"));
  EXPECT_EQ(folder_.FolderFriendly(), QStringLiteral("F:\\"));
}

}  // namespace
}  // namespace tolvar
