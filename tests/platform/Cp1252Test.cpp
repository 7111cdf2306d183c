// SPDX-License-Identifier: MIT
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

// Bytes 1 to 255 go into one string that is converted to UTF-8 and back; it must come out
// unchanged, and byte 0 is not part of it.
TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    all.push_back(static_cast<char>(b));
  const std::string utf8 = Utf8FromCp1252(all);
  ASSERT_EQ(Cp1252FromUtf8(utf8), all);
}

TEST(Cp1252, ConvertsKnownCharacters) {
  struct Case {
    std::string cp1252;
    std::string utf8;
  } cases[] = {
      {"abc", "abc"},           {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},  // été
      {"\x80", "\xE2\x82\xAC"},                                      // euro sign
      {"\x9F", "\xC5\xB8"},                                          // Y diaeresis
      {"\x81", "\xC2\x81"},  // undefined byte keeps its value
  };
  // Each case is checked in both directions, so each conversion must be the exact inverse of the
  // other for these strings.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromCp1252(c.cp1252), c.utf8);
    EXPECT_EQ(Cp1252FromUtf8(c.utf8), c.cp1252);
  }
}

// Refusal shows as an optional without a value, for characters outside the page and for malformed
// UTF-8 alike.
TEST(Cp1252, RefusesWhatItCannotRepresent) {
  for (const char* bad : {"\xE4\xB8\xAD",      // a CJK character
                          "\xF0\x9F\x98\x80",  // an emoji
                          "\xC3",              // cut sequence
                          "\xC0\xAF",          // overlong slash
                          "\xFF"}) {
    EXPECT_FALSE(Cp1252FromUtf8(bad).has_value()) << bad;
  }
}

// Folding covers letters of the page beyond ASCII but not pairs of symbols, and strings of
// different lengths here do not compare equal.
TEST(Cp1252, FoldsLetterCaseOfThePage) {
  EXPECT_TRUE(Cp1252EqualsIgnoreCase("Media\\Intro.BIK", "MEDIA\\intro.bik"));
  EXPECT_TRUE(Cp1252EqualsIgnoreCase("\xE9", "\xC9"));   // é É
  EXPECT_TRUE(Cp1252EqualsIgnoreCase("\x9A", "\x8A"));   // š Š
  EXPECT_FALSE(Cp1252EqualsIgnoreCase("\xF7", "\xD7"));  // ÷ is not ×
  EXPECT_FALSE(Cp1252EqualsIgnoreCase("ab", "abc"));
}

}  // namespace
}  // namespace tolvar
