// SPDX-License-Identifier: MIT
#include "extractor/FileCopier.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "tests/support/TempDir.h"

namespace unloom {
namespace {

using tolvar::testing::ReadAll;
using tolvar::testing::TempDir;

// A device without a descriptor: the copy goes through the 1 MiB buffer, as
// from a disc drive.
struct Copying {
  // The device holds `imageBytes` bytes of the pattern below, so every byte read can be checked
  // against its index.
  explicit Copying(size_t imageBytes) : device(Pattern(imageBytes)) {}
  // Byte i is i mod 251. Since 251 divides neither 2048 nor 1 MiB, a piece copied from the wrong
  // offset shows different bytes.
  static std::vector<unsigned char> Pattern(size_t n) {
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i)
      bytes[i] = static_cast<unsigned char>(i % 251);
    return bytes;
  }
  FileCopyOutcome Copy(uint64_t offset, uint64_t size, const std::string& name) {
    // The copier is handed the output folder as a descriptor and the bare name, and the outcome is
    // returned after the descriptor is closed.
    const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    // Each progress call is kept as "done/total", so a test can compare the whole sequence of
    // calls.
    FileCopier copier(device, [this](uint64_t done, uint64_t total) {
      steps.push_back(std::to_string(done) + "/" + std::to_string(total));
    });
    const FileCopyOutcome outcome = copier.Copy(offset, size, dirFd, name);
    ::close(dirFd);
    return outcome;
  }
  // Pattern depends only on the index, so dropping the first `offset` bytes of Pattern(offset +
  // size) gives the device's bytes from offset to offset + size.
  std::string Expected(uint64_t offset, uint64_t size) const {
    const auto bytes = Pattern(offset + size);
    return std::string(bytes.begin() + static_cast<long>(offset), bytes.end());
  }

  TempDir dir;
  image::MemoryImageDevice device;
  std::vector<std::string> steps;
};

TEST(FileCopier, CopiesInPiecesOfOneMebibyteWithProgress) {
  Copying c(4u << 20);
  // 2 MiB + 5 = 2097157 bytes makes two full 1 MiB pieces and a 5-byte tail, hence the three
  // progress steps 1048576, 2097152 and 2097157.
  const uint64_t size = (2u << 20) + 5;
  EXPECT_EQ(c.Copy(2048, size, "f.bin").status, FileCopyStatus::kDone);
  EXPECT_TRUE(ReadAll(c.dir / "f.bin") == c.Expected(2048, size));
  EXPECT_EQ(c.steps,
            (std::vector<std::string>{"1048576/2097157", "2097152/2097157", "2097157/2097157"}));
  // A zero-size copy still counts as done and leaves an empty file.
  EXPECT_EQ(c.Copy(0, 0, "empty.bin").status, FileCopyStatus::kDone);
  EXPECT_EQ(ReadAll(c.dir / "empty.bin"), "");
}

TEST(FileCopier, AReadErrorKeepsWhatWasCopied) {
  Copying c(4u << 20);
  // The fourth piece spans bytes 3145728 to 4194303, so three whole pieces and three progress
  // steps come before the failing read.
  c.device.FailReadsFrom((3u << 20) + 1);  // inside the fourth piece
  const FileCopyOutcome outcome = c.Copy(0, 4u << 20, "f.bin");
  EXPECT_EQ(outcome.status, FileCopyStatus::kReadError);
  EXPECT_TRUE(ReadAll(c.dir / "f.bin") == c.Expected(0, 3u << 20));
  EXPECT_EQ(c.steps.size(), 3u);
}

TEST(FileCopier, NeitherFollowsALinkNorWritesIntoAFolder) {
  Copying c(4096);
  tolvar::testing::WriteText(c.dir / "target.txt", "keep");
  std::filesystem::create_symlink("target.txt", c.dir / "link.txt");
  std::filesystem::create_directory(c.dir / "folder");
  EXPECT_EQ(c.Copy(0, 10, "link.txt").status, FileCopyStatus::kCannotCreate);
  EXPECT_EQ(c.Copy(0, 10, "folder").status, FileCopyStatus::kCannotCreate);
  EXPECT_EQ(ReadAll(c.dir / "target.txt"), "keep");
  // Only target.txt, link.txt and folder may remain, so a count of 3 shows that no temporary file
  // was left.
  size_t names = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(c.dir.path()))
    ++names;
  EXPECT_EQ(names, 3u) << "the refused copies left no file beside them";
}

// A name from the image that is too long for the host (as UTF-8) cannot be
// made; nothing is left beside it.
TEST(FileCopier, ANameTooLongForTheHostIsRefusedAndLeavesNothing) {
  Copying c(4096);
  // NAME_MAX + 1 bytes is one byte over the host's limit. The errno is reported in
  // `outcome.error`, and the folder stays empty.
  const FileCopyOutcome outcome = c.Copy(0, 10, std::string(NAME_MAX + 1, 'n'));
  EXPECT_EQ(outcome.status, FileCopyStatus::kCannotCreate);
  EXPECT_EQ(outcome.error, ENAMETOOLONG);
  EXPECT_TRUE(std::filesystem::is_empty(c.dir.path()));
}

}  // namespace
}  // namespace unloom
