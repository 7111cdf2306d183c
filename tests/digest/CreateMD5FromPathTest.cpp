// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/digest/DigestLibrary.h"
#include "tests/support/DeepTree.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;
using fixture::FileSpec;

// 1 << 20 = 1,048,576 bytes, the size of one read piece, so sizes of kMiB, kMiB + 1 and 5 * kMiB +
// 3 land on a piece end, one byte past it, and several pieces plus a remainder.
constexpr uint64_t kMiB = 1 << 20;
// The md5 of zero bytes, which the record of any empty file must carry.
const std::string kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// Each test gets its own temporary root holding the game folder and, beside it rather than inside,
// the digest file, so by default the output is never part of the walk.
class DigestTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return temp_ / "game"; }
  fs::path Output() const { return temp_ / "MD5_PC.bin"; }

  void AddFiles(const std::vector<FileSpec>& files) const {
    for (const FileSpec& file : files)
      fixture::WriteFile(Folder(), file);
  }
  // A file that does not parse yields one record with path "bad", so it can never compare equal to
  // an expected list, not even the empty list of a cancelled or empty run.
  std::vector<DigestRecord> OutputRecords() const {
    return ParseDigestFile(ReadAll(Output())).value_or(std::vector<DigestRecord>{{"bad", ""}});
  }
  static std::vector<std::string> PathsOf(const std::vector<DigestRecord>& records) {
    std::vector<std::string> paths;
    for (const DigestRecord& record : records)
      paths.push_back(record.path);
    return paths;
  }

  TempDir temp_;
};

// Expected records come from md5sum over the files in FilesInWalkOrder, so one comparison checks
// digests, recorded paths and order together.
TEST_F(DigestTest, RecordsHoldMd5sumDigestsInWalkOrder) {
  fixture::TreeSpec treeSpec;
  treeSpec.files = 40;
  treeSpec.folders = 8;
  treeSpec.maxSize = 3 * kMiB;
  fixture::MakeGameFolder(Folder(), {}, fixture::GenerateTree(treeSpec));
  AddFiles({{"empty.bin", 0},
            {"with spaces/a name with spaces.txt", 100},
            {"deep/er/still/nested.dat", 5000},
            {"caf\xC3\xA9/na\xC3\xAFve.txt", 10},
            {"media/one piece.bik", kMiB},
            {"media/just over.bik", kMiB + 1},
            {"media/several.bik", 5 * kMiB + 3}});
  // Had the run not truncated this 65,536-byte file, its leftover bytes would follow the new
  // records and the parsed list would not equal the expected one.
  WriteText(Output(), std::string(1 << 16, 'x'));  // an older, longer digest file

  const DigestRun run = RunDigest(Output(), Folder());

  ASSERT_EQ(run.result, kDigestOk);
  // The walk lists each folder in directory-iterator order and descends into a subfolder where it
  // stands, so records follow that same listing.
  const std::vector<std::string> files = FilesInWalkOrder(Folder());
  std::vector<fs::path> hostFiles;
  std::vector<DigestRecord> expected;
  for (const std::string& file : files)
    hostFiles.push_back(Folder() / file);
  // md5sum is run once over all paths and prints one line per argument in order, so digests[i]
  // belongs to files[i].
  const std::vector<std::string> digests = Md5sumOf(hostFiles);
  for (std::size_t i = 0; i < files.size(); ++i)
    expected.push_back({digests[i], RecordPathOf(files[i])});
  EXPECT_EQ(OutputRecords(), expected);
  const std::vector<std::string> paths = PathsOf(expected);
  // In Windows-1252, é (UTF-8 C3 A9) becomes the single byte E9 and ï (C3 AF) becomes EF;
  // separators become backslashes after a leading one.
  EXPECT_NE(std::find(paths.begin(), paths.end(), "\\caf\xE9\\na\xEFve.txt"), paths.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), DigestRecord{kEmptyMd5, "\\empty.bin"}),
            expected.end());
  const auto total = static_cast<int32_t>(files.size());
  // One total call with the file count, then one file-done call per file numbered 1 to total.
  EXPECT_EQ(run.calls, ProgressCalls(total, total));
  EXPECT_TRUE(run.allCallsOnCallerThread);
}

