// SPDX-License-Identifier: MIT
// The one rule for names and paths that come from the console.
#include <gtest/gtest.h>

#include "gui/remote/ConsoleName.h"

namespace tolvar::remote {
namespace {

// Edge cases: 255 one-byte characters pass and 256 fail, while 128 'é' also fail at 256 bytes, so
// the limit counts encoded bytes, not characters. "." and ".." fail but "..." passes. C0 controls,
// DEL and the C1 character 0x85 all fail.
TEST(ConsoleName, RefusesWhatCannotBeALocalNameOrOneStep) {
  const struct {
    QString name;
    bool usable;
  } cases[] = {
      {QStringLiteral("default.xbe"), true},
      {QStringLiteral("Demo Game"), true},
      {QString::fromUtf8("Caf\u00e9 \u20ac"), true},
      {QStringLiteral(".hidden"), true},
      {QStringLiteral("..."), true},
      {QString(255, QLatin1Char('n')), true},
      {QString(), false},
      {QStringLiteral("   "), false},
      {QStringLiteral("."), false},
      {QStringLiteral(".."), false},
      {QStringLiteral("a/b"), false},
      {QStringLiteral("..\\win.ini"), false},
      {QStringLiteral("C:"), false},
      {QString(256, QLatin1Char('n')), false},
      // 128 two-byte characters: 256 bytes.
      {QString(128, QChar(0xE9)), false},
      {QStringLiteral("nul") + QChar(0) + QStringLiteral("x"), false},
      {QStringLiteral("bell\a"), false},
      {QStringLiteral("esc\x1b"), false},
      {QStringLiteral("cr\r"), false},
      {QStringLiteral("del\x7f"), false},
      {QStringLiteral("c1") + QChar(0x85), false},
  };
  // Both functions must agree: the problem text is empty exactly when the name is usable.
  for (const auto& c : cases) {
    EXPECT_EQ(IsUsableConsoleName(c.name), c.usable) << c.name.toStdString();
    EXPECT_EQ(ConsoleNameProblem(c.name).isEmpty(), c.usable) << c.name.toStdString();
  }
}

// A drive letter, with or without a colon, is allowed only as the first step: "/CC:/x" and "x/C:"
// fail. A trailing slash is fine, but an empty step as in "/E//x" is not.
TEST(ConsoleName, PathsAllowADriveFirstAndCheckEveryOtherStep) {
  const struct {
    const char* path;
    bool usable;
  } cases[] = {
      {"/", true},
      {"/C:", true},
      {"/C", true},
      {"/F:/Games", true},
      {"/F/Games/Demo/", true},
      {"one.bin", true},
      {"Games/Demo", true},
      {"/E/../x", false},
      {"/E/./x", false},
      {"/E//x", false},
      {"", false},
      {"/CC:/x", false},
      {"/F:/a:b", false},
      {"x/C:", false},
      {"/E/a\\b", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConsolePathProblem(QString::fromLatin1(c.path)).isEmpty(), c.usable) << c.path;
  // A path breaking several rules at once must still report a problem.
  EXPECT_EQ(
      ConsolePathProblem(QStringLiteral("/E/../../") + QChar(0) + QStringLiteral("\a\\evil\r/x"))
          .isEmpty(),
      false);
}

// An empty QString means refused, whether the child name or the parent path is bad. The root
// parent gives "/C" with a single slash.
TEST(ConsoleName, ChildPathsOnlyOfUsableNames) {
  EXPECT_EQ(ConsoleChildPath(QStringLiteral("/F:/Games"), QStringLiteral("Demo")),
            "/F:/Games/Demo");
  EXPECT_EQ(ConsoleChildPath(QStringLiteral("/"), QStringLiteral("C")), "/C");
  EXPECT_EQ(ConsoleChildPath(QStringLiteral("/F"), QStringLiteral("a/b")), QString());
  EXPECT_EQ(ConsoleChildPath(QStringLiteral("/F"), QStringLiteral("..")), QString());
  EXPECT_EQ(ConsoleChildPath(QStringLiteral("/F/../x"), QStringLiteral("ok")), QString());
}

}  // namespace
}  // namespace tolvar::remote
