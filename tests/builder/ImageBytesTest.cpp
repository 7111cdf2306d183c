// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tests/builder/BuilderTestSupport.h"
#include "tests/support/ImageReader.h"
#include "tools/fixture/GameFolderFixture.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::ListImage;
using tolvar::testing::ReadSectors;

// Every offset below is a multiple of this sector size: sector 16 begins at byte 32,768 and sector
// 264 at byte 540,672.
constexpr size_t kSector = 2048;

// The image of a folder with one 1-byte file "A", built from the format's
// facts rather than from the builder's code.
std::string ExpectedOneByteImage() {
  // 288 zeroed sectors make the whole expected image; 288 × 2048 = 589,824 bytes, the file size
  // the next test checks.
  std::string img(288 * kSector, '\0');
  char* pvd = img.data() + 16 * kSector;
  std::memcpy(pvd,
              "\x01"
              "CD001\x01",
              7);
  std::memcpy(pvd + 80, "\x20\x01\x00\x00\x00\x00\x01\x20", 8);  // 288 both ways
  std::memcpy(pvd + 120, "\x01\x00\x00\x01\x01\x00\x00\x01\x00\x08\x08\x00", 12);
  // The text fields from offset 190 are spaces, and the four 16-digit date fields from 813, 17
  // bytes apart, are ASCII zeros; every other byte left unset stays zero.
  std::memset(pvd + 190, ' ', 623);
  for (int d = 0; d < 4; ++d)
    std::memset(pvd + 813 + 17 * d, '0', 16);
  pvd[881] = 1;
  std::memcpy(img.data() + 17 * kSector,
              "\xFF"
              "CD001\x01",
              7);
  // The descriptor at sector 32 carries the same 20-byte mark at both its start and offset 2028;
  // between them it points at the root table.
  char* vd = img.data() + 32 * kSector;
  std::memcpy(vd, "MICROSOFT*XBOX*MEDIA", 20);
  std::memcpy(vd + 20, "\x08\x01\x00\x00\x10\x00\x00\x00", 8);  // sector 264, 16 bytes
  std::memcpy(vd + 2028, "MICROSOFT*XBOX*MEDIA", 20);
  // The root table fills its sector with 0xFF past the single 15-byte entry for "A".
  char* table = img.data() + 264 * kSector;
  std::memset(table, 0xFF, kSector);
  std::memcpy(table,
              "\x00\x00\x00\x00\x09\x01\x00\x00\x01\x00\x00\x00\x20\x01"
              "A",
              15);
  // The file's one byte begins sector 265, just after the table; the rest of that sector and the
  // sectors up to 288 stay zero.
  img[265 * kSector] = 'A';
  return img;
}

