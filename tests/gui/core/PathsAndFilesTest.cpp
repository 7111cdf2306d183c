// SPDX-License-Identifier: MIT
// Path routines, file queries, folder proposals, the INI reader and the
// quick-pick lists.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/core/DisplayText.h"
#include "gui/core/FileKinds.h"
#include "gui/core/FileSystem.h"
#include "gui/core/IniFile.h"
#include "gui/core/PathNames.h"
#include "gui/core/QuickPickLists.h"
#include "gui/core/Settings.h"
#include "gui/widgets/QtUserInterface.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::QPath;
using testing::TempDir;
using testing::WriteText;

// Each case names a path function, an input and the expected output. The separator functions trim
// surrounding spaces first. ParentFolder gives "" for a bare name and "/" for root. Extension
// keeps its case and the dot. QuotePath quotes only paths holding a space. CleanFileName drops
// characters not allowed in file names, along with control characters. CleanName drops '&', '"'
// and DEL.
TEST(PathNames, Table) {
  using Fn = QString (*)(const QString&);
  const struct {
    const char* what;
    Fn fn;
    const char* in;
    const char* out;
  } cases[] = {
      {"WithTrailingSeparator", WithTrailingSeparator, "  /a/b  ", "/a/b/"},
      {"WithTrailingSeparator", WithTrailingSeparator, "/a/b/", "/a/b/"},
      {"WithoutTrailingSeparator", WithoutTrailingSeparator, " /a/b/ ", "/a/b"},
      {"WithoutTrailingSeparator", WithoutTrailingSeparator, "/", "/"},
      {"ParentFolder", ParentFolder, "/a/b.lyt", "/a"},
      {"ParentFolder", ParentFolder, "/a/b/", "/a"},
      {"ParentFolder", ParentFolder, "/a", "/"},
      {"ParentFolder", ParentFolder, "/", "/"},
      {"ParentFolder", ParentFolder, "name", ""},
      {"FileNamePart", FileNamePart, "/a/b.lyt", "b.lyt"},
      {"FileNamePart", FileNamePart, "b.lyt", "b.lyt"},
      {"RemoveExtension", RemoveExtension, "/a.d/b.x.lyt", "/a.d/b.x"},
      {"RemoveExtension", RemoveExtension, "/a.d/b", "/a.d/b"},
      {"Extension", Extension, "/a/b.LYT", ".LYT"},
      {"Extension", Extension, "/a.d/b", ""},
      {"QuotePath", QuotePath, "/a/b.lyt", "/a/b.lyt"},
      {"QuotePath", QuotePath, "/a b/c.lyt", "\"/a b/c.lyt\""},
      {"CleanFileName", CleanFileName, "Sky: Fall?\t<1>|\"2\"/\\*", "Sky Fall12"},
      {"CleanName", CleanName, "Tom & \"Jerry\"\x7f", "Tom  Jerry"},
  };
  // The function name and input go into the failure message, since many rows share one function.
  for (const auto& c : cases)
    EXPECT_EQ(c.fn(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.what << " " << c.in;
  // CleanFileName also drops letters outside ASCII but keeps the space: "Café Ω" becomes "Caf ".
  EXPECT_EQ(CleanFileName(QStringLiteral("Caf\u00e9 \u03a9")), QStringLiteral("Caf "));
}

// Existence and size use one table. A folder has size 0, and a missing path has size -1. Wildcards
// match existing files without regard to case: "*.LYT" and "?.lyt" both find the 5-byte a.lyt,
// while "*.iso" matches nothing.
TEST(Files, ExistenceSizeAndTime) {
  TempDir dir;
  WriteText(dir / "a.lyt", "12345");
  fs::create_directories(dir / "sub");
  const struct {
    const char* rel;
    bool exists;
    qint64 size;
  } cases[] = {
      {"a.lyt", true, 5}, {"sub", true, 0},       {"*.LYT", true, 5},
      {"?.lyt", true, 5}, {"missing", false, -1}, {"*.iso", false, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(QPath(dir / c.rel)), c.exists) << c.rel;
    EXPECT_EQ(FileSize(QPath(dir / c.rel)), c.size) << c.rel;
  }
  // FileSizeAndTime reports found, the size, and a time text that contains ", ".
  const FileSizeAndTimeResult found = FileSizeAndTime(QPath(dir / "a.lyt"));
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.size, 5);
  EXPECT_TRUE(found.time.contains(QStringLiteral(", ")));
  EXPECT_FALSE(FileSizeAndTime(QPath(dir / "missing")).found);

  // A new empty folder is empty. The temp folder holding a.lyt is not, and a plain file does not
  // count as an empty folder.
  EXPECT_TRUE(IsDirectoryEmpty(QPath(dir / "sub")));
  EXPECT_FALSE(IsDirectoryEmpty(QPath(dir.path())));
  EXPECT_FALSE(IsDirectoryEmpty(QPath(dir / "a.lyt")));
  // LongPath resolves "sub/.." to the real file and returns empty for a path that does not exist.
  EXPECT_EQ(LongPath(QPath(dir / "sub/../a.lyt")), QPath(dir / "a.lyt"));
  EXPECT_TRUE(LongPath(QPath(dir / "missing")).isEmpty());
  EXPECT_EQ(ShortPath(QStringLiteral("/a b/c")), QStringLiteral("/a b/c"));
}

// NearestExistingFolder climbs to the closest folder that exists and drops a trailing separator.
// An absolute path ends at "/" if nothing on it exists. An empty or missing relative path gives
// the current folder.
TEST(Folders, NearestExistingFolder) {
  TempDir dir;
  fs::create_directories(dir / "A");
  EXPECT_EQ(NearestExistingFolder(QPath(dir / "A/B/C")), QPath(dir / "A"));
  EXPECT_EQ(NearestExistingFolder(QPath(dir / "A/")), QPath(dir / "A"));
  EXPECT_EQ(NearestExistingFolder(QStringLiteral("/no-such-top-folder/x")), QStringLiteral("/"));
  EXPECT_EQ(NearestExistingFolder(QString()), QDir::currentPath());
  EXPECT_EQ(NearestExistingFolder(QStringLiteral("no-such-relative/x")), QDir::currentPath());
}

// An existing "Game" holding a file moves on to "Game (2)", which is taken although it exists,
// because it is still empty. Once "Game (2)" holds a file and "Game (3)" is a plain file, the next
// choice is "Game (4)". A name that does not exist yet is returned as given.
TEST(Folders, UniqueFolderName) {
  TempDir dir;
  WriteText(dir / "Game/file", "x");
  fs::create_directories(dir / "Game (2)");
  EXPECT_EQ(UniqueFolderName(QPath(dir / "Game/")), QPath(dir / "Game (2)"));
  WriteText(dir / "Game (2)/file", "x");
  WriteText(dir / "Game (3)", "a file, not a folder");
  EXPECT_EQ(UniqueFolderName(QPath(dir / "Game")), QPath(dir / "Game (4)"));
  EXPECT_EQ(UniqueFolderName(QPath(dir / "New")), QPath(dir / "New"));
}

TEST(Folders, RootsAndDrives) {
  EXPECT_TRUE(IsRoot(QStringLiteral("/")));
  EXPECT_TRUE(IsRootDrive(QStringLiteral("/")));
  EXPECT_TRUE(DriveRoots().contains(QStringLiteral("/")));
  TempDir dir;
  EXPECT_FALSE(IsRoot(QPath(dir.path())));
  EXPECT_EQ(PathRoot(QStringLiteral("relative/x")), QString());
  // The root of a missing path inside the temp folder is still one of the listed drive roots, and
  // a relative path has no root.
  EXPECT_TRUE(DriveRoots().contains(PathRoot(QPath(dir / "missing/deeper"))));
  EXPECT_GT(DriveFreeBytes(QPath(dir.path())), 0);
}

// FormatKB rounds to whole kilobytes (1536 gives 2) and groups thousands with commas. LogPathName
// shows only the last folder after "…".
TEST(Formatting, KilobytesAndCompactPaths) {
  EXPECT_EQ(FormatKB(0), QStringLiteral("0 KB"));
  EXPECT_EQ(FormatKB(1536), QStringLiteral("2 KB"));
  EXPECT_EQ(FormatKB(7864320LL * 1024), QStringLiteral("7,864,320 KB"));
  EXPECT_EQ(LogPathName(QStringLiteral("/a/Demo Game/")), QStringLiteral("\u2026/Demo Game"));

  // The width is measured in characters, so CompactPath's fit can be checked against plain counts.
  const auto chars = [](const QString& s) { return int(s.size()); };
  const QString path = QStringLiteral("/home/user/games/Demo Game/Demo Game.lyt");
  // The path is 40 characters long. At 39 the "user" folder becomes "...". At narrower widths the
  // leading folders or the middle ones go. At 12 even the file name is cut and ends in "...".
  const struct {
    int width;
    const char* shown;
  } cases[] = {
      {100, "/home/user/games/Demo Game/Demo Game.lyt"},
      {39, "/home/.../games/Demo Game/Demo Game.lyt"},
      {35, ".../games/Demo Game/Demo Game.lyt"},
      {30, ".../Demo Game/Demo Game.lyt"},
      {25, "/home/.../Demo Game.lyt"},
      {20, ".../Demo Game.lyt"},
      {12, ".../Demo ..."},
  };
  for (const auto& c : cases) {
    const QString shown = CompactPath(path, c.width, chars);
    EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.width;
    // The result is never wider than asked, whichever parts were dropped.
    EXPECT_LE(shown.size(), c.width);
  }
}

// Each "description|patterns" pair becomes one Qt filter. "*.*" becomes "*". A description without
// brackets gets its patterns added, with ';' turned into a space.
TEST(Dialogs, QtFiltersFromPairs) {
  EXPECT_EQ(QtNameFilters(QStringLiteral("Layout files (*.lyt)|*.lyt|All files (*.*)|*.*")),
            (QStringList{"Layout files (*.lyt)", "All files (*)"}));
  EXPECT_EQ(QtNameFilters(QStringLiteral("Images|*.iso;*.img")),
            (QStringList{"Images (*.iso *.img)"}));
}

// A name typed without an extension takes the kind chosen in the filter, as
// the Windows save dialog does; a filter of many patterns keeps the default.
TEST(Dialogs, SaveSuffixFollowsTheChosenFilter) {
  // The Qt dialog is used instead of the native one so that its widgets, including
  // "fileTypeCombo", can be found and driven.
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  FileDialogRequest request;
  request.filter = ImageFileFilter();
  request.defaultExtension = QStringLiteral("iso");
  PrepareFileDialog(dialog, request, true);
  const QStringList filters = QtNameFilters(request.filter);
  // The image filter gives four Qt filters, and before any choice the suffix is the requested
  // "iso".
  ASSERT_EQ(filters.size(), 4);
  EXPECT_EQ(dialog.defaultSuffix(), "iso");
  const struct {
    int filter;
    const char* suffix;
  } cases[] = {{1, "cso"}, {2, "cci"}, {3, "iso"}, {0, "iso"}};
  // Chosen as a user chooses it, in the dialog's list of file types.
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  for (const auto& c : cases) {
    // The index is set and both activation signals are sent, as a user's click would, before the
    // chosen filter and suffix are read. Filters 1 and 2 switch the suffix to cso and cci; filters
    // 3 and 0 leave iso.
    types->setCurrentIndex(c.filter);
    emit types->activated(c.filter);
    emit types->textActivated(types->currentText());
    EXPECT_EQ(dialog.selectedNameFilter(), filters[c.filter]);
    EXPECT_EQ(dialog.defaultSuffix(), c.suffix) << filters[c.filter].toStdString();
  }
}

TEST(IniFile, WindowsSemantics) {
  const IniFile ini = IniFile::Parse(
      "; comment\r\n[Script]\r\n  Name =  Move Movies  \r\nVersion=\"1.0\"\r\nname=second\r\n"
      "[ Files ]\nCount=3\n[script]\nExtra=late\n[Empty]\nKey=\n");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"script", "NAME", "Move Movies"},  // names ignore case, values are trimmed
      {"SCRIPT", "version", "1.0"},       // one pair of quotes is dropped
      {"Files", "count", "3"},
      {"Script", "Extra", "fallback"},  // only the first section of a name is read
      {"Empty", "Key", ""},
      {"Missing", "Key", "fallback"},
  };
  // Every lookup passes "fallback  " as its default, and it comes back trimmed as "fallback". "[
  // Files ]" is found as "Files", and lines ending in CR LF or in LF alone both parse.
  for (const auto& c : cases) {
    EXPECT_EQ(ini.Value(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                        QStringLiteral("fallback  ")),
              QString::fromLatin1(c.value))
        << c.section << "/" << c.key;
  }
  // Bytes that are not valid UTF-8 are read as Latin-1, so the value comes back as "été".
  EXPECT_EQ(IniFile::Parse("[A]\nK=\xe9t\xe9\n").Value("a", "k", ""),
            QStringLiteral("\u00e9t\u00e9"));
  // A file that does not exist yields the given default.
  EXPECT_EQ(ReadIniString(QStringLiteral("/no/such.ini"), "A", "K", "d"), QStringLiteral("d"));
}

