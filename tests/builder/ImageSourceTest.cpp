// SPDX-License-Identifier: MIT
// An image as the builder's source: repacked images against images built
// from the extracted folder, disc dumps, and layouts created from images.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/builder/BuilderTestSupport.h"
#include "tests/support/ImageReader.h"
#include "tools/fixture/GameFolderFixture.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::ListImage;

// A folder with nested folders, an empty file and an empty folder, and a
// layout that puts it in an order of its own: the media folder first, the
// root's files last.
class ImageSource : public ::testing::Test {
 protected:
  // Layout lines are kind, path and two zero numbers, with CRLF endings; the layout names every
  // entry of the folder, empty folder and empty file included.
  void SetUp() override {
    tolvar::fixture::WriteXbe(game() / "default.xbe", {});
    WriteText(game() / "a.bin", std::string(5000, 'a'));
    WriteText(game() / "empty.bin", "");
    WriteText(game() / "media/intro.bik", std::string(70000, 'm'));
    WriteText(game() / "media/sub/deep.txt", "deep");
    fs::create_directories(game() / "nothing");
    WriteText(layout(),
              "D,\\,0,0\r\nD,\\media,0,0\r\nD,\\media\\sub,0,0\r\nF,\\media\\sub\\deep.txt,0,0\r\n"
              "F,\\media\\intro.bik,0,0\r\nD,\\nothing,0,0\r\nF,\\empty.bin,0,0\r\n"
              "F,\\a.bin,0,0\r\nF,\\default.xbe,0,0\r\n");
  }
  // Options go first, then the source and the output image.
  RunResult Build(const fs::path& source, const fs::path& image,
                  std::vector<std::string> options = {}) {
    options.insert(options.end(), {source.string(), image.string()});
    return Ironloom(options);
  }
  std::vector<std::string> WithLayout() const {
    return {"-order", layout().string(), "-newlayoutformat"};
  }
  fs::path game() const { return dir_ / "game"; }
  fs::path layout() const { return dir_ / "g.lyt"; }
  TempDir dir_;
};

TEST_F(ImageSource, RepackThroughALayoutEqualsTheBuildFromTheExtractedFolder) {
  const fs::path original = dir_ / "original.iso";
  ASSERT_EQ(Build(game(), original).status, 0) << "the builder's own order";
  ASSERT_EQ(tolvar::testing::RunProgram("unloom",
                                        {"-quiet", original.string(), "-o", (dir_ / "x").string()})
                .status,
            0);
  // The extracted folder and the original image, built through the same layout, must give
  // identical bytes: an image source behaves as its extracted folder.
  const RunResult fromFolder = Build(dir_ / "x", dir_ / "folder.iso", WithLayout());
  ASSERT_EQ(fromFolder.status, 0) << fromFolder.out;
  const RunResult fromImage = Build(original, dir_ / "repacked.iso", WithLayout());
  ASSERT_EQ(fromImage.status, 0) << fromImage.out;
  EXPECT_TRUE(ReadAll(dir_ / "repacked.iso") == ReadAll(dir_ / "folder.iso"));
  // Unequal to the original proves the layout really changed the order, so the equality above is
  // no accident.
  EXPECT_FALSE(ReadAll(dir_ / "repacked.iso") == ReadAll(original)) << "the layout's order";
  // Without options an image is laid out as the builder lays out a folder.
  ASSERT_EQ(Build(dir_ / "repacked.iso", dir_ / "again.iso").status, 0);
  EXPECT_TRUE(ReadAll(dir_ / "again.iso") == ReadAll(original));
}

TEST_F(ImageSource, FullDiscDumpAtEachOffsetBecomesATrimmedImage) {
  const fs::path plain = dir_ / "plain.iso";
  ASSERT_EQ(Build(game(), plain).status, 0);
  const std::string bytes = ReadAll(plain);
  for (const uint64_t offset : {0x18300000ull, 0x0FD90000ull, 0x02080000ull}) {
    SCOPED_TRACE(offset);
    // Sparse: only the volume's bytes take space.
    const fs::path dump = dir_ / "dump.iso";
    // pwrite at the offset leaves a hole before the volume, so the dump file is sparse and only
    // the volume's bytes are written.
    const int fd = ::open(dump.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    const RunResult r = Build(dump, dir_ / "trimmed.iso");
    ASSERT_EQ(r.status, 0) << r.out;
    // The trimmed output must equal the plain image byte for byte, whatever offset the volume sat
    // at in the dump.
    EXPECT_TRUE(ReadAll(dir_ / "trimmed.iso") == bytes);
    fs::remove(dump);
  }
}

// One "kind,path,bytes,sector" line of a layout.
struct LayoutLine {
  char kind;
  std::string path;
  uint64_t bytes;
  uint32_t sector;
};

// Strips a trailing CR, skips empty and '#' lines, and splits at the first three commas; stoull
// reads only the digits up to the comma that follows.
std::vector<LayoutLine> EntryLines(const std::string& text) {
  std::vector<LayoutLine> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == '#')
      continue;
    const size_t a = line.find(',');
    const size_t b = line.find(',', a + 1);
    const size_t c = line.find(',', b + 1);
    lines.push_back({line[0], line.substr(a + 1, b - a - 1), std::stoull(line.substr(b + 1, c)),
                     static_cast<uint32_t>(std::stoul(line.substr(c + 1)))});
  }
  return lines;
}

