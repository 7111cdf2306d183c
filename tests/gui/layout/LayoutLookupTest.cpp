// SPDX-License-Identifier: MIT
// The lookups the layout tools use on a loaded layout, and entries added
// and dropped again.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/gui/layout/LayoutTestSupport.h"

namespace tolvar::testing {
namespace {

using Indices = std::vector<qint32>;

// Entries 1 to 9.
const std::string kTree =
    Lines({"D,\\,0,0", "F,\\default.xbe,100,0", "D,\\media,0,0", "F,\\media\\a.bik,10,0",
           "D,\\media\\sub,0,0", "F,\\media\\sub\\b.bik,20,0", "F,\\media\\c.bik,30,0",
           "D,\\mediaX,0,0", "F,\\mediaX\\d,1,0"});

class LayoutLookup : public ::testing::Test {
 protected:
  // Entries 1 to 9 of kTree are loaded before each test.
  void SetUp() override { ASSERT_TRUE(w.Load(kTree)); }
  LayoutWorld w;
};

TEST_F(LayoutLookup, PathsAreFoundIgnoringLetterCaseAndKind) {
  const LayoutFile& l = w.layout;
  EXPECT_TRUE(l.FileExistsLayout("\\MEDIA\\A.BIK"));
  EXPECT_FALSE(l.FileExistsLayout("\\media")) << "a directory is not a file";
  EXPECT_TRUE(l.FolderExistsLayout("\\Media\\Sub"));
  EXPECT_FALSE(l.FolderExistsLayout("\\default.xbe"));
  // A path that is only a prefix of an entry does not match.
  EXPECT_FALSE(l.FileExistsLayout("\\media\\a.bi"));
  qint32 index = -1;
  // FileInLayout matches either kind, finding the directory at 5.
  EXPECT_TRUE(l.FileInLayout("\\MEDIA\\SUB", index));
  EXPECT_EQ(index, 5);
  EXPECT_TRUE(l.FileInLayout("\\Default.XBE", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(l.FileInLayout("\\nothing", index));
  // On a miss, the index is set to 0, not left at -1.
  EXPECT_EQ(index, 0);
}

TEST_F(LayoutLookup, DirectChildrenOfADirectory) {
  struct Case {
    qint32 dir;
    bool subFolders, parent;
    Indices expected;
  } cases[] = {
      {3, false, false, {4, 7}},   {3, true, false, {4, 5, 7}}, {3, true, true, {3, 4, 5, 7}},
      {1, true, false, {2, 3, 8}}, {4, true, true, {}},  // a file has no children
  };
  for (const Case& c : cases) {
    Indices list{99};
    // The list is replaced, not appended to, so the 99 is gone, and the count returned equals the
    // list size.
    EXPECT_EQ(w.layout.GetSubFiles(c.dir, list, c.subFolders, c.parent),
              static_cast<qint32>(c.expected.size()));
    EXPECT_EQ(list, c.expected) << "directory " << c.dir;
  }
}

TEST_F(LayoutLookup, AllEntriesBelowADirectoryAppendWithoutDuplicates) {
  struct Case {
    qint32 dir;
    bool subFolders, parent;
    Indices start, expected;
  } cases[] = {
      {3, false, false, {}, {4, 6, 7}},
      {3, true, true, {}, {3, 4, 5, 6, 7}},
      {3, true, true, {6, 2}, {6, 2, 3, 4, 5, 7}},
      {5, true, false, {}, {6}},
      {8, true, false, {}, {9}},  // "\mediaX" is not below "\media"
      {1, false, false, {}, {2, 4, 6, 7, 9}},
  };
  for (const Case& c : cases) {
    Indices list = c.start;
    EXPECT_EQ(w.layout.GetAllSubFiles(c.dir, list, c.subFolders, c.parent),
              static_cast<qint32>(c.expected.size()));
    EXPECT_EQ(list, c.expected) << "directory " << c.dir;
  }
}

TEST_F(LayoutLookup, AddedEntriesJoinTheLookupsUntilReset) {
  LayoutFile& l = w.layout;
  // Added entries get indices after the loaded ones and are kept apart: TotalCountOriginal stays
  // 9.
  EXPECT_EQ(l.AddFile("\\extra", u'D', 0), 10);
  EXPECT_EQ(l.AddFile("\\extra\\new.bin", u'F', 1000), 11);
  EXPECT_EQ(l.TotalCount(), 11);
  EXPECT_EQ(l.TotalCountOriginal(), 9);
  EXPECT_EQ(l.FileCount(), 6);
  EXPECT_EQ(l.FolderCount(), 5);
  // DiscSize sums file sizes: 100 + 10 + 20 + 30 + 1 = 161, plus the added 1000.
  EXPECT_EQ(l.DiscSize(), 161 + 1000);
  EXPECT_TRUE(l.FileExistsLayout("\\EXTRA\\new.bin"));
  EXPECT_EQ(l.GetLine(11), "F,\\extra\\new.bin,1000,0");
  Indices list;
  EXPECT_EQ(l.GetSubFiles(10, list, true, false), 1);

  // An added duplicate of a loaded path must not hide the loaded one.
  l.AddFile("\\MEDIA\\A.BIK", u'F', 5);
  // Reset drops every added entry, and the counts and size return to the loaded values.
  l.ResetAddedFiles();
  EXPECT_EQ(l.TotalCount(), 9);
  EXPECT_EQ(l.FileCount(), 5);
  EXPECT_EQ(l.FolderCount(), 4);
  EXPECT_EQ(l.DiscSize(), 161);
  EXPECT_FALSE(l.FileExistsLayout("\\extra\\new.bin"));
  EXPECT_FALSE(l.FolderExistsLayout("\\extra"));
  qint32 index = 0;
  EXPECT_TRUE(l.FileInLayout("\\media\\a.bik", index));
  EXPECT_EQ(index, 4);
  // The list reused from before is replaced again: the root's direct children 2, 3 and 8.
  EXPECT_EQ(l.GetSubFiles(1, list, true, false), 3);
}

TEST(LayoutDuplicates, EachPairOfIdenticalPathsIsLogged) {
  LayoutWorld w;
  ASSERT_TRUE(w.Load(Lines({"D,\\,0,0", "F,\\a,1,0", "F,\\A,1,0", "F,\\a,1,0", "F,\\a,1,0"})));
  w.log.ClearComments();
  // Duplicates compare exactly, so \A on entry 3 pairs with nothing, while the three \a entries
  // give the pairs (2,4), (2,5) and (4,5). The LINE numbers are entry indices.
  EXPECT_TRUE(w.layout.CheckDuplicates());
  QStringList log = w.LogTexts();
  log.removeAll(QString());
  const QString dup = ErrorText(23);
  EXPECT_EQ(log, (QStringList{dup, "LINE:2> \\a", "LINE:4> \\a", dup, "LINE:2> \\a", "LINE:5> \\a",
                              dup, "LINE:4> \\a", "LINE:5> \\a"}));
  EXPECT_EQ(w.layout.TotalCount(), 5) << "nothing is dropped";
}

TEST(LayoutNames, DerivedLayoutsRememberTheirSource) {
  LayoutWorld w;
  const QString source = w.Write("Game.lyt", "D,\\,0,0\r\n");
  const QString derived = w.Write("Game OPT.lyt", "D,\\,0,0\r\n");
  ASSERT_TRUE(w.layout.LoadLayout(derived));
  EXPECT_FALSE(w.layout.LayoutIsEdited()) << "no source set";
  w.layout.SetFilenameOriginal(source);
  // Edited holds only while an original is set and that file exists.
  EXPECT_TRUE(w.layout.LayoutIsEdited());
  std::filesystem::remove(w.dir / "Game.lyt");
  EXPECT_FALSE(w.layout.LayoutIsEdited()) << "the source is gone";
  std::filesystem::remove(w.dir / "Game OPT.lyt");
  // Removing the loaded file unsets the layout, and ClearLayout empties both names.
  EXPECT_FALSE(w.layout.LayoutIsSet());
  w.layout.ClearLayout();
  EXPECT_TRUE(w.layout.Filename().isEmpty());
  EXPECT_TRUE(w.layout.FilenameOriginal().isEmpty());
}

}  // namespace
}  // namespace tolvar::testing