// Settings whose previous folders and recent layouts point into a folder.
class QuickPicks : public ::testing::Test {
 protected:
  // Writes a config whose folders and recent-layout elements take the given XML, then opens
  // Settings on it.
  void Open(const std::string& folders, const std::string& layouts = {}) {
    const auto file = config_.Write("<tolvargui ver=\"1.2.0\"><folders>" + folders +
                                    "</folders><layoutmru>" + layouts + "</layoutmru></tolvargui>");
    settings_ = std::make_unique<Settings>(QPath(file), QStringLiteral("/opt"));
  }
  // A file whose last-write time is `age` minutes in the past.
  void Touch(const fs::path& file, int age) {
    // A file that is missing is created with a fixed short body before it is backdated.
    if (!fs::exists(file))
      WriteText(file, "F,\\x,1,0\r\n");
    // A larger age means an older file, which is how each test fixes the order of the newest-first
    // lists.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(age));
  }
  // Reduces each path to its last component, with any trailing separator dropped first, so the
  // lists can be compared by name.
  QStringList Names(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths)
      names << FileNamePart(WithoutTrailingSeparator(p));
    return names;
  }

  TempDir dir_;
  testing::ConfigFolder config_;
  std::unique_ptr<Settings> settings_;
};

// Nine game folders, Game0 to Game8, each hold default.xbe (Game3 in capitals) and are aged 10 to
// 18 minutes. NoXbe is the newest folder but has no xbe, so it is left out. Only the seven newest
// with an xbe are listed, which drops Game7 and Game8.
TEST_F(QuickPicks, GameFoldersNewestSevenWithDefaultXbe) {
  for (int i = 0; i < 9; ++i) {
    const fs::path game = dir_ / ("Game" + std::to_string(i));
    fixture::WriteXbe(game / (i == 3 ? "DEFAULT.XBE" : "default.xbe"), {});
    Touch(game, 10 + i);
  }
  fs::create_directories(dir_ / "NoXbe");
  Touch(dir_ / "NoXbe", 1);
  Open("<previousgamefolder>" + (dir_ / "Game0").string() + "</previousgamefolder>");
  EXPECT_EQ(Names(GameFolders(*settings_)),
            (QStringList{"Game0", "Game1", "Game2", "Game3", "Game4", "Game5", "Game6"}));
}

