// SPDX-License-Identifier: MIT
// Finding patches window by window gives what patching the whole content at
// once gives, wherever the windows end: matches across a window's end,
// patches that match what earlier ones wrote, and earlier patches whose
// match, found later, changes what a later one matched.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gui/gametools/PatchSearch.h"
#include "gui/gametools/XbeFilePatch.h"

namespace tolvar {
namespace {

Patch P(const char* name, const std::string& find, const std::string& replace) {
  return {QString::fromLatin1(name), QByteArray::fromStdString(find),
          QByteArray::fromStdString(replace)};
}

// "name@offset" per match, as the patcher would find them reading windows
// of `chunk` new bytes (plus what each must repeat).
std::vector<std::string> Windowed(const std::string& content, const std::vector<Patch>& patches,
                                  qint64 chunk) {
  PatchSearch search(patches);
  const qint64 size = qint64(content.size());
  for (qint64 start = 0;;) {
    const qint64 end = std::min(size, start + chunk + search.MaxCarry());
    const bool last = end == size;
    search.Feed(start, content.data() + start, end - start, last);
    if (last)
      break;
    EXPECT_GE(search.Resume(), start);
    EXPECT_GT(search.Resume() + chunk + search.MaxCarry(), end) << "no progress";
    start = search.Resume();
  }
  std::vector<std::string> found;
  for (const PatchMatch& match : search.Matches()) {
    found.push_back(patches[match.patch].name.toStdString() + "@" + std::to_string(match.offset));
    EXPECT_EQ(match.original.toStdString(),
              content.substr(size_t(match.offset), size_t(match.original.size())));
  }
  return found;
}

std::vector<std::string> Whole(const std::string& content, const std::vector<Patch>& patches) {
  QByteArray bytes = QByteArray::fromStdString(content);
  std::vector<std::string> found;
  for (const AppliedPatch& applied : ApplyPatches(bytes, patches))
    found.push_back(applied.name.toStdString() + "@" + std::to_string(applied.offset));
  return found;
}

TEST(PatchSearch, EveryWindowSizeFindsWhatTheWholeContentGives) {
  const struct {
    const char* what;
    std::string content;
    std::vector<Patch> patches;
    std::vector<std::string> expected;
  } cases[] = {
      {"a match across windows", "xxxxxxxABCDyyyyyy", {P("A", "ABCD", "abcd")}, {"A@7"}},
      {"first of two", "ABxABxxAB", {P("A", "AB", "ab")}, {"A@0"}},
      {"what an earlier patch wrote",
       "xxxx12xxxx",
       {P("A", "12", "34"), P("B", "34", "56")},
       {"A@4", "B@4"}},
      {"across an earlier patch's last byte",
       "xxxxx123x",
       {P("A", "123", "456"), P("B", "6x", "00")},
       {"A@5", "B@7"}},
      // B's bytes come first, but A's match, further on, takes their end:
      // B matches only its second occurrence.
      {"an earlier patch found later",
       "xxxxxxxx2312xx231",
       {P("A", "12", "00"), P("B", "231", "999")},
       {"A@10", "B@14"}},
      // A must not take the bytes B wrote: it looks at the content as it
      // was, and finds its own match at the end.
      {"a later patch's bytes",
       "xx33xxxxxx11",
       {P("A", "11", "22"), P("B", "33", "11")},
       {"A@10", "B@2"}},
      {"nothing", "abcdef", {P("A", "zz", "yy")}, {}},
      {"longer than the content", "ab", {P("A", "abc", "xyz")}, {}},
      {"empty content", "", {P("A", "a", "b")}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Whole(c.content, c.patches), c.expected) << c.what;
    for (qint64 chunk = 1; chunk <= qint64(c.content.size()) + 1; ++chunk)
      EXPECT_EQ(Windowed(c.content, c.patches, chunk), c.expected) << c.what << ", " << chunk;
  }
}

// Small alphabets make patches meet, overlap and chain often.
TEST(PatchSearch, RandomContentAndPatchesMatchTheWholeContent) {
  std::mt19937 random(7);
  auto text = [&](size_t length) {
    std::string s(length, 'a');
    for (char& c : s)
      c = char('a' + random() % 3);
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string content = text(random() % 40);
    std::vector<Patch> patches;
    for (size_t k = 0, count = 1 + random() % 4; k < count; ++k) {
      const size_t length = 1 + random() % 4;
      patches.push_back(P(std::string(1, char('A' + k)).c_str(), text(length), text(length)));
    }
    const auto expected = Whole(content, patches);
    for (qint64 chunk : {1, 2, 3, 5, 8, 64})
      ASSERT_EQ(Windowed(content, patches, chunk), expected) << content << " chunk " << chunk;
  }
}

}  // namespace
}  // namespace tolvar
