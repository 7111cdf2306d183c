// SPDX-License-Identifier: MIT
// Names, sizes and paths against the console's file system, and the names
// an upload proposes for its folder.
#include <gtest/gtest.h>

#include "gui/uploadcheck/FatxRules.h"
#include "gui/uploadcheck/TargetName.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::uploadcheck {
namespace {

// A name may be at most 42 bytes in the code page: 42 'a' pass, 43 fail. é is one byte there, so
// 41 'a' + é is 42 and passes, while 42 'a' + é is 43 and is refused.
TEST(FatxRulesTest, Names) {
  const struct {
    QString name;
    bool refused;
  } cases[] = {
      {"default.xbe", false},
      {QString(42, 'a'), false},
      {QString(43, 'a'), true},
      {QString(41, 'a') + QChar(0xE9), false},  // é is one byte in the code page
      {QString(42, 'a') + QChar(0xE9), true},
      {QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"), false},  // € is 0x80
      {QString::fromUtf8("\xE6\x97\xA5"), true},               // no Windows-1252 form
      {"", true},
      {".", true},
      {"..", true},
      {"...x", false},
      {"a b (1) [2] {3} ~!@#$%^&'", false},
      {"a\tb", true},
      {QString("a") + QChar(0x7F), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(!NameProblem(c.name).isEmpty(), c.refused);
  }
  // Each of these characters must fail both checks, and NameProblem must quote the character it
  // objects to.
  for (char illegal : QByteArray("\"*+,/:;<=>?\\|")) {
    SCOPED_TRACE(illegal);
    EXPECT_FALSE(NameHasLegalCharacters(QStringLiteral("a") + QChar(illegal)));
    EXPECT_TRUE(NameProblem(QStringLiteral("a") + QChar(illegal)).contains(QChar(illegal)));
  }
}

TEST(FatxRulesTest, SizesAndDepths) {
  EXPECT_TRUE(FileSizeFits(0));
  // 4294967295 = 2^32 - 1 is the largest size that fits; one byte more is refused, as is a
  // negative size.
  EXPECT_TRUE(FileSizeFits(Q_INT64_C(4294967295)));
  EXPECT_FALSE(FileSizeFits(Q_INT64_C(4294967296)));
  EXPECT_FALSE(FileSizeFits(-1));
  EXPECT_TRUE(DepthFits(kMaxDepth));
  EXPECT_FALSE(DepthFits(kMaxDepth + 1));
}

TEST(FatxRulesTest, CleanedNames) {
  const struct {
    QString text;
    QString clean;
  } cases[] = {
      {"Halo: Combat Evolved", "Halo Combat Evolved"},
      {"  A+B=C; <D>?  ", "ABC D"},
      {QString(50, 'x'), QString(42, 'x')},
      {QString(41, 'x') + " y", QString(41, 'x')},  // cut, then trimmed
      {QString::fromUtf8("Pok\xC3\xA9mon \xE6\x97\xA5"), QString::fromUtf8("Pok\xC3\xA9mon")},
      {"..", ""},
      {"\"*?", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(CleanConsoleName(c.text), c.clean);
    // The empty results are skipped, because NameProblem refuses an empty name.
    if (!c.clean.isEmpty()) {
      EXPECT_TRUE(NameProblem(c.clean).isEmpty());
    }
  }
}

TEST(FatxRulesTest, ProposedFolderName) {
  EXPECT_EQ(ProposedFolderName("Tolvar: Demo", "demo-folder"), QStringLiteral("Tolvar Demo"));
  EXPECT_EQ(ProposedFolderName("", "demo, folder"), QStringLiteral("demo folder"));
  // When neither the title nor the folder name leaves any legal character, the name falls back to
  // "Game".
  EXPECT_EQ(ProposedFolderName("???", "***"), QStringLiteral("Game"));

  testing::TempDir dir;
  fixture::XbeSpec xbe;
  xbe.title = u"Tolvar: Demo <II>";
  fixture::WriteXbe(dir / "game/default.xbe", xbe);
  EXPECT_EQ(
      ProposedFolderName(GameFolderTitle(QString::fromStdString((dir / "game").string())), "game"),
      QStringLiteral("Tolvar Demo II"));
  // A default.xbe too short to read gives an empty title, the same as a folder with no
  // default.xbe.
  testing::WriteText(dir / "broken/default.xbe", "short");
  EXPECT_EQ(GameFolderTitle(QString::fromStdString((dir / "broken").string())), QString());
  EXPECT_EQ(GameFolderTitle(QString::fromStdString((dir / "none").string())), QString());
}

}  // namespace
}  // namespace tolvar::uploadcheck
