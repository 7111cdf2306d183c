// SPDX-License-Identifier: MIT
// Folders built into images by the real ironloom and extracted by the real
// unloom come back identical, name for name and byte for byte; so does the
// volume of a full disc dump.
#include <gtest/gtest.h>

#include <fstream>

#include "image/Volume.h"
#include "tests/extractor/UnloomSupport.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GameFolderFixture.h"

namespace unloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::TempDir;

// Reads both files in 1 MiB chunks and fails on the first round where the counts read or the bytes
// differ, so files of different lengths fail at the latest on the round where one runs out first.
bool SameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount() ||
        !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) {
      return false;
    }
  }
  // Equal only when both streams reached end of file on the same round; a file that cannot be
  // opened never reaches it, so the result is false.
  return fa.eof() && fb.eof();
}

// Same names (exact bytes), same kinds, same file contents.
void ExpectSameTree(const fs::path& expected, const fs::path& actual) {
  std::vector<std::string> want, got;
  for (const auto& e : fs::recursive_directory_iterator(expected)) {
    // A trailing "/" marks folders, so empty folders take part in the comparison and a folder can
    // never match a file of the same name.
    want.push_back(e.path().lexically_relative(expected).string() + (e.is_directory() ? "/" : ""));
  }
  for (const auto& e : fs::recursive_directory_iterator(actual)) {
    got.push_back(e.path().lexically_relative(actual).string() + (e.is_directory() ? "/" : ""));
  }
  // Directory iteration order is unspecified, so both listings are sorted before being compared.
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  // On a mismatch the ASSERT returns from this helper, so contents are compared only when both
  // trees list the same names.
  ASSERT_EQ(got, want);
  for (const std::string& rel : want) {
    if (rel.ends_with("/"))
      continue;
    // The size check comes first so a mismatch shows both sizes; SameBytes then catches
    // equal-sized files whose bytes differ.
    EXPECT_EQ(fs::file_size(actual / rel), fs::file_size(expected / rel)) << rel;
    EXPECT_TRUE(SameBytes(expected / rel, actual / rel)) << rel;
  }
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here needs the real builder, so a build without it skips them rather than
    // failing.
    if (!fs::exists(fs::path(TOLVAR_BIN_DIR) / "ironloom"))
      GTEST_SKIP() << "ironloom is not built";
  }

  // Writes the game folder (default.xbe and `tree`) and builds game.iso from it.
  void BuildGame(const tolvar::fixture::Tree& tree) {
    tolvar::fixture::MakeGameFolder(work_ / "game", {}, tree);
    // ironloom takes the source folder, then the image to write.
    const auto r = tolvar::testing::RunProgram(
        "ironloom", {(work_ / "game").string(), (work_ / "game.iso").string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
  }

  void ExtractAndCompare(const fs::path& image) {
    // The full-dump test extracts once per offset into the same folder, so an earlier run's files
    // must not hide files missing from this one.
    fs::remove_all(work_ / "out");
    const auto r = RunUnloom({"-quiet", image.string(), "-o", (work_ / "out").string()});
    // Only the first 4000 characters of standard output are shown, which keeps the failure message
    // readable for a tree of thousands of files.
    ASSERT_EQ(r.status, 0) << r.out.substr(0, 4000) << r.err;
    ASSERT_TRUE(r.out.ends_with("Done.\n"));
    ExpectSameTree(work_ / "game", work_ / "out");
  }

  TempDir work_;
};

TEST_F(RoundTrip, GameFolderWithEveryKindOfEntry) {
  tolvar::fixture::TreeSpec treeSpec;
  treeSpec.files = 5200;
  treeSpec.folders = 240;
  treeSpec.minSize = 0;
  treeSpec.maxSize = 9000;
  treeSpec.maxDepth = 6;
  treeSpec.mixedCase = true;
  treeSpec.seed = 3;
  // The generated tree is extended with hand-picked entries: 255-byte names, UTF-8 names, mixed
  // case, a 40-level path, and sizes around 2048, 65536 and 3 MiB.
  tolvar::fixture::Tree tree = tolvar::fixture::GenerateTree(treeSpec);
  const std::string longName(255, 'L');
  std::string deep = "deep";
  for (int i = 0; i < 40; ++i)
    deep += "/Level" + std::to_string(i);
  for (const auto& [path, size] :
       std::vector<std::pair<std::string, uint64_t>>{{"names/" + longName, 300},
                                                     {"names/" + std::string(251, 'x') + ".bin", 0},
                                                     {"names/M\xC3\xBAsica/\xC3\x91"
                                                      "and\xC3\xBA \xE2\x82\xAC.txt",
                                                      77},  // Música/Ñandú €.txt
                                                     {"names/MiXeD/CaSe.TxT", 5},
                                                     {deep + "/bottom.bin", 4097},
                                                     {"media/exact.bin", 2048},
                                                     {"media/largest batched.bin", 65535},
                                                     {"media/smallest copied.bin", 65536},
                                                     {"media/crossing.bin", (3u << 20) + 1}}) {
    tree.files.push_back({path, size});
  }
  // These folders get no files, so only the folder entries themselves can bring them back after
  // extraction.
  fs::create_directories(work_ / "game" / "empty folder");
  fs::create_directories(work_ / "game" / "nested" / "empty" / "too");
  BuildGame(tree);
  ExtractAndCompare(work_ / "game.iso");
}

TEST_F(RoundTrip, SparseFileAboveTwoGiB) {
  tolvar::fixture::Tree tree;
  // The size is 2 GiB plus 12345 bytes, 2,147,495,993 in all, beyond what a signed 32-bit count
  // can hold.
  tree.files.push_back({"data/huge.pak", (2ull << 30) + 12345, true});
  tree.files.push_back({"data/after.bin", 1000});
  BuildGame(tree);
  ExtractAndCompare(work_ / "game.iso");
}

TEST_F(RoundTrip, VolumeOfAFullDiscDumpAtEachOffset) {
  tolvar::fixture::TreeSpec treeSpec;
  treeSpec.files = 60;
  treeSpec.folders = 8;
  treeSpec.maxSize = 70000;
  BuildGame(tolvar::fixture::GenerateTree(treeSpec));
  const std::string image = tolvar::testing::ReadAll(work_ / "game.iso");
  for (const uint64_t offset : image::kDiscDumpOffsets) {
    SCOPED_TRACE(offset);
    {
      // In front: a video partition stand-in whose sector 32 is no volume.
      std::ofstream dump(work_ / "dump.iso", std::ios::binary | std::ios::trunc);
      // The dump's front starts as a copy of the image's first 33 sectors, so it is overwritten at
      // sector 32 to keep it from mounting as a volume at byte zero.
      dump.write(image.data(), 33 * 2048);
      dump.seekp(static_cast<std::streamoff>(32 * 2048));
      dump.put('X');
      dump.seekp(static_cast<std::streamoff>(offset));
      // The file is truncated for each offset, so nothing from an earlier offset stays in the
      // dump.
      dump.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    ExtractAndCompare(work_ / "dump.iso");
  }
}

}  // namespace
}  // namespace unloom::testing
