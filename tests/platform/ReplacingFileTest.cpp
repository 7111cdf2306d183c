// SPDX-License-Identifier: MIT
#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteText;

// Names in the folder other than `keep`: a leftover temporary file shows here.
std::vector<std::string> Others(const fs::path& folder, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != keep)
      names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ReplacingFile, NewFileTakesThePlainCreateModeOfEachUmask) {
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  // Each mode is 0666 less the umask bits: 022 gives 0644, 077 gives 0600, and 002 gives 0664.
  for (const Case c : {Case{022, 0644}, Case{077, 0600}, Case{002, 0664}}) {
    SCOPED_TRACE(c.umask);
    TempDir dir;
    const mode_t old = ::umask(c.umask);
    const bool written = ReplaceFileContent((dir / "f").string(), "new");
    ::umask(old);
    ASSERT_TRUE(written);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    EXPECT_EQ(ReadAll(dir / "f"), "new");
    EXPECT_TRUE(Others(dir.path(), "f").empty());
  }
}

TEST(ReplacingFile, LinksAtThePathAreReplacedNeverWrittenThrough) {
  TempDir dir;
  WriteText(dir / "target", "kept");
  fs::create_symlink(dir / "target", dir / "symbolic");
  fs::create_hard_link(dir / "target", dir / "hard");
  // The symbolic link and the hard link are each replaced by a new file, so the target keeps
  // "kept" and the symbolic path is no longer a link.
  ASSERT_TRUE(ReplaceFileContent((dir / "symbolic").string(), "one"));
  ASSERT_TRUE(ReplaceFileContent((dir / "hard").string(), "two"));
  EXPECT_EQ(ReadAll(dir / "target"), "kept");
  EXPECT_FALSE(fs::is_symlink(dir / "symbolic"));
  EXPECT_EQ(ReadAll(dir / "symbolic"), "one");
  EXPECT_EQ(ReadAll(dir / "hard"), "two");
}

TEST(ReplacingFile, UncommittedOrRefusedLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  WriteText(dir / "f", "old");
  {
    // Opened and written but destroyed without a commit: the old content must stay and the
    // temporary must be gone.
    ReplacingFile file;
    ASSERT_TRUE(file.Open((dir / "f").string()));
    ASSERT_TRUE(file.Write("partial", 7));
  }
  EXPECT_EQ(ReadAll(dir / "f"), "old");
  EXPECT_TRUE(Others(dir.path(), "f").empty());

  fs::create_directory(dir / "folder");
  ReplacingFile onFolder;
  // errno is cleared first so that EISDIR can only have come from Open.
  errno = 0;
  EXPECT_FALSE(onFolder.Open((dir / "folder").string()));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST(ReplacingFile, TemporaryNamesDoNotCollide) {
  TempDir dir;
  // 200 objects open on one path at once must each hold a separate temporary, seen as 200 other
  // names in the folder.
  std::vector<ReplacingFile> open(200);
  for (size_t i = 0; i < open.size(); ++i)
    ASSERT_TRUE(open[i].Open((dir / "same").string())) << i;
  EXPECT_EQ(Others(dir.path(), "same").size(), open.size());
}

// Inside an open folder, by name: a free name is taken at once; a taken one
// is left to the caller's choice, then replaced or kept.
TEST(ReplacingFile, InAFolderATakenNameIsOnlyReplacedWhenAskedTo) {
  TempDir dir;
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  {
    ReplacingFile file;
    ASSERT_TRUE(file.OpenAt(folder, "free"));
    ASSERT_TRUE(file.Write("one", 3));
    // No file has this name yet, so the commit succeeds at once.
    EXPECT_TRUE(file.CommitIfFree());
  }
  EXPECT_EQ(ReadAll(dir / "free"), "one");
  WriteText(dir / "taken", "old");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.OpenAt(folder, "taken"));
    ASSERT_TRUE(file.Write("new", 3));
    errno = 0;
    // CommitIfFree fails with EEXIST and leaves the old file untouched; the same object can still
    // Commit afterwards to replace it.
    EXPECT_FALSE(file.CommitIfFree());
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadAll(dir / "taken"), "old");
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadAll(dir / "taken"), "new");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.OpenAt(folder, "taken"));
    // This third object is never committed, so on destruction its temporary is dropped, "taken"
    // keeps "new", and only "free" remains beside it.
    EXPECT_FALSE(file.CommitIfFree());
  }
  EXPECT_EQ(ReadAll(dir / "taken"), "new") << "dropped when not committed";
  EXPECT_EQ(Others(dir.path(), "taken"), std::vector<std::string>{"free"});
  ::close(folder);
}

// A name near the file system's limit still gets a temporary name beside it.
TEST(ReplacingFile, ALongNameStillGetsATemporaryName) {
  TempDir dir;
  // A name of exactly NAME_MAX bytes leaves no room to lengthen it, yet the replace must succeed
  // and leave no other name in the folder.
  const std::string name(NAME_MAX, 'n');
  ASSERT_TRUE(ReplaceFileContent((dir / name).string(), "long"));
  EXPECT_EQ(ReadAll(dir / name), "long");
  EXPECT_TRUE(Others(dir.path(), name).empty());
}

}  // namespace
}  // namespace tolvar