// Files are read in 1 MiB pieces on several cores: files that end exactly at
// a piece's end, and many small files whose records must keep walk order.
TEST_F(DigestTest, PieceBoundariesAndManyFilesKeepEveryByte) {
  // 1500 files of 0, 1 and 2 bytes in turn, enough that walk order can only survive if records are
  // put back in order.
  std::vector<FileSpec> manyTinyFiles;
  for (int i = 0; i < 1500; ++i)
    manyTinyFiles.push_back({"f" + std::to_string(i), static_cast<uint64_t>(i % 3)});
  const std::vector<std::vector<FileSpec>> cases = {
      {{"one.bin", kMiB}}, {{"three.bin", 3 * kMiB}}, manyTinyFiles};
  for (const std::vector<FileSpec>& files : cases) {
    SCOPED_TRACE(files.size());
    // The folder is cleared between cases so each run sees only that case's files.
    fs::remove_all(Folder());
    AddFiles(files);
    ASSERT_EQ(RunDigest(Output(), Folder()).result, kDigestOk);
    std::vector<fs::path> hostFiles;
    for (const std::string& file : FilesInWalkOrder(Folder()))
      hostFiles.push_back(Folder() / file);
    std::vector<std::string> digests;
    for (const DigestRecord& record : OutputRecords())
      digests.push_back(record.md5Hex);
    EXPECT_EQ(digests, Md5sumOf(hostFiles));
  }
}

TEST_F(DigestTest, CancelStopsAtTheCallbackWithTheRecordsWrittenSoFar) {
  AddFiles({{"a.bin", 10}, {"b/c.bin", 3 * kMiB}, {"b/d.bin", 0}, {"e.bin", 70000}});
  ASSERT_EQ(RunDigest(Output(), Folder()).result, kDigestOk);
  const std::vector<DigestRecord> all = OutputRecords();
  ASSERT_EQ(all.size(), 4u);

  // done 0 cancels at the total call (value 4); 1 and 3 cancel at the file-done call with that
  // number, which RecordCall answers with 1.
  for (const int32_t done : {0, 1, 3}) {
    SCOPED_TRACE(done);
    // Refilled each time so that a cancelled run must still leave exactly the first `done` records
    // and nothing stale.
    WriteText(Output(), std::string(1 << 16, 'x'));
    const DigestCall cancelAt =
        done == 0 ? DigestCall{kDigestTotal, 4} : DigestCall{kDigestFileDone, done};
    const DigestRun run = RunDigest(Output(), Folder(), cancelAt);
    EXPECT_EQ(run.result, kDigestCancelled);
    // The calls stop at the cancelling one: nothing is reported after it.
    EXPECT_EQ(run.calls, ProgressCalls(4, done));
    EXPECT_EQ(OutputRecords(), std::vector<DigestRecord>(all.begin(), all.begin() + done));
  }
}

