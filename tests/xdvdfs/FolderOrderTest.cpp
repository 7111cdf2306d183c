// SPDX-License-Identifier: MIT
#include "xdvdfs/FolderOrder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "xdvdfs/Children.h"
#include "xdvdfs/NameOrder.h"

namespace xdvdfs {
namespace {

using Listing = std::vector<std::pair<EntryKind, std::string>>;

// The result of one listing sorted both ways: the per-folder sort and the whole-path reference.
struct Sorted {
  // The value returned by FolderTree::Sort; false means it declined to sort folder by folder.
  bool perFolder = false;
  std::vector<std::string> byName;
  std::vector<std::string> wholePath;  // SortByName over the same list
  // Each folder's children as the index from each order gives them.
  std::vector<std::vector<std::string>> children;
  std::vector<std::vector<std::string>> wholePathChildren;
};

std::vector<std::string> Paths(std::span<SourceEntry* const> list) {
  std::vector<std::string> out;
  for (const SourceEntry* e : list)
    out.push_back(e->path);
  return out;
}

// `listing` is a tree depth first, as the folder scan adds it.
Sorted SortBoth(const Listing& listing) {
  EntrySet set;
  FolderTree tree;
  // A stack of open folders, innermost last. Entry i ends every folder whose child prefix it does
  // not start with; for example, with "\", "\a", "\a\x", "\b", entry "\b" closes "\a" at index 3.
  std::vector<std::pair<uint32_t, std::string>> open;  // folder, prefix of its contents
  for (size_t i = 0; i < listing.size(); ++i) {
    const auto& [kind, path] = listing[i];
    while (!open.empty() && path.compare(0, open.back().second.size(), open.back().second) != 0) {
      tree.EndFolder(open.back().first, i);
      open.pop_back();
    }
    set.Add(kind, path);
    if (kind == EntryKind::kDirectory)
      open.emplace_back(tree.BeginFolder(i), ChildPrefix(path));
  }
  // Folders still open after the last entry end at the listing's size, innermost first.
  for (; !open.empty(); open.pop_back())
    tree.EndFolder(open.back().first, listing.size());

  // Copies the list before either sort changes it, so the reference is sorted from the same scan
  // order.
  EntryList wholePath = set.byName;
  SortByName(wholePath);
  const ChildIndex reference(wholePath);
  Sorted s;
  ChildIndex children;
  // Sorts set.byName in place and fills `children`.
  s.perFolder = tree.Sort(set.byName, children);
  s.byName = Paths(set.byName.items());
  s.wholePath = Paths(wholePath.items());
  // Children are gathered only for directories and walked in reference order, so both vectors line
  // up folder by folder.
  for (const SourceEntry* e : wholePath) {
    if (e->IsDirectory()) {
      s.children.push_back(Paths(children.ChildrenOf(*e)));
      s.wholePathChildren.push_back(Paths(reference.ChildrenOf(*e)));
    }
  }
  return s;
}

// Names from a small alphabet around the backslash (0x5C) and the letters
// that fold below it, so that names often begin with a sibling's name.
void AddRandomFolder(std::mt19937& rng, const std::string& path, int depth, Listing& out) {
  static const std::string kAlphabet = " !-._[~019aAbBzZ";
  out.emplace_back(EntryKind::kDirectory, path);
  const std::string prefix = ChildPrefix(path);
  std::set<std::string> folded;
  // Each folder gets 0 to 8 candidate names of 1 to 3 bytes.
  const int count = static_cast<int>(rng() % 9);
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n)
      name.push_back(kAlphabet[rng() % kAlphabet.size()]);
    // The upper-cased copy is only a duplicate key; the name itself keeps its case.
    std::string key = name;
    for (char& c : key)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!folded.insert(key).second)
      continue;  // the scan refuses names differing only in letter case
    // Below depth 3, about one name in three becomes a folder. Its contents are listed straight
    // after it, which keeps the listing depth-first as SortBoth requires.
    if (depth < 3 && rng() % 3 == 0)
      AddRandomFolder(rng, prefix + name, depth + 1, out);
    else
      out.emplace_back(EntryKind::kFile, prefix + name);
  }
}

