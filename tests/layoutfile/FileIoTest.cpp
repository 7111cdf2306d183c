// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "layoutfile/LayoutFileIO.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace layoutfile {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::ReadAll;
using tolvar::testing::TempDir;
using tolvar::testing::WriteText;

TEST(LayoutFileIo, WritesANewFileAndReadsItBack) {
  TempDir dir;
  const fs::path file = dir / "a.lyt";
  WriteText(dir / "victim.txt", "keep me");
  // a.lyt starts as a second name for victim.txt, so writing through it in place would change
  // victim.txt too.
  fs::create_hard_link(dir / "victim.txt", file);
  std::string error;
  ASSERT_TRUE(WriteLayoutFile(file.string(), "D,\\,0,0\r\n", error)) << error;
  EXPECT_EQ(ReadAll(dir / "victim.txt"), "keep me") << "a hard link is replaced, not written";
  std::string bytes;
  ASSERT_TRUE(ReadLayoutFile(file.string(), bytes, error)) << error;
  EXPECT_EQ(bytes, "D,\\,0,0\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
      << "no temporary file left";

  // A missing parent folder makes the write fail with a nonempty error message.
  EXPECT_FALSE(WriteLayoutFile((dir / "no/such.lyt").string(), "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ReadLayoutFile((dir / "none.lyt").string(), bytes, error));
  // Opening a FIFO that has no writer would block, so the reader must reject it by its file type,
  // with this exact message.
  ASSERT_EQ(::mkfifo((dir / "fifo.lyt").c_str(), 0600), 0);
  EXPECT_FALSE(ReadLayoutFile((dir / "fifo.lyt").string(), bytes, error)) << "never waits";
  EXPECT_EQ(error, "Not a regular file");
}

}  // namespace
}  // namespace layoutfile