// Twelve images aged 0 to 11 minutes give the ten newest, from d0.ISO (matched despite the
// capitals) to d9.iso. x.img is left out.
TEST_F(QuickPicks, ImageFilesNewestFirst) {
  for (int i = 0; i < 12; ++i)
    Touch(dir_ / ("d" + std::to_string(i) + (i == 0 ? ".ISO" : ".iso")), i);
  Touch(dir_ / "x.img", 0);
  Open("<previousisofolder>" + dir_.path().string() + "</previousisofolder>");
  const QStringList images = Names(ImageFiles(*settings_));
  ASSERT_EQ(images.size(), 10);
  EXPECT_EQ(images.front(), QStringLiteral("d0.ISO"));
  EXPECT_EQ(images.back(), QStringLiteral("d9.iso"));
}

// The files are aged in list order, so the expected list keeps newest first. Later parts set.2,
// cci.2, cci.3 and iso.2 are left out, while Halo.2.iso stays. notes.txt is not an image.
TEST_F(QuickPicks, ImageFilesOfEveryKindWithoutLaterParts) {
  int age = 0;
  for (const char* name :
       {"a.iso", "b.cso", "c.CCI", "set.1.cso", "set.2.cso", "cci.1.cci", "cci.2.cci", "cci.3.cci",
        "iso.1.iso", "iso.2.iso", "Halo.2.iso", "notes.txt"})
    Touch(dir_ / name, age++);
  Open("<previousisofolder>" + dir_.path().string() + "</previousisofolder>");
  EXPECT_EQ(Names(ImageFiles(*settings_)), (QStringList{"a.iso", "b.cso", "c.CCI", "set.1.cso",
                                                        "cci.1.cci", "iso.1.iso", "Halo.2.iso"}));
}

