// SPDX-License-Identifier: MIT
// The title cache read back after damage, and the TITLES line rules.
#include <QFile>

#include <gtest/gtest.h>

#include <string>

#include "gui/gamelist/GameRecord.h"
#include "gui/gamelist/TitleCache.h"
#include "tests/support/TempDir.h"

namespace tolvar::gamelist {
namespace {

using testing::ReadAll;

// A well-formed cache line: eight tab-separated fields ending in CRLF, with the folder path first,
// then title, title ID and size. Each damaged case below adds a bad line after it, and that bad
// line must not cost this one.
const std::string kSound = "F:\\Games\\Demo\tDemo Game\t4D530004\t1048576\t2\t6\t0\t0\r\n";

// Qt paths are built from the narrow std::string form of the filesystem path.
QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

TEST(TitleCacheTest, DamagedCachesKeepOnlySoundLinesAndAreRebuiltWhenSaved) {
  // The binary case builds its string with an explicit length of 7 so that the embedded NUL byte
  // stays in the text.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a last line cut short", kSound + "F:\\Games\\Other\tOther Ga"},
      {"seven fields", kSound + "F:\\Games\\Other\tOther\t41560017\t1\t2\t3\t0\r\n"},
      {"nine fields", kSound + "F:\\Games\\Other\tOther\t41560017\t1\t2\t3\t0\t0\t9\r\n"},
      {"a size that is no number",
       kSound + "F:\\Games\\Other\tOther\t41560017\tbig\t2\t3\t0\t0\r\n"},
      {"a path that is no console folder", kSound + "Other\tOther\t41560017\t1\t2\t3\t0\t0\r\n"},
      {"binary garbage", kSound + std::string("\x01\x02\x00\xff\tx\r\n", 7)},
      {"the same path twice", kSound + kSound},
  };
  // Each case gets a fresh folder and cache, so a file written by one case is never read by the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::WriteText(dir / "xticache.bin", c.text);
    TitleCache cache;
    // False reports that the file was damaged, not that nothing could be read: the good first line
    // is still taken, and a repeated path is kept once.
    EXPECT_FALSE(cache.Load(Q(dir / "xticache.bin")));
    EXPECT_EQ(cache.Count(), 1);
    GameRecord demo;
    demo.path = QStringLiteral("F:\\Games\\Demo");
    ASSERT_TRUE(cache.Fill(demo));
    EXPECT_EQ(demo.title, QStringLiteral("Demo Game"));
    EXPECT_EQ(demo.size, 1048576);
    ASSERT_TRUE(cache.Save(Q(dir / "xticache.bin")));
    // Save writes from the entries held, not from the old text, so the rejected line is gone and
    // the file equals kSound byte for byte.
    EXPECT_EQ(ReadAll(dir / "xticache.bin"), kSound);
  }
}

TEST(TitleCacheTest, AMissingCacheStartsEmptyAndAnOversizedOneIsNotRead) {
  testing::TempDir dir;
  TitleCache cache;
  // A cache file that does not exist yet is no error: the cache is simply empty.
  EXPECT_TRUE(cache.Load(Q(dir / "xticache.bin")));
  EXPECT_EQ(cache.Count(), 0);
  // The valid line plus kMaxFileBytes filler makes the file larger than the limit.
  testing::WriteText(dir / "xticache.bin",
                     kSound + std::string(size_t(TitleCache::kMaxFileBytes), 'x'));
  EXPECT_FALSE(cache.Load(Q(dir / "xticache.bin")));
  // Nothing is taken from an oversized file, not even the valid line it starts with.
  EXPECT_EQ(cache.Count(), 0);
}

TEST(TitleCacheTest, TitlesAndLettersOutsideAsciiSurviveTheRoundTrip) {
  testing::TempDir dir;
  TitleCache cache;
  TitlesEntry entry;
  entry.title = QStringLiteral("Caf\u00e9 Racer");
  entry.titleID = QStringLiteral("4D530004");
  entry.size = 5;
  // Entries are keyed by the folder path given to Put.
  cache.Put(QStringLiteral("F:\\Games\\Caf\u00e9"), entry);
  ASSERT_TRUE(cache.Save(Q(dir / "xticache.bin")));
  // Windows-1252 on disk.
  EXPECT_NE(ReadAll(dir / "xticache.bin").find("Caf\xe9 Racer"), std::string::npos);
  TitleCache again;
  EXPECT_TRUE(again.Load(Q(dir / "xticache.bin")));
  GameRecord record;
  record.path = QStringLiteral("F:\\Games\\Caf\u00e9");
  ASSERT_TRUE(again.Fill(record));
  EXPECT_EQ(record.title, entry.title);
  record.path = QStringLiteral("F:\\games\\caf\u00e9");
  EXPECT_FALSE(again.Fill(record));  // letter case counts
}

// Field order in a TITLES line: the xbe path after the "150 " prefix, title, size, an unchecked
// field, title ID, folder count, file count, then two extra fields. Here the folder is the xbe's
// directory with slashes turned into backslashes, and the title ID is upper-cased.
TEST(TitlesLineTest, OnlyNineFieldLinesWithTheirPrefixAreTaken) {
  const QString nine = QStringLiteral(
      "150 F:/Games/Demo/default.xbe\tDemo Game\t1024\t0\t4d530004\t2\t6\tx1\tx2\r\n");
  const auto entry = ParseTitlesLine(nine);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->folder, QStringLiteral("F:\\Games\\Demo"));
  EXPECT_EQ(entry->titleID, QStringLiteral("4D530004"));
  EXPECT_EQ(entry->size, 1024);
  EXPECT_EQ(entry->folders, 2);
  EXPECT_EQ(entry->files, 6);
  EXPECT_EQ(entry->extra1, QStringLiteral("x1"));
  EXPECT_EQ(entry->extra2, QStringLiteral("x2"));

  // Refused, in order: eight fields, ten fields, prefix 125, no prefix, a size that is not a
  // number, a path with no folder, and an ESC control character inside the title.
  const char* refused[] = {
      "150 F:\\Games\\Demo\\default.xbe\tDemo\t1\t0\t4D530004\t2\t6\t0\r\n",
      "150 F:\\Games\\Demo\\default.xbe\tDemo\t1\t0\t4D530004\t2\t6\t0\t0\t0\r\n",
      "125 F:\\Games\\Demo\\default.xbe\tDemo\t1\t0\t4D530004\t2\t6\t0\t0\r\n",
      "F:\\Games\\Demo\\default.xbe\tDemo\t1\t0\t4D530004\t2\t6\t0\t0\r\n",
      "150 F:\\Games\\Demo\\default.xbe\tDemo\tmany\t0\t4D530004\t2\t6\t0\t0\r\n",
      "150 default.xbe\tDemo\t1\t0\t4D530004\t2\t6\t0\t0\r\n",
      "150 F:\\Games\\Demo\\default.xbe\tDe\x1bmo\t1\t0\t4D530004\t2\t6\t0\t0\r\n",
  };
  for (const char* line : refused)
    EXPECT_FALSE(ParseTitlesLine(QString::fromLatin1(line))) << line;
}

}  // namespace
}  // namespace tolvar::gamelist