// A missing folder, an empty one, one with only empty subfolders, and a plain file in the folder's
// place all count as nothing to digest, with a total of 0.
TEST_F(DigestTest, NothingToDigestGivesAnEmptyFile) {
  const struct {
    const char* name;
    void (*make)(const fs::path& folder);
  } cases[] = {
      {"missing folder", [](const fs::path&) {}},
      {"empty folder", [](const fs::path& f) { fs::create_directories(f); }},
      {"only empty folders", [](const fs::path& f) { fs::create_directories(f / "a" / "b"); }},
      {"a file, not a folder", [](const fs::path& f) { WriteText(f, "data"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Folder());
    c.make(Folder());
    // Stale content shows the output is still rewritten to zero bytes when there is no record to
    // write.
    WriteText(Output(), "stale digest");
    const DigestRun run = RunDigest(Output(), Folder());
    EXPECT_EQ(run.result, kDigestOk);
    EXPECT_EQ(run.calls, ProgressCalls(0, 0));
    EXPECT_TRUE(fs::exists(Output()));
    EXPECT_EQ(fs::file_size(Output()), 0u);
  }
}

TEST_F(DigestTest, OneTrailingSeparatorIsRemovedFromTheCallersString) {
  AddFiles({{"media/intro.bik", 300}});
  // The folder string gets one "/" appended; RunDigest hands the library a writable copy and
  // reports what that copy holds afterwards.
  const DigestRun run = RunDigest(Output().c_str(), (Folder().string() + "/").c_str());
  EXPECT_EQ(run.result, kDigestOk);
  EXPECT_EQ(run.folderAfterCall, Folder().string());
  ASSERT_EQ(OutputRecords().size(), 1u);
  // The stripped separator does not show up as an empty path part in the record.
  EXPECT_EQ(OutputRecords()[0].path, "\\media\\intro.bik");
}

TEST_F(DigestTest, RefusesBadArgumentsBeforeAnyProgress) {
  AddFiles({{"a.bin", 10}});
  fs::create_directories(temp_ / "a folder");
  const std::string folder = Folder().string();
  const std::string inMissingFolder = (temp_ / "missing" / "out.bin").string();
  const std::string isAFolder = (temp_ / "a folder").string();
  const struct {
    const char* output;
    const char* folder;
    int32_t result;
  } cases[] = {
      {"", "", kDigestNoFolder},  // the folder is checked first
      {"out.bin", "", kDigestNoFolder},
      {"out.bin", nullptr, kDigestNoFolder},
      {"", folder.c_str(), kDigestNoOutputFile},
      {nullptr, folder.c_str(), kDigestNoOutputFile},
      {inMissingFolder.c_str(), folder.c_str(), kDigestCannotWriteOutput},
      {isAFolder.c_str(), folder.c_str(), kDigestCannotWriteOutput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.output ? c.output : "null") + " / " +
                 (c.folder ? c.folder : "null"));
    const DigestRun run = RunDigest(c.output, c.folder);
    EXPECT_EQ(run.result, c.result);
    EXPECT_TRUE(run.calls.empty());
  }
  // "out.bin" is relative to the current directory; it must not appear, since its case is refused
  // on the empty folder first.
  EXPECT_FALSE(fs::exists("out.bin"));
}

// Paths that cannot be recorded stop the run at that file; paths that only
// look long as UTF-8 still fit once in Windows-1252.
TEST_F(DigestTest, UnrecordablePathStopsTheRunAtThatFile) {
  // 100 copies of é: 200 bytes in UTF-8 but 100 in Windows-1252.
  const std::string e100 = [] {
    std::string s;
    for (int i = 0; i < 100; ++i)
      s += "\xC3\xA9";
    return s;
  }();
  // A record's path length is one byte, so 255 is the limit: "\" + 120 + "\" + 133 = 255 bytes
  // fits, 134 gives 256 and is refused, while e100/e100 is 401 bytes of UTF-8 but 202 once
  // converted.
  const struct {
    std::string path;
    bool isFolder;
    int32_t result;
  } cases[] = {
      {std::string(120, 'a') + "/" + std::string(133, 'b'), false, kDigestOk},  // 255 bytes
      {std::string(120, 'a') + "/" + std::string(134, 'b'), false, kDigestCannotGetSize},
      {e100 + "/" + e100, false, kDigestOk},
      {"\xE4\xB8\xAD.bin", false, kDigestCannotGetSize},  // not in Windows-1252
      {"\xE4\xB8\xAD/inner.bin", false, kDigestCannotGetSize},
      {"\xE4\xB8\xAD/empty folder", true, kDigestOk},
      {"\xFF.bin", false, kDigestCannotGetSize},  // not UTF-8
      {"back\\slash.bin", false, kDigestCannotGetSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    fs::remove_all(Folder());
    AddFiles({{"ok1.bin", 10}, {"sub/ok2.bin", 20}, {"sub/ok3.bin", 30}, {"ok4.bin", 40}});
    // An unrecordable folder name is harmless while it holds no file.
    if (c.isFolder) {
      fs::create_directories(Folder() / c.path);
    } else {
      AddFiles({{c.path, 50}});
    }
    const std::vector<std::string> files = FilesInWalkOrder(Folder());
    const auto total = static_cast<int32_t>(files.size());
    // For a refused path, done is its index in walk order: the records before it are kept and the
    // progress total still counts it.
    const auto done =
        c.result == kDigestOk
            ? total
            : static_cast<int32_t>(std::find(files.begin(), files.end(), c.path) - files.begin());
    std::vector<std::string> expectedPaths;
    for (int32_t i = 0; i < done; ++i)
      expectedPaths.push_back(RecordPathOf(files[i]));

    const DigestRun run = RunDigest(Output(), Folder());
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.calls, ProgressCalls(total, done));
    EXPECT_EQ(PathsOf(OutputRecords()), expectedPaths);
  }
}

// A file that cannot be opened (or is no regular file) gives 4, a read error
// part-way gives 5, never a wrong digest. /proc/self/mem opens but fails to
// read at offset 0.
TEST_F(DigestTest, UnreadableFileStopsTheRun) {
  // A read at offset 0 of /proc/self/mem fails after a successful open, which makes it a read
  // error rather than an open error.
  const struct {
    const char* name;
    void (*make)(const fs::path& file);
    int32_t result;
  } cases[] = {
      {"dangling link", [](const fs::path& f) { fs::create_symlink("nowhere", f); },
       kDigestCannotGetSize},
      {"pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       kDigestCannotGetSize},
      {"read error", [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); },
       kDigestCannotReadFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    c.make(Folder() / "bad");
    const DigestRun run = RunDigest(Output(), Folder());
    EXPECT_EQ(run.result, c.result);
    // The total counts the one bad entry; no file-done call follows.
    EXPECT_EQ(run.calls, ProgressCalls(1, 0));
    EXPECT_EQ(fs::file_size(Output()), 0u);
  }
}

// "up" points back to the root, "link" to b, and b/root to the root by absolute path; without
// walking each folder once the run would loop.
TEST_F(DigestTest, FollowsFolderLinksButWalksEachFolderOnce) {
  AddFiles({{"a/x.bin", 10}, {"b/y.bin", 20}});
  fs::create_directory_symlink("..", Folder() / "a" / "up");
  fs::create_directory_symlink("b", Folder() / "link");
  fs::create_directory_symlink(Folder(), Folder() / "b" / "root");

  const DigestRun run = RunDigest(Output(), Folder());

  ASSERT_EQ(run.result, kDigestOk);
  std::vector<std::string> paths = PathsOf(OutputRecords());
  std::sort(paths.begin(), paths.end());
  // "b" and "link" are one folder: whichever the listing gives first.
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], "\\a\\x.bin");
  // Sorting removes listing order, leaving only which of the two names for b was walked.
  EXPECT_TRUE(paths[1] == "\\b\\y.bin" || paths[1] == "\\link\\y.bin") << paths[1];
}