TEST_F(QuickPicks, LayoutLists) {
  Touch(dir_ / "recent/R1.lyt", 0);
  const std::string recent = "<layout>" + (dir_ / "recent/R1.lyt").string() + "</layout><layout>" +
                             (dir_ / "gone.lyt").string() + "</layout>";
  // Odd numbers become "Halo n.lyt" and even numbers "Fable n.lyt", aged n minutes. So the nine
  // newest are 0 to 8, and "Fable 10" is too old to be listed.
  for (int i = 0; i < 12; ++i)
    Touch(dir_ / "lay" / ((i % 2 ? "Halo " : "Fable ") + std::to_string(i) + ".lyt"), i);
  Open("<previouslayoutfolder>" + (dir_ / "lay").string() + "</previouslayoutfolder>", recent);

  EXPECT_EQ(Names(RecentLayouts(*settings_)), QStringList{"R1.lyt"});
  // The recent one, then the nine newest of the folder; sorted by path.
  const QStringList both = Names(RecentAndFolderLayouts(*settings_));
  ASSERT_EQ(both.size(), 10);
  EXPECT_TRUE(both.contains(QStringLiteral("R1.lyt")));
  EXPECT_FALSE(both.contains(QStringLiteral("Fable 10.lyt")));
  // The matches are sorted as text, so "Halo 11" comes right after "Halo 1".
  EXPECT_EQ(Names(LayoutsLike(*settings_, QStringLiteral("halo"))),
            (QStringList{"Halo 1.lyt", "Halo 11.lyt", "Halo 3.lyt", "Halo 5.lyt", "Halo 7.lyt",
                         "Halo 9.lyt"}));
  // No name matches: those starting with its first letter.
  EXPECT_EQ(Names(LayoutsLike(*settings_, QStringLiteral("Fallout"))).size(), 6);
  // Nothing at all: the recent layouts.
  EXPECT_EQ(Names(LayoutsLike(*settings_, QStringLiteral("Zelda"))), QStringList{"R1.lyt"});
}

}  // namespace
}  // namespace tolvar