TEST(FolderOrder, RandomTreesSortAsWholePaths) {
  // Fixed seeds make every failure reproducible, and each message names its seed.
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    std::mt19937 rng(seed);
    Listing listing;
    AddRandomFolder(rng, "\\", 0, listing);
    const Sorted s = SortBoth(listing);
    ASSERT_TRUE(s.perFolder) << "seed " << seed;
    ASSERT_EQ(s.byName, s.wholePath) << "seed " << seed;
    ASSERT_EQ(s.children, s.wholePathChildren) << "seed " << seed;
  }
}

// Each case places sibling names whose bytes sort on either side of the backslash that follows a
// folder's name.
TEST(FolderOrder, ContentsSortAsTheFolderNameAndABackslash) {
  const auto D = EntryKind::kDirectory;
  const auto F = EntryKind::kFile;
  struct Case {
    const char* name;
    Listing listing;
    std::vector<std::string> expected;
  } cases[] = {
      {"space before, underscore after the contents",
       {{D, "\\"}, {F, "\\a_b"}, {D, "\\a"}, {F, "\\a\\x"}, {F, "\\a b"}},
       {"\\", "\\a", "\\a b", "\\a\\x", "\\a_b"}},
      {"a lower-case letter folds below the backslash",
       {{D, "\\"}, {D, "\\d"}, {F, "\\d\\f"}, {F, "\\dz"}, {F, "\\d`"}},
       {"\\", "\\d", "\\dz", "\\d\\f", "\\d`"}},
      {"brackets either side of the backslash",
       {{D, "\\"}, {F, "\\d~"}, {F, "\\d["}, {D, "\\d"}, {F, "\\d\\f"}, {F, "\\d]"}},
       {"\\", "\\d", "\\d[", "\\d\\f", "\\d]", "\\d~"}},
      {"nested folders",
       {{D, "\\"},
        {D, "\\a"},
        {D, "\\a\\b"},
        {F, "\\a\\b\\f"},
        {F, "\\a\\b_"},
        {F, "\\a\\b c"},
        {F, "\\a."},
        {D, "\\B"},
        {F, "\\B\\1"}},
       {"\\", "\\a", "\\a.", "\\a\\b", "\\a\\b c", "\\a\\b\\f", "\\a\\b_", "\\B", "\\B\\1"}},
      {"an empty folder and one holding only a folder",
       {{D, "\\"}, {D, "\\e"}, {D, "\\e\\e"}, {D, "\\e\\e\\e"}, {F, "\\e!"}},
       {"\\", "\\e", "\\e!", "\\e\\e", "\\e\\e\\e"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sorted s = SortBoth(c.listing);
    EXPECT_TRUE(s.perFolder);
    EXPECT_EQ(s.byName, c.expected);
    EXPECT_EQ(s.wholePath, c.expected);
    // Both indexes must give every folder the same children in the same order.
    EXPECT_EQ(s.children, s.wholePathChildren);
  }
}

// A name containing a byte of 0x80 or above makes Sort return false.
TEST(FolderOrder, NamesOf0x80AndAboveAreLeftToTheWholePathSort) {
  const Listing listing = {{EntryKind::kDirectory, "\\"},
                           {EntryKind::kDirectory, "\\d"},
                           {EntryKind::kFile, "\\d\\\xC9t\xE9"},
                           {EntryKind::kFile, "\\b"}};
  const Sorted s = SortBoth(listing);
  EXPECT_FALSE(s.perFolder);
  // The expected list is the unchanged scan order ("\b" still follows "\d"), so byName is left
  // unsorted.
  EXPECT_EQ(s.byName, (std::vector<std::string>{"\\", "\\d", "\\d\\\xC9t\xE9", "\\b"}));
}

}  // namespace
}  // namespace xdvdfs
