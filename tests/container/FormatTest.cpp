// SPDX-License-Identifier: MIT
// Header and file bytes against values worked out by hand, detection and
// part names.
#include <gtest/gtest.h>

#include <array>

#include "ContainerFiles.h"
#include "container/ContainerReader.h"
#include "container/Format.h"
#include "container/PartNames.h"
#include "tests/support/TempDir.h"

namespace container::testing {
namespace {

// The image size 0x123456800 is above 2^32, so encoding it and decoding it back shows that a value
// wider than 32 bits survives the header.
TEST(ContainerHeader, CsoBytes) {
  std::array<unsigned char, CsoHeader::kSize> bytes{};
  CsoHeader{0x123456800}.Encode(bytes);
  const std::array<unsigned char, 24> expected = {'C',  'I',  'S',  'O',  0x18, 0,    0, 0,
                                                  0x00, 0x68, 0x45, 0x23, 0x01, 0,    0, 0,
                                                  0x00, 0x08, 0,    0,    0x02, 0x02, 0, 0};
  EXPECT_EQ(bytes, expected);
  std::string why;
  // Decode signals failure with an empty result and puts the reason in `why`, which the assertion
  // prints.
  const auto decoded = CsoHeader::Decode(bytes, why);
  ASSERT_TRUE(decoded) << why;
  EXPECT_EQ(decoded->imageBytes, 0x123456800u);
}

TEST(ContainerHeader, CciBytes) {
  std::array<unsigned char, CciHeader::kSize> bytes{};
  // Both fields given here must come back unchanged from Decode below.
  CciHeader{0x10000, 0x1234}.Encode(bytes);
  const std::array<unsigned char, 32> expected = {
      'C',  'C',  'I', 'M', 0x20, 0, 0, 0, 0,    0,    0x01, 0, 0,    0,    0, 0,
      0x34, 0x12, 0,   0,   0,    0, 0, 0, 0x00, 0x08, 0,    0, 0x01, 0x02, 0, 0};
  EXPECT_EQ(bytes, expected);
  std::string why;
  const auto decoded = CciHeader::Decode(bytes, why);
  ASSERT_TRUE(decoded) << why;
  EXPECT_EQ(decoded->blockBytes, 0x10000u);
  EXPECT_EQ(decoded->indexOffset, 0x1234u);
}

// Two blocks: 2,048 zeros, whose LZ4 block is 18 bytes (one literal, one
// match of 2,042 at distance 1, five closing literals), then random bytes
// that stay raw.
Bytes TwoBlocks() {
  Bytes image = MakeBlock(BlockKind::kZero, 0);
  const Bytes random = MakeBlock(BlockKind::kRandom, 5);
  // Appending gives a 4,096-byte image, the image size the layout tests expect at offset 8.
  image.insert(image.end(), random.begin(), random.end());
  return image;
}

TEST(ContainerFile, CsoLayout) {
  tolvar::testing::TempDir dir;
  std::string error;
  // Without a split the set is exactly one file; on failure the error is printed.
  const auto paths = WriteSet(dir / "g.cso", TwoBlocks(), {.format = Format::kCso}, error);
  ASSERT_EQ(paths.size(), 1u) << error;
  const Bytes file = ReadFile(paths[0]);
  // 24 header + 3 entries = 36; block 0 stored as u32 18 + 18 bytes + 2 zeros
  // = 24 bytes; block 1 from 60 raw to 2,108; padded to 3,072.
  ASSERT_EQ(file.size(), 3072u);
  // Two blocks of 2,048 bytes give an image size of 4,096.
  EXPECT_EQ(GetU32(file, 8), 4096u);
  // Index entries hold a byte offset divided by 4, with the top bit marking a compressed block:
  // block 0 at 36 gives 9 with the bit set, raw block 1 at 60 gives 15, and the closing entry, the
  // end of the data at 2,108, gives 527.
  EXPECT_EQ(GetU32(file, 24), 0x80000000u | (36 / 4));
  EXPECT_EQ(GetU32(file, 28), 60u / 4);
  EXPECT_EQ(GetU32(file, 32), 2108u / 4);
  // Block 0 starts with its LZ4 length, 18; 36 + 4 + 18 = 58, so bytes 58 and 59 are the zeros
  // that bring block 1 to 60, a multiple of 4.
  EXPECT_EQ(GetU32(file, 36), 18u);
  EXPECT_EQ(file[58], 0);
  EXPECT_EQ(file[59], 0);
  // A raw block is copied byte for byte from the second half of the image.
  EXPECT_TRUE(std::equal(file.begin() + 60, file.begin() + 2108, TwoBlocks().begin() + 2048));
  // Everything after the data is zero padding up to the next multiple of 1,024.
  EXPECT_TRUE(std::all_of(file.begin() + 2108, file.end(), [](unsigned char b) { return b == 0; }));
}

TEST(ContainerFile, CciLayout) {
  tolvar::testing::TempDir dir;
  std::string error;
  const auto paths = WriteSet(dir / "g.cci", TwoBlocks(), {.format = Format::kCci}, error);
  ASSERT_EQ(paths.size(), 1u) << error;
  const Bytes file = ReadFile(paths[0]);
  // Block 0 at 32: padding byte 1, 18 bytes, 1 zero = 20; block 1 raw from
  // 52 to 2,100; the index of 3 entries at 2,100 ends the file at 2,112.
  ASSERT_EQ(file.size(), 2112u);
  EXPECT_EQ(GetU32(file, 8), 4096u);
  // In a CCI the header's word at 16 holds the index offset, which is also where the data ends.
  EXPECT_EQ(GetU32(file, 16), 2100u);
  EXPECT_EQ(GetU32(file, 20), 0u);
  // Block 0 begins with a padding count of 1; 32 + 1 + 18 = 51, so byte 51 is the single zero that
  // brings block 1 to 52.
  EXPECT_EQ(file[32], 1);
  EXPECT_EQ(file[51], 0);
  EXPECT_TRUE(std::equal(file.begin() + 52, file.begin() + 2100, TwoBlocks().begin() + 2048));
  // The CCI index sits after the data and uses the same entry form as the CSO one: 32 / 4 = 8 with
  // the compressed bit, then 52 / 4 = 13, then 2,100 / 4 = 525.
  EXPECT_EQ(GetU32(file, 2100), 0x80000000u | (32 / 4));
  EXPECT_EQ(GetU32(file, 2104), 52u / 4);
  EXPECT_EQ(GetU32(file, 2108), 2100u / 4);
}

TEST(ContainerDetection, ByExtensionAndMagic) {
  const struct {
    const char* path;
    Format format;
  } names[] = {{"game.cso", Format::kCso},     {"/x/GAME.CSO", Format::kCso},
               {"game.1.cci", Format::kCci},   {"game.Cci", Format::kCci},
               {"game.iso", Format::kNone},    {"cso", Format::kNone},
               {"game.cso.iso", Format::kNone}};
  // Case does not matter, only the last extension counts, a numbered part name still counts, and a
  // bare "cso" with no dot is no extension.
  for (const auto& c : names)
    EXPECT_EQ(FormatFromExtension(c.path), c.format) << c.path;

  const struct {
    std::vector<unsigned char> bytes;
    Format format;
  } magics[] = {{{'C', 'I', 'S', 'O', 0x18}, Format::kCso},
                {{'C', 'C', 'I', 'M'}, Format::kCci},
                {{'C', 'C', 'I'}, Format::kNone},
                {{'M', 'I', 'C', 'R'}, Format::kNone},
                {{}, Format::kNone}};
  // All four magic bytes are needed; three of them, or none, give kNone.
  for (const auto& c : magics)
    EXPECT_EQ(FormatFromMagic(c.bytes), c.format);

  // A file: the magic decides over the name; the name serves a file too
  // short to carry one.
  tolvar::testing::TempDir dir;
  WriteFile(dir / "game.iso", {'C', 'C', 'I', 'M', 0x20});
  WriteFile(dir / "game.cso", {'C', 'C', 'I', 'M', 0x20});
  WriteFile(dir / "short.cso", {'C', 'I'});
  // game.iso and game.cso both hold a CCI magic and are both read as CCI; short.cso is too short
  // for a magic, so its extension decides.
  EXPECT_EQ(DetectFormat(dir / "game.iso"), Format::kCci);
  EXPECT_EQ(DetectFormat(dir / "game.cso"), Format::kCci);
  EXPECT_EQ(DetectFormat(dir / "short.cso"), Format::kCso);
}

TEST(ContainerPartNames, SetAndSiblings) {
  // A set of one part keeps the given name; with more parts the part number goes before the
  // extension, or is appended when there is none.
  EXPECT_EQ(PartPath("/out/game.cso", 1, 1), "/out/game.cso");
  EXPECT_EQ(PartPath("/out/game.cso", 1, 2), "/out/game.1.cso");
  EXPECT_EQ(PartPath("/out/game.cso", 2, 2), "/out/game.2.cso");
  EXPECT_EQ(PartPath("/o.d/game.cci", 3, 3), "/o.d/game.3.cci");
  EXPECT_EQ(PartPath("/o.d/game", 2, 2), "/o.d/game.2");

  // Only a name numbered exactly 1 yields a sibling; an unnumbered name, part 11 or a digit with
  // no dot before it gives an empty string.
  EXPECT_EQ(SiblingPartPath("/out/game.1.cso", 2), "/out/game.2.cso");
  EXPECT_EQ(SiblingPartPath("/out/game.1.cci", 12), "/out/game.12.cci");
  EXPECT_EQ(SiblingPartPath("/out/game.cso", 2), "");
  EXPECT_EQ(SiblingPartPath("/out/game.11.cso", 2), "");
  EXPECT_EQ(SiblingPartPath("/out/game1.cso", 2), "");
}

}  // namespace
}  // namespace container::testing
