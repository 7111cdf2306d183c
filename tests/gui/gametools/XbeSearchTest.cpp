// SPDX-License-Identifier: MIT
// Which files of a game folder are listed: the depth rule, the extension
// test that keeps backups out, and folders beginning with a dot.
#include <gtest/gtest.h>

#include <QSet>

#include <sys/stat.h>

#include "gui/gametools/XbeSearch.h"
#include "tests/gui/gametools/PatcherTestSupport.h"

namespace tolvar {
namespace {

using testing::QPath;
using testing::TempDir;
using testing::WriteText;

TEST(FindXbes, DepthExtensionAndHiddenFolders) {
  TempDir dir;
  // The names mix real XBEs with backups (.xbe_orig, .xbe.bak), a file named just "xbe", and files
  // in dot folders at the root and deeper.
  for (const char* file :
       {"default.xbe", "default.xbe_orig", "GAME.XBE", "readme.txt", "xbe", "a.xbe.bak",
        "one/a.xbe", "one/two/b.Xbe", "one/two/three/c.xbe", ".hidden/d.xbe", "one/.cache/e.xbe"})
    WriteText(dir / file, "x");
  // A folder named like an XBE is created too; it must never show up among the results.
  std::filesystem::create_directories(dir / "folder.xbe");
  const QString root = QPath(dir.path());
  // Every returned path must begin with the root and a slash. Cutting root.size() + 1 characters
  // then leaves a path relative to the root, such as "one/a.xbe".
  const auto Found = [&](int depth) {
    QSet<QString> names;
    for (const QString& path : FindXbes(root, depth)) {
      EXPECT_TRUE(path.startsWith(root + QLatin1Char('/'))) << path.toStdString();
      names.insert(path.mid(root.size() + 1));
    }
    return names;
  };
  const QSet<QString> top{"default.xbe", "GAME.XBE"};
  // Depth counts folder levels below the root: 0 searches the root alone, and a negative depth
  // such as -3 behaves the same.
  EXPECT_EQ(Found(0), top);
  EXPECT_EQ(Found(-3), top);
  EXPECT_EQ(Found(1), top + QSet<QString>({"one/a.xbe"}));
  EXPECT_EQ(Found(2), top + QSet<QString>({"one/a.xbe", "one/two/b.Xbe"}));
  // A depth of 9 goes past the deepest file, yet .hidden/d.xbe and one/.cache/e.xbe are still left
  // out, whatever the depth.
  EXPECT_EQ(Found(9), top + QSet<QString>({"one/a.xbe", "one/two/b.Xbe", "one/two/three/c.xbe"}));
  // A root that does not exist gives an empty list, not an error.
  EXPECT_TRUE(FindXbes(root + QStringLiteral("/missing"), 2).isEmpty());
}

// A pipe or other special file named like an XBE is no XBE: opening one
// for reading would wait for a writer forever.
TEST(FindXbes, OnlyRegularFiles) {
  TempDir dir;
  WriteText(dir / "default.xbe", "x");
  // mkfifo returns 0 on success, so the pipes exist before the search runs.
  ASSERT_EQ(::mkfifo((dir / "pipe.xbe").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "one");
  ASSERT_EQ(::mkfifo((dir / "one/deep.xbe").c_str(), 0600), 0);
  // A link to a regular file is listed under the link's own name, while a link to a pipe is not.
  // The file-type check therefore follows links.
  std::filesystem::create_symlink(dir / "default.xbe", dir / "link.xbe");
  std::filesystem::create_symlink(dir / "pipe.xbe", dir / "pipelink.xbe");
  QSet<QString> names;
  for (const QString& path : FindXbes(QPath(dir.path()), 2))
    names.insert(path.mid(QPath(dir.path()).size() + 1));
  EXPECT_EQ(names, (QSet<QString>{"default.xbe", "link.xbe"}));
}

TEST(FindXbes, StopsWhenAskedAndKeepsWhatItFound) {
  TempDir dir;
  for (const char* file : {"default.xbe", "one/a.xbe", "two/b.xbe"})
    WriteText(dir / file, "x");
  int folders = 0;
  // The callback answers true once (0 < 1) and false from then on (1 < 1). The search stops there,
  // and the file already found in the root is still returned.
  const QStringList found = FindXbes(QPath(dir.path()), 2, [&folders] { return folders++ < 1; });
  EXPECT_EQ(found, QStringList{QPath(dir / "default.xbe")});
}

TEST(IsXbeName, ExtensionFromTheLastDot) {
  // Only the text after the last dot counts, compared without regard to case. "xbe" has no dot, so
  // it has no extension at all.
  EXPECT_TRUE(IsXbeName(QStringLiteral("default.xbe")));
  EXPECT_TRUE(IsXbeName(QStringLiteral("GAME.XBE")));
  EXPECT_TRUE(IsXbeName(QStringLiteral("a.b.xBe")));
  EXPECT_FALSE(IsXbeName(QStringLiteral("default.xbe_orig")));
  EXPECT_FALSE(IsXbeName(QStringLiteral("xbe")));
  EXPECT_FALSE(IsXbeName(QStringLiteral("default.xbe.bak")));
}

}  // namespace
}  // namespace tolvar
