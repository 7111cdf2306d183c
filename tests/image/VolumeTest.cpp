// SPDX-License-Identifier: MIT
#include "image/Volume.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/image/ImageMaker.h"
#include "tests/support/TempDir.h"
#include "xdvdfs/LittleEndian.h"

namespace image {
namespace {

using testing::DirNode;
using testing::FileNode;
using testing::MakeImage;

// Mixes a folder and a file whose names start alike, a nested folder, and a folder named with
// bytes above 0x7F, so that lookups can test letter case and file-versus-folder.
std::vector<testing::Node> SampleTree() {
  return {FileNode("default.xbe", "XBEH"),
          DirNode("media", {FileNode("a.bik", "movie"), DirNode("Sub", {FileNode("x", "1")})}),
          FileNode("Media.txt", "not a folder"), DirNode("\xC9t\xE9", {FileNode("e", "2")})};
}

TEST(Volume, MountNeedsBothMagicStrings) {
  testing::Image image = MakeImage(SampleTree());
  {
    MemoryImageDevice device(image.bytes);
    const auto volume = Volume::Mount(device);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->baseOffset(), 0u);
    EXPECT_EQ(volume->root().sector, image.rootSector);
    EXPECT_EQ(volume->root().size, image.rootSize);
  }
  // Byte 2028 of sector 32 belongs to the second magic string; after this change only the copy at
  // byte 0 is intact, and that must not be enough to mount.
  image.bytes[32 * 2048 + 2028] = 'X';  // the magic only at byte 0
  MemoryImageDevice device(image.bytes);
  EXPECT_FALSE(Volume::Mount(device));
  // 32 sectors plus 100 bytes end inside sector 32, so the device is too short to hold it.
  MemoryImageDevice tooShort(std::vector<unsigned char>(32 * 2048 + 100));
  EXPECT_FALSE(Volume::Mount(tooShort));
}

TEST(Volume, FindsTheVolumeOfAFullDiscDumpAtEachKnownOffset) {
  const testing::Image image = MakeImage(SampleTree());
  tolvar::testing::TempDir dir;
  // Each pass writes the image at one of the offsets in kDiscDumpOffsets, and Mount must find it
  // there without being told where.
  for (const uint64_t base : kDiscDumpOffsets) {
    SCOPED_TRACE(base);
    const auto path = dir / "dump.iso";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      // Seeking past the end of the empty file and then writing leaves the first base bytes as
      // zeros.
      out.seekp(static_cast<std::streamoff>(base));  // the rest stays a hole
      out.write(reinterpret_cast<const char*>(image.bytes.data()),
                static_cast<std::streamsize>(image.bytes.size()));
    }
    // The inner scope has closed the stream, so all bytes are in the file before it is opened.
    const auto device = FileImageDevice::Open(path.string());
    ASSERT_TRUE(device);
    const auto volume = Volume::Mount(*device);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->baseOffset(), base);
    const auto media = volume->FindDirectory("\\MEDIA");
    ASSERT_TRUE(media);
    // Sectors count from the volume's base, so a folder's device offset is the base plus its
    // sector times 2048.
    EXPECT_EQ(volume->DeviceOffset(media->sector), base + image.SectorOf("\\media") * 2048ull);
  }
}

TEST(Volume, FindsStartPathsIgnoringAsciiCase) {
  const testing::Image image = MakeImage(SampleTree());
  MemoryImageDevice device(image.bytes);
  const auto volume = Volume::Mount(device);
  ASSERT_TRUE(volume);
  const uint32_t media = image.SectorOf("\\media");
  const uint32_t sub = image.SectorOf("\\media\\Sub");
  const struct {
    const char* path;
    std::optional<uint32_t> sector;
  } cases[] = {
      {"", image.rootSector},
      {"\\", image.rootSector},
      {"\\media", media},
      {"\\MEDIA", media},
      {"media", media},
      {"\\\\media\\\\sub", sub},
      {"\\media\\sub\\", sub},
      {"\\default.xbe", std::nullopt},  // a file is not a start path
      {"\\media\\a.bik\\x", std::nullopt},
      {"\\medi", std::nullopt},
      {"\\Media.txt", std::nullopt},
      {"\\\xE9T\xC9", image.SectorOf("\\\xC9t\xE9")},
      {"\\\xC9T\xC9x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto found = volume->FindDirectory(c.path);
    ASSERT_EQ(found.has_value(), c.sector.has_value());
    if (found) {
      EXPECT_EQ(found->sector, *c.sector);
    }
  }
}

TEST(Volume, ComponentMatchingFollowsTheConsoleRule) {
  // Lengths must match, and each byte above 0x60 loses bit 0x20 before comparing: { at 0x7B turns
  // into [ at 0x5B, and 0xE9 turns into 0xC9.
  EXPECT_TRUE(PathComponentMatches("media", "MEDIA"));
  EXPECT_TRUE(PathComponentMatches("MEDIA", "media"));
  EXPECT_TRUE(PathComponentMatches("{x}", "[X]")) << "bit 0x20 is cleared above 0x60 only";
  // The backquote is 0x60 itself, so it keeps bit 0x20 and stays different from @ at 0x40.
  EXPECT_FALSE(PathComponentMatches("@", "`"));
  EXPECT_FALSE(PathComponentMatches("ab", "abc"));
  EXPECT_TRUE(PathComponentMatches("\xE9", "\xC9"));
  EXPECT_FALSE(PathComponentMatches("\xE9", "E"));
}

TEST(Volume, TablesAreReadOnlyInsideTheImage) {
  testing::Image image = MakeImage(SampleTree());
  const uint32_t imageSectors = static_cast<uint32_t>(image.bytes.size() / 2048);
  MemoryImageDevice device(image.bytes);
  const auto volume = Volume::Mount(device);
  ASSERT_TRUE(volume);
  std::vector<unsigned char> bytes;
  EXPECT_EQ(volume->ReadTable({0, 0}, bytes), TableStatus::kComplete);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(volume->ReadTable(volume->root(), bytes), TableStatus::kComplete);
  EXPECT_EQ(bytes.size(), image.rootSize);
  // The last sector holds only 2048 bytes, so asking 2049 bytes from it runs past the image;
  // sector 0xFFFFFFFF is past the end as well.
  EXPECT_EQ(volume->ReadTable({imageSectors - 1, 2049}, bytes), TableStatus::kPastEnd);
  EXPECT_EQ(volume->ReadTable({0xFFFFFFFF, 16}, bytes), TableStatus::kPastEnd);
  EXPECT_EQ(volume->ReadTable({40, kMaxReadableTableBytes + 1}, bytes), TableStatus::kTooLarge);
  // Reads fail from sector imageSectors - 2, so the three-sector table at imageSectors - 3 gets
  // its first sector and then stops.
  device.FailReadsFrom(uint64_t{imageSectors - 2} * 2048);
  EXPECT_EQ(volume->ReadTable({imageSectors - 3, 3 * 2048}, bytes), TableStatus::kUnreadable);
  EXPECT_EQ(bytes.size(), 2048u) << "the sector before the damage is kept";
}

}  // namespace
}  // namespace image