TEST_F(ImageSource, LayoutCreatedFromAnImageHoldsItsSectorsAndRebuildsIt) {
  const fs::path ordered = dir_ / "ordered.iso";
  ASSERT_EQ(Build(game(), ordered, WithLayout()).status, 0);
  const fs::path created = dir_ / "created.lyt";
  const RunResult r = Ironloom({"-ordercreate", created.string(), "-newlayoutformat",
                                ordered.string(), (dir_ / "rebuilt.iso").string()},
                               "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto tree = ListImage(ordered);
  const auto lines = EntryLines(ReadAll(created));
  // One line per entry of the image, plus one for the root, which the listing does not include.
  ASSERT_EQ(lines.size(), tree.size() + 1) << "every entry and the root";
  EXPECT_EQ(lines[0].path, "\\");
  EXPECT_EQ(lines[0].sector, 264u);
  uint32_t previous = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].path);
    const auto& entry = tree.at(lines[i].path);
    EXPECT_EQ(lines[i].kind, entry.directory ? 'D' : 'F');
    EXPECT_EQ(lines[i].sector, entry.startSector);
    EXPECT_EQ(lines[i].bytes, entry.directory ? 0u : entry.byteSize);
    // Empty files and folders have start sector 0 and stay out of the ascending check.
    if (entry.startSector != 0) {
      EXPECT_GT(entry.startSector, previous) << "ascending start sector";
      previous = entry.startSector;
    }
  }
  // The rebuild from that layout places the files as the image had them.
  EXPECT_TRUE(ReadAll(dir_ / "rebuilt.iso") == ReadAll(ordered));
}

TEST_F(ImageSource, PaddedRepackKeepsTheImageOrder) {
  const fs::path ordered = dir_ / "ordered.iso";
  ASSERT_EQ(Build(game(), ordered, WithLayout()).status, 0);
  const fs::path padded = dir_ / "padded.iso";
  // A buffer of 1 pulls the data 512 sectors back from the end.
  const RunResult r = Build(ordered, padded, {"-pad", "-buffer", "1"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto before = ListImage(ordered);
  const auto after = ListImage(padded);
  ASSERT_EQ(before.size(), after.size());
  // Every entry with data moves by the same number of sectors.
  const int64_t shift = int64_t{after.at("\\media").startSector} - before.at("\\media").startSector;
  EXPECT_EQ(
      after.at("\\default.xbe").startSector + (after.at("\\default.xbe").byteSize + 2047) / 2048,
      2'290'000u - 512u)
      << "the last file ends 1 MiB before the end of the DVD area";
  for (const auto& [path, entry] : before) {
    if (entry.startSector != 0) {
      EXPECT_EQ(int64_t{after.at(path).startSector} - entry.startSector, shift) << path;
    }
  }
}

TEST_F(ImageSource, RefusalsNameTheirCause) {
  const fs::path image = dir_ / "g.iso";
  ASSERT_EQ(Build(game(), image).status, 0);
  WriteText(dir_ / "missing.lyt", "D,\\,0,0\r\nF,\\gone.bin,0,0\r\n");
  WriteText(dir_ / "folder.lyt", "D,\\,0,0\r\nD,\\a.bin,0,0\r\n");
  WriteText(dir_ / "not-an-image", std::string(100000, 'z'));
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"file missing from the image",
       {"-order", (dir_ / "missing.lyt").string(), "-newlayoutformat", image.string()},
       image.string() + "/gone.bin: Can't open file ! Aborting...\n"},
      {"folder line for a file of the image",
       {"-order", (dir_ / "folder.lyt").string(), "-newlayoutformat", image.string()},
       "Line 2 is a \"D\" line for a file: \\a.bin\n"},
      {"not an image", {(dir_ / "not-an-image").string()}, "Coundn't mount XDVDFS filesystem !\n"},
      {"single layer image", {"-opt1", image.string()}, "ERROR: Single layer discs cannot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto args = c.args;
    // The output path is appended to every case, so each run must fail without creating it.
    args.push_back((dir_ / "out.iso").string());
    const RunResult r = Ironloom(args);
    EXPECT_EQ(r.status, kFailed);
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir_ / "out.iso"));
  }
  // A FIFO is no image and would block an open: it is the old unreadable root.
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  // Bounded run: if opening the FIFO blocked, the test would stop instead of hanging.
  const RunResult pipe = tolvar::testing::RunProgramWithin(
      30, "ironloom", {(dir_ / "pipe").string(), (dir_ / "out.iso").string()});
  EXPECT_EQ(pipe.status, kFailed);
  EXPECT_NE(pipe.out.find("Can't open directory, or directory empty !"), std::string::npos)
      << pipe.out;

  // Source and output are the same file; the build must refuse rather than overwrite the image it
  // reads.
  const RunResult itself = Ironloom({image.string(), image.string()});
  EXPECT_EQ(itself.status, kFailed);
  EXPECT_NE(itself.out.find("Image file is the source image !"), std::string::npos);
}

}  // namespace
}  // namespace ironloom::testing