TEST(ImageBytes, OneByteFileImageIsExact) {
  TempDir dir;
  WriteText(dir / "game/A", "A");
  const auto image = dir / "a.iso";
  // An older, longer file at the image path must leave no trace.
  WriteText(image, std::string(5 << 20, '\xAB'));
  const RunResult r = Ironloom({(dir / "game").string(), image.string()});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(fs::file_size(image), 589'824u);
  EXPECT_TRUE(ReadAll(image) == ExpectedOneByteImage());
}

// Little-endian four bytes of v, for comparing the descriptor's and the table's sector fields.
std::string Le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// With -pad the output is always 2,290,016 sectors, while -buffer moves the data back from sector
// 2,290,000 by 512 sectors per unit: 20 gives 2,290,000 − 10,240 = 2,279,760, and 4472 gives
// 2,290,000 − 2,289,664 = 336.
TEST(ImageBytes, PaddedImagePlacesDataAtTheEndAndLeavesHoles) {
  struct Case {
    std::vector<std::string> options;
    uint32_t dataEnd;  // first sector after the data
  } cases[] = {
      {{"-pad"}, 2'290'000},
      {{"-pad", "-buffer", "0"}, 2'290'000},
      // 20 MiB = 10,240 sectors before the end of the DVD area.
      {{"-BUFFER", "20", "-pad"}, 2'279'760},
      {{"-pad", "-buffer", "4472"}, 2'290'000 - 4472 * 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back());
    TempDir dir;
    WriteText(dir / "game/A", "A");
    const auto image = dir / "pad.iso";
    auto args = c.options;
    args.insert(args.end(), {(dir / "game").string(), image.string()});
    const RunResult r = Ironloom(args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(fs::file_size(image), 2'290'016ull * kSector) << "the buffer stays inside";
    const auto vd = ReadSectors(image, 32);
    // One file means two data sectors: the root table at dataEnd − 2, then "A" at dataEnd − 1.
    EXPECT_EQ(std::string(vd.data() + 20, vd.data() + 28), Le32(c.dataEnd - 2) + Le32(16))
        << "root table two sectors before the end of the data";
    const auto table = ReadSectors(image, c.dataEnd - 2);
    EXPECT_EQ(std::string(table.data() + 4, table.data() + 12), Le32(c.dataEnd - 1) + Le32(1));
    const auto file = ReadSectors(image, c.dataEnd - 1);
    EXPECT_EQ(file[0], 'A');
    EXPECT_EQ(std::count(file.begin() + 1, file.end(), 0), 2047);
    EXPECT_EQ(std::count(table.begin() + 16, table.end(), 0xFF), 2048 - 16);
    // The sector before the table, the first sector after the data and the image's last sector
    // must all read as zeros.
    for (uint32_t zero : {c.dataEnd - 3, c.dataEnd, 2'290'015u}) {
      const auto bytes = ReadSectors(image, zero);
      EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 2048) << "sector " << zero;
    }
    const auto pvd = ReadSectors(image, 16);
    // These are the same eight bytes at offset 80 that the one-byte image sets, here for the
    // padded length.
    EXPECT_EQ(std::memcmp(pvd.data() + 80, "\x60\xF1\x22\x00\x00\x22\xF1\x60", 8), 0);
    struct stat st;
    ASSERT_EQ(::stat(image.c_str(), &st), 0);
    // st_blocks counts 512-byte units, so under 1 MiB allocated out of about 4.4 GiB shows the
    // padding was never written.
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the pad area and the buffer are holes";
  }
}

TEST(ImageBytes, RootTableOfTwoFiles) {
  TempDir dir;
  WriteText(dir / "game/A", "a");
  WriteText(dir / "game/B", std::string(2048, 'b'));
  const auto image = dir / "ab.iso";
  ASSERT_EQ(Ironloom({(dir / "game").string(), image.string()}).status, 0);
  // B's 2048 bytes take exactly one sector, so the image keeps the 288-sector size of the one-byte
  // case.
  EXPECT_EQ(fs::file_size(image), 288u * kSector);
  const auto table = ReadSectors(image, 264);
  const unsigned char expected[32] = {0, 0, 4, 0, 0x09, 0x01, 0, 0, 1, 0, 0, 0, 0x20, 1, 'A', 0xFF,
                                      0, 0, 0, 0, 0x0A, 0x01, 0, 0, 0, 8, 0, 0, 0x20, 1, 'B', 0xFF};
  EXPECT_EQ(std::memcmp(table.data(), expected, 32), 0);
  // B starts at 266 after A's sector 265, and its last byte fills that sector to its end.
  EXPECT_EQ(ReadSectors(image, 266)[2047], 'b');
}

TEST(ImageBytes, ScanOrderAndEmptyEntries) {
  TempDir dir;
  const auto game = dir / "game";
  WriteText(game / "b.bin", "bb");
  WriteText(game / "empty.bin", "");
  WriteText(game / "Sub/inner.bin", "i");
  fs::create_directories(game / "Sub/Nothing");
  const auto image = dir / "s.iso";
  ASSERT_EQ(Ironloom({game.string(), image.string()}).status, 0);
  const auto tree = ListImage(image);
  // Disc order: root table, root files, then Sub's table and files.
  EXPECT_EQ(tree.at("\\b.bin").startSector, 265u);
  EXPECT_EQ(tree.at("\\empty.bin").startSector, 0u);
  EXPECT_EQ(tree.at("\\Sub").startSector, 266u);
  EXPECT_EQ(tree.at("\\Sub\\inner.bin").startSector, 267u);
  EXPECT_TRUE(tree.at("\\Sub\\Nothing").directory);
  EXPECT_EQ(tree.at("\\Sub\\Nothing").startSector, 0u);
  EXPECT_EQ(tree.at("\\Sub\\Nothing").byteSize, 0u);
}

// A folder build sorts each folder's children on their own names; a layout
// build sorts whole paths. Names around the backslash in the table order
// ("a b" < "a\x" < "a_b", "dz" < "d\f") give the same image both ways.
TEST(ImageBytes, FolderBuildMatchesTheWholePathOrderOfALayoutBuild) {
  TempDir dir;
  const auto game = dir / "game";
  for (const char* file : {"a/x/1.bin", "a b/2", "a_b/3.txt", "Ab!/[1]/4", "a~/z/5", "Zed.d/q r/6",
                           "a.bin", "a!", "-x", "_y", "~z", "[w]", "B c", "b", "d/f", "dz", "d`"}) {
    // Each file holds its own name and 300 dots per name character, so "a/x/1.bin" is 9 + 2700 =
    // 2709 bytes across two sectors; sizes differ, so any swap of files changes the image.
    WriteText(game / file, std::string(file) + std::string(std::strlen(file) * 300, '.'));
  }
  fs::create_directories(game / "a/empty");
  const auto plain = dir / "plain.iso";
  ASSERT_EQ(Ironloom({game.string(), plain.string()}).status, 0);
  const auto layout = dir / "gen.lyt";
  const auto fromLayout = dir / "layout.iso";
  // -ordercreate writes the layout file while building fromLayout, so the same run both creates
  // the layout and builds the image compared next.
  const RunResult r = Ironloom(
      {"-ordercreate", layout.string(), "-newlayoutformat", game.string(), fromLayout.string()},
      "\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(ReadAll(plain) == ReadAll(fromLayout));
  // The layout lists folders in disc order, which follows each folder's children.
  const std::string lines = ReadAll(layout);
  std::string folders;
  // Each "\nD," marks a folder line; the path runs to the next comma, and ++at steps past the
  // newline just found so the search moves on.
  for (size_t at = 0; (at = lines.find("\nD,", at)) != std::string::npos; ++at)
    folders += lines.substr(at + 3, lines.find(',', at + 3) - at - 3) + " ";
  EXPECT_EQ(folders,
            "\\ \\a \\a\\empty \\a\\x \\a b \\Ab! \\Ab!\\[1] \\a_b \\a~ \\a~\\z \\d "
            "\\Zed.d \\Zed.d\\q r ");
}

TEST(ImageBytes, NamesAreStoredAsWindows1252) {
  TempDir dir;
  // The two UTF-8 bytes of "é" must become the single byte 0xE9 in the stored name.
  WriteText(dir / "game/caf\xC3\xA9.txt", "x");  // "café" on disk in UTF-8
  const auto image = dir / "n.iso";
  ASSERT_EQ(Ironloom({(dir / "game").string(), image.string()}).status, 0);
  EXPECT_TRUE(ListImage(image).count("\\caf\xE9.txt"));
}

}  // namespace
}  // namespace ironloom::testing

namespace ironloom::testing {
namespace {

TEST(ImageBytes, LargeFilesAreCopiedWhole) {
  // Large files go through the two-thread copy; every chunk must land in place.
  TempDir dir;
  // 21 MiB plus 5 bytes, so the copy ends partway into a sector.
  tolvar::fixture::FileSpec big{"big.bin", (21u << 20) + 5};
  tolvar::fixture::WriteFile(dir / "game", big);
  WriteText(dir / "game/small.bin", "s");
  const auto image = dir / "big.iso";
  ASSERT_EQ(Ironloom({(dir / "game").string(), image.string()}).status, 0);
  const auto entry = tolvar::testing::ListImage(image).at("\\big.bin");
  const std::string bytes = ReadAll(image);
  const std::string source = ReadAll(dir / "game/big.bin");
  ASSERT_EQ(entry.byteSize, source.size());
  EXPECT_TRUE(bytes.compare(size_t{entry.startSector} * 2048, source.size(), source) == 0);
  // The byte right after the file's data must be the zero fill of its last sector, not stray data
  // from a chunk.
  EXPECT_EQ(bytes[size_t{entry.startSector} * 2048 + source.size()], '\0');
}

}  // namespace
}  // namespace ironloom::testing
