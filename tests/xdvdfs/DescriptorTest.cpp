// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "xdvdfs/VolumeDescriptor.h"

namespace xdvdfs {
namespace {

TEST(Descriptors, IsoPairCarriesTheImageSize) {
  // Starts from 0xAA rather than zero, so every zero byte checked below must have been written by
  // the encoder.
  std::vector<unsigned char> b(4096, 0xAA);
  EncodeIsoDescriptors(1024, std::span<unsigned char, 4096>(b.data(), 4096));
  EXPECT_EQ(std::memcmp(b.data(),
                        "\x01"
                        "CD001\x01",
                        7),
            0);
  // 1024 is 0x400, stored little-endian and then big-endian in the same eight bytes.
  const unsigned char size[8] = {0x00, 0x04, 0, 0, 0, 0, 0x04, 0x00};
  EXPECT_EQ(std::memcmp(b.data() + 80, size, 8), 0);
  // Three 16-bit values, 1, 1 and 2048, each written little-endian and then big-endian.
  const unsigned char fields[12] = {1, 0, 0, 1, 1, 0, 0, 1, 0, 8, 8, 0};
  EXPECT_EQ(std::memcmp(b.data() + 120, fields, 12), 0);
  EXPECT_EQ(b[189], 0);
  EXPECT_EQ(b[190], ' ');
  EXPECT_EQ(b[812], ' ');
  EXPECT_EQ(std::string(b.begin() + 813, b.begin() + 829), std::string(16, '0'));
  EXPECT_EQ(b[829], 0);
  EXPECT_EQ(std::string(b.begin() + 864, b.begin() + 880), std::string(16, '0'));
  EXPECT_EQ(b[881], 1);
  EXPECT_EQ(b[882], 0);
  // The second 2048-byte sector begins with type 0xFF and the same magic.
  EXPECT_EQ(std::memcmp(b.data() + 2048,
                        "\xFF"
                        "CD001\x01",
                        7),
            0);
  EXPECT_EQ(b[2048 + 7], 0);
}

TEST(Descriptors, ImageSizeReadsBackOnlyFromAPrimaryDescriptor) {
  std::vector<unsigned char> b(4096);
  // 2,290,016 is the padded image size that the placement tests produce.
  EncodeIsoDescriptors(2'290'016, std::span<unsigned char, 4096>(b.data(), 4096));
  const std::span<const unsigned char, kIsoHeadBytes> head(b.data(), kIsoHeadBytes);
  EXPECT_EQ(DecodeIsoImageSectors(head), 2'290'016u);
  // Flipping a bit in the type byte (0) or inside the magic (3) must make the decode refuse the
  // sector.
  for (const size_t spoiled : {size_t{0}, size_t{3}}) {
    SCOPED_TRACE(spoiled);
    std::vector<unsigned char> c = b;
    c[spoiled] ^= 0x40;
    EXPECT_FALSE(DecodeIsoImageSectors(
                     std::span<const unsigned char, kIsoHeadBytes>(c.data(), kIsoHeadBytes))
                     .has_value());
  }
  // The set terminator is no primary descriptor.
  EXPECT_FALSE(DecodeIsoImageSectors(
                   std::span<const unsigned char, kIsoHeadBytes>(b.data() + 2048, kIsoHeadBytes))
                   .has_value());
}

TEST(Descriptors, VolumeDescriptorNeedsBothMagics) {
  std::vector<unsigned char> b(2048);
  std::span<unsigned char, 2048> s(b.data(), 2048);
  // Root table at sector 264 with size 16.
  EncodeVolumeDescriptor({264, 16}, s);
  auto v = DecodeVolumeDescriptor(s);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->rootSector, 264u);
  EXPECT_EQ(v->rootSize, 16u);
  // Byte 2047 is the last byte of the sector, inside the trailing magic, so one changed byte there
  // is enough to make the decode fail.
  b[2047] = 'x';
  EXPECT_FALSE(DecodeVolumeDescriptor(s).has_value());
}

}  // namespace
}  // namespace xdvdfs
