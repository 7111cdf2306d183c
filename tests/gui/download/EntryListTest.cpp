// SPDX-License-Identifier: MIT
// The entry list from a content file or a layout, and what makes it unusable.
#include <gtest/gtest.h>

#include "gui/download/EntryList.h"

namespace tolvar::download {
namespace {

const QString kBase = QStringLiteral("F:\\Games\\Demo");

TEST(EntryListTest, ContentFileLines) {
  const EntryListResult r = ParseContentFile(
      "D,F:\\Games\\Demo\r\nF,default.xbe,100,0,1\r\n\r\nD,F:\\Games\\Demo\\media\r\n"
      "F,a.bik,0,0,1\r\nF,b.bik,25,x,y\r\n");
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.list.Lines(), (QStringList{"D,F:\\Games\\Demo", "F,default.xbe,100",
                                         "D,F:\\Games\\Demo\\media", "F,a.bik,0", "F,b.bik,25"}));
  ASSERT_EQ(r.list.Count(), 5);
  EXPECT_TRUE(r.list.entries[2].IsFolder());
  EXPECT_EQ(r.list.entries[2].name, QStringLiteral("F:\\Games\\Demo\\media"));
  EXPECT_FALSE(r.list.entries[4].IsFolder());
  EXPECT_EQ(r.list.entries[4].name, QStringLiteral("b.bik"));
  EXPECT_EQ(r.list.entries[4].size, 25);
  EXPECT_EQ(r.list.folders, 2);
  EXPECT_EQ(r.list.files, 3);
  EXPECT_EQ(r.list.totalBytes, 125);
  EXPECT_TRUE(VerifyEntryList(r.list, kBase).isEmpty());
}

TEST(EntryListTest, MalformedContentIsAParseError) {
  const char* cases[] = {
      "D,F:\\Games\\Demo\r\nF,default.xbe,100,0\r\n",   // four fields
      "D,F:\\Games\\Demo\r\nF,a,b.xbe,100,0,1\r\n",     // a comma in the name
      "D,F:\\Games\\De,mo\r\n",                         // a comma in the folder
      "D,F:\\Games\\Demo\r\nF,default.xbe,-5,0,1\r\n",  // no size
      "D,F:\\Games\\Demo\r\nX,default.xbe\r\n",         // unknown line
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const EntryListResult r = ParseContentFile(c);
    EXPECT_EQ(r.problem, QStringLiteral("||[ERR_PARSEERROR]"));
    EXPECT_TRUE(r.list.entries.isEmpty());
  }
}

TEST(EntryListTest, VerificationRefusesOtherFoldersAndUnsafeNames) {
  const struct {
    QStringList entries;
    bool ok;
  } cases[] = {
      {{"D,F:\\Games\\Demo", "F,a,1"}, true},
      {{"D,F:\\Games\\Demo\\", "F,a,1"}, true},     // trailing backslash, as consoles may write
      {{"D,F:\\Games\\Demo\\\\", "F,a,1"}, false},  // two of them
      {{"D,f:\\games\\demo", "F,a,1"}, false},      // letter case
      {{"D,F:\\Games\\Demo"}, false},               // one entry
      {{"D,F:\\Games\\Demo", "D,F:\\Games\\Other", "F,a,1"}, false},
      {{"D,F:\\Games\\Demo", "D,F:\\Games\\Demo\\..\\..\\x", "F,a,1"}, false},
      {{"D,F:\\Games\\Demo", "D,F:\\Games\\DemoX", "F,a,1"}, false},
      {{"D,F:\\Games\\Demo", "F,..,1"}, false},
      {{"D,F:\\Games\\Demo", "F,a/b,1"}, false},
      {{"D,F:\\Games\\Demo", "F,a\tb,1"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries.join(QLatin1Char(' ')).toStdString());
    const EntryListResult r = CountEntries(c.entries);
    ASSERT_TRUE(r.Ok());
    const QString problem = VerifyEntryList(r.list, kBase);
    EXPECT_EQ(problem.isEmpty(), c.ok) << problem.toStdString();
    if (!c.ok) {
      EXPECT_TRUE(problem.startsWith(QStringLiteral("||[ERR_VERIFYFAILED]")));
    }
  }
}

TEST(EntryListTest, LocalFolders) {
  EXPECT_EQ(LocalFolderFor(kBase, kBase, QStringLiteral("/pc/x")), QStringLiteral("/pc/x/"));
  EXPECT_EQ(LocalFolderFor(kBase + QStringLiteral("\\Media\\a"), kBase, QStringLiteral("/pc/x/")),
            QStringLiteral("/pc/x/Media/a/"));
  EXPECT_EQ(LocalFolderFor(QStringLiteral("F:\\Other"), kBase, QStringLiteral("/pc")), QString());
}

// The DVD drive's root comes as D:\ from consoles that end folder lines
// with a backslash; its sub-folders may carry one too.
TEST(EntryListTest, FolderLinesWithATrailingBackslash) {
  const EntryListResult r =
      ParseContentFile("D,D:\\\r\nF,default.xbe,100,0,1\r\nD,D:\\Media\\\r\nF,intro.bik,5,0,1\r\n");
  ASSERT_TRUE(r.Ok()) << r.problem.toStdString();
  const QString base = QStringLiteral("D:");
  EXPECT_EQ(VerifyEntryList(r.list, base), QString());
  EXPECT_EQ(LocalFolderFor(QStringLiteral("D:\\"), base, QStringLiteral("/pc")),
            QStringLiteral("/pc/"));
  EXPECT_EQ(LocalFolderFor(QStringLiteral("D:\\Media\\"), base, QStringLiteral("/pc")),
            QStringLiteral("/pc/Media/"));
  EXPECT_EQ(LocalFolderFor(kBase + QStringLiteral("\\Media\\"), kBase, QStringLiteral("/pc")),
            QStringLiteral("/pc/Media/"));
}

// What the console holds below a folder, relative to it, as the MD5
// verification compares it with the digest of the copy.
TEST(EntryListTest, FilesBelowAFolder) {
  const EntryListResult r = ParseContentFile(
      "D,F:\\Games\\Demo\\\r\nF,default.xbe,1,0,0\r\nD,F:\\Games\\Demo\\Media\r\nF,a.bik,1,0,0\r\n"
      "D,F:\\Games\\DemoX\r\nF,x.bin,1,0,0\r\nD,F:\\Games\\Demo\\Media\\Deep\r\nF,b.bik,0,0,0\r\n");
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(remote::FilesBelow(r.list, QStringLiteral("f:\\games\\demo\\")),
            (QStringList{"\\default.xbe", "\\Media\\a.bik", "\\Media\\Deep\\b.bik"}));
}

}  // namespace
}  // namespace tolvar::download
