// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layoutfile/Fields.h"
#include "layoutfile/Lines.h"
#include "layoutfile/Number.h"

namespace layoutfile {
namespace {

TEST(Lines, EveryLineEndEndsALine) {
  using V = std::vector<std::string_view>;
  // CR LF, LF and a lone CR each end one line, so a CR followed by CR LF gives an empty line
  // between; a final line end adds no empty line, and empty text gives no lines.
  struct Case {
    std::string text;
    V lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},  // a CR alone ends a line
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\r\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
  // Every line, the last one too, is followed by CR LF.
  EXPECT_EQ(JoinCrLf({"D,\\,0,0", "", "#"}), "D,\\,0,0\r\n\r\n#\r\n");
}

TEST(Numbers, OneRuleWithOverflowRefused) {
  // Leading spaces and one sign are skipped, and digits are read up to the first other byte; no
  // digits gives 0 without overflow, while a value outside int64 gives 0 with overflow set, so
  // only the flag tells the two apart.
  struct Case {
    std::string field;
    int64_t value;
    bool overflow;
  } cases[] = {
      {"1234", 1234, false},
      {"  -5", -5, false},
      {"+7x", 7, false},
      {"abc", 0, false},
      {"", 0, false},
      {"4294967296", 4294967296, false},  // past 32 bits: kept, not wrapped
      {"9223372036854775807", INT64_MAX, false},
      {"-9223372036854775808", INT64_MIN, false},
      {"9223372036854775808", 0, true},
      {"99999999999999999999999", 0, true},
      {"-9223372036854775809", 0, true},
  };
  for (const auto& c : cases) {
    const Number n = ParseNumber(c.field);
    EXPECT_EQ(n.value, c.value) << c.field;
    EXPECT_EQ(n.overflow, c.overflow) << c.field;
  }
}

TEST(Fields, SplitPickParentAndShow) {
  // Fields are split at every comma, and FieldAt returns an empty field for an index past the last
  // one.
  EXPECT_EQ(SplitFields("F,\\a,1,2"), (std::vector<std::string_view>{"F", "\\a", "1", "2"}));
  EXPECT_EQ(SplitFields("F"), (std::vector<std::string_view>{"F"}));
  EXPECT_EQ(FieldAt("F,\\x,1234,-5", 2), "1234");
  EXPECT_EQ(FieldAt("F,\\x", 3), "");
  EXPECT_EQ(FieldAt("F", 1), "");
  struct {
    // A path with one component, or none, or with no backslash at all has the root as its parent.
    std::string_view path, parent;
  } parents[] = {
      {"\\", "\\"}, {"\\a", "\\"}, {"\\a\\b", "\\a"}, {"a", "\\"}, {"\\a\\b\\c", "\\a\\b"}};
  for (const auto& p : parents)
    EXPECT_EQ(ParentPath(p.path), p.parent) << p.path;
  struct {
    std::string_view path, folder;
    bool below;
  } below[] = {{"\\a", "\\", true},    {"\\", "\\", false},     {"\\a\\b", "\\a", true},
               {"\\ab", "\\a", false}, {"\\a\\", "\\a", false}, {"\\a\\b\\c", "\\a", true}};
  for (const auto& b : below)
    EXPECT_EQ(IsBelow(b.path, b.folder), b.below) << b.path << " in " << b.folder;
  // Empty and whitespace-only lines get a label so that they can be shown in a message.
  EXPECT_EQ(ShownLine(""), "<BLANK LINE>");
  EXPECT_EQ(ShownLine(" \t "), "<WHITE SPACE>");
  EXPECT_EQ(ShownLine(" x"), " x");
  // A layout line starts with an upper-case F, D or #, with no leading space.
  for (std::string_view yes : {"F", "D,", "#x"})
    EXPECT_TRUE(LooksLikeLayout(yes)) << yes;
  for (std::string_view no : {"", " D", "f"})
    EXPECT_FALSE(LooksLikeLayout(no)) << no;
}

}  // namespace
}  // namespace layoutfile