// Two links from each level to the next would double the records per level.
TEST_F(DigestTest, ManyLinksToOneFolderGiveItsRecordsOnce) {
  // store lies outside the game folder and is reached only through links.
  const fs::path store = temp_ / "store";
  constexpr int kLevels = 16;
  for (int i = 0; i <= kLevels; ++i) {
    WriteText(store / ("d" + std::to_string(i)) / "f.bin", std::to_string(i));
    if (i < kLevels) {
      for (const char* link : {"a", "b"}) {
        // Each level d0 to d15 has links a and b to the next level, giving 2^16 = 65,536 ways to
        // reach d16; walking each folder once leaves 17 records, one f.bin per level.
        fs::create_directory_symlink("../d" + std::to_string(i + 1),
                                     store / ("d" + std::to_string(i)) / link);
      }
    }
  }
  fs::create_directories(Folder());
  fs::create_directory_symlink(store / "d0", Folder() / "start");
  const DigestRun run = RunDigest(Output(), Folder());
  ASSERT_EQ(run.result, kDigestOk);
  EXPECT_EQ(OutputRecords().size(), static_cast<size_t>(kLevels + 1));
}

TEST_F(DigestTest, TheDigestFileItselfIsNeverDigestedNorWrittenThrough) {
  struct Case {
    const char* name;
    bool exists;
    bool hardLink;
  } cases[] = {
      {"older digest file inside the folder", true, false},
      {"new digest file inside the folder", false, false},
      {"hard link to a file outside", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Folder());
    AddFiles({{"a.bin", 10}});
    // In the hard-link case the output sits beside the folder but shares its data with victim.txt;
    // otherwise it sits inside the folder.
    const fs::path output = c.hardLink ? Output() : Folder() / "MD5_PC.bin";
    fs::remove(output);
    WriteText(temp_ / "victim.txt", "keep me");
    if (c.hardLink)
      fs::create_hard_link(temp_ / "victim.txt", output);
    else if (c.exists)
      WriteText(output, std::string(4096, 'o'));
    const DigestRun run = RunDigest(output, Folder());
    ASSERT_EQ(run.result, kDigestOk);
    const auto records = ParseDigestFile(ReadAll(output));
    ASSERT_TRUE(records);
    EXPECT_EQ(PathsOf(*records), std::vector<std::string>{"\\a.bin"});
    // victim.txt keeping its text shows the output was replaced by a new file, not written through
    // the link.
    EXPECT_EQ(ReadAll(temp_ / "victim.txt"), "keep me");
  }
}

// 20 levels of 243-byte names pass the host's path limit.
TEST_F(DigestTest, FoldersPastThePathLimitStopTheRun) {
  // The walk is finished before the total call, so a path past the limit is refused with no
  // progress at all.
  AddFiles({{"a.bin", 10}});
  tolvar::testing::MakeDeepTree(Folder());
  const DigestRun run = RunDigest(Output(), Folder());
  EXPECT_EQ(run.result, kDigestCannotGetSize);
  EXPECT_TRUE(run.calls.empty()) << "refused before any progress";
}

// 4 GiB of zeros (a hole) and "tail!"; the digest was taken with md5sum.
TEST_F(DigestTest, DigestsFilesOfFourGibibytesAndMoreWhole) {
  // Resizing an empty file to 4 GiB (4,294,967,296 bytes) leaves a hole of zeros; appending 5
  // bytes puts the size past any 32-bit count.
  WriteText(Folder() / "huge.bin", "");
  fs::resize_file(Folder() / "huge.bin", 4ull << 30);
  std::ofstream(Folder() / "huge.bin", std::ios::binary | std::ios::app) << "tail!";

  const DigestRun run = RunDigest(Output(), Folder());

  ASSERT_EQ(run.result, kDigestOk);
  EXPECT_EQ(OutputRecords(),
            (std::vector<DigestRecord>{{"a37ef9312d1792bed4281939772ad827", "\\huge.bin"}}));
}

}  // namespace
}  // namespace tolvar::testing
