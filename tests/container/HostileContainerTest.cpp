// SPDX-License-Identifier: MIT
// Damaged and hostile sets: each is refused with a message that names the
// file and, where one is to blame, the block.
#include <gtest/gtest.h>
#include <lz4.h>

#include <filesystem>
#include <functional>

#include "ContainerFiles.h"
#include "container/ContainerReader.h"
#include "tests/support/TempDir.h"

namespace container::testing {
namespace {

namespace fs = std::filesystem;

// Twelve blocks; block 1 is zeros (an 18-byte LZ4 block), block 2 half
// random (compressed), block 3 random (raw).
constexpr uint64_t kBlocks = 12;

using Damage = std::function<void(std::vector<fs::path>& parts)>;

// Edits one file in place.
void Edit(const fs::path& path, const std::function<void(Bytes&)>& edit) {
  // The whole file is read, edited in memory and written back, so an edit that changes the
  // vector's length changes the file's length too.
  Bytes bytes = ReadFile(path);
  edit(bytes);
  WriteFile(path, bytes);
}

uint64_t CsoEntryAt(uint64_t block) {
  // The CSO index follows the 24-byte header directly, with one 4-byte entry per block.
  return 24 + 4 * block;
}
uint64_t CciEntryAt(const Bytes& file, uint64_t block) {
  // The CCI index sits wherever the header's word at 16 points, after the data.
  return GetU32(file, 16) + 4 * block;
}

// Where block n's data starts in a single-file set.
uint64_t DataAt(Format format, const Bytes& file, uint64_t block) {
  const uint64_t at = format == Format::kCso ? CsoEntryAt(block) : CciEntryAt(file, block);
  // The entry is turned into a byte offset with EntryOffset, so the compressed bit does not shift
  // the result.
  return EntryOffset(GetU32(file, at));
}

// An LZ4 block of `bytes` zeros.
Bytes Lz4Zeros(int bytes) {
  std::vector<char> zeros(static_cast<size_t>(bytes), 0);
  std::vector<char> out(static_cast<size_t>(LZ4_compressBound(bytes)));
  // The output buffer is sized by LZ4_compressBound, so compressing cannot run out of room; only
  // the `size` bytes actually produced are returned.
  const int size =
      LZ4_compress_default(zeros.data(), out.data(), bytes, static_cast<int>(out.size()));
  return Bytes(out.begin(), out.begin() + size);
}

// Replaces a CSO block's LZ4 block with `payload`.
void PutCsoPayload(Bytes& file, uint64_t block, const Bytes& payload) {
  const uint64_t at = DataAt(Format::kCso, file, block);
  // Only the length word and the bytes after it change; the index still gives the block its old
  // span, so the payload must fit inside the block's original data.
  PutU32(file, at, static_cast<uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), file.begin() + static_cast<long>(at + 4));
}

struct Case {
  const char* name;
  Format format;
  uint64_t splitBytes;  // 0: one file
  Damage damage;
  std::string message;         // part of the refusal, after the file's name
  const char* file;            // the file the refusal names
  const char* open = nullptr;  // what to open instead of the first part
};

// Each case writes a fresh 12-block set, applies its damage, and expects the read to fail with an
// error naming the file and containing the case's message.
const Case kCases[] = {
    // Headers.
    {"magic", Format::kCso, 0, [](auto& p) { Edit(p[0], [](Bytes& f) { f[0] = 'X'; }); },
     "no \"CISO\" magic", "g.cso"},
    {"version", Format::kCso, 0, [](auto& p) { Edit(p[0], [](Bytes& f) { f[20] = 1; }); },
     "version 1, not 2", "g.cso"},
    {"block size", Format::kCci, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutU32(f, 24, 4096); }); },
     "block size 4096, not 2048", "g.cci"},
    {"header size", Format::kCci, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutU32(f, 4, 24); }); }, "header size 24, not 32",
     "g.cci"},
    {"alignment", Format::kCso, 0, [](auto& p) { Edit(p[0], [](Bytes& f) { f[21] = 0; }); },
     "index alignment 0, not 2", "g.cso"},
    {"image size", Format::kCso, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutU32(f, 8, 1000); }); },
     "image size 1000 is not a whole number of blocks", "g.cso"},
    {"index offset", Format::kCci, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutU32(f, 16, 8); }); },
     "index offset 8 is inside the header", "g.cci"},
    {"header cut", Format::kCso, 0, [](auto& p) { fs::resize_file(p[0], 20); },
     "too short for a CSO header", "g.cso"},
    {"index longer than the file", Format::kCso, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutU32(f, 12, 1); }); },
     "the index of 2097164 blocks runs past the end of the file", "g.cso"},

    // Indexes.
    {"cso data inside the index", Format::kCso, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutU32(f, CsoEntryAt(0), 8); }); },
     "block 0: its data starts inside the header or index", "g.cso"},
    {"cso out of order", Format::kCso, 0,
     [](auto& p) {
       // Setting entry 5 one below entry 4 makes the offsets fall, which is a flaw of the index
       // itself.
       Edit(p[0], [](Bytes& f) { PutU32(f, CsoEntryAt(5), GetU32(f, CsoEntryAt(4)) - 1); });
     },
     "block 5: index out of order", "g.cso"},
    {"cso block past the end", Format::kCso, 0,
     [](auto& p) {
       Edit(p[0], [](Bytes& f) {
         // Block 11's entry and the closing entry both move far beyond the end of this small file
         // but stay in order, so only the past-the-end check can fire.
         PutU32(f, CsoEntryAt(11), 0x00100000);
         PutU32(f, CsoEntryAt(12), 0x00100200);
       });
     },
     "block 11: its data lies past the end of the file", "g.cso"},
    {"cso cut short", Format::kCso, 0, [](auto& p) { fs::resize_file(p[0], 3 * 1024); },
     "past the end of the file: the file is short", "g.cso"},
    {"cci out of order", Format::kCci, 0,
     [](auto& p) {
       Edit(p[0], [](Bytes& f) { PutU32(f, CciEntryAt(f, 7), GetU32(f, CciEntryAt(f, 6)) - 1); });
     },
     "block 7: index out of order", "g.cci"},
    {"cci data into the index", Format::kCci, 0,
     [](auto& p) {
       // The closing entry becomes the index offset / 4 + 1, so the data's end lands 4 bytes into
       // the index.
       Edit(p[0], [](Bytes& f) { PutU32(f, CciEntryAt(f, 12), GetU32(f, 16) / 4 + 1); });
     },
     "the data ends past the end of the data, in the index", "g.cci"},
    {"cci cut short", Format::kCci, 0,
     [](auto& p) { fs::resize_file(p[0], fs::file_size(p[0]) - 8); },
     "the index runs past the end of the file: the file is short", "g.cci"},

    // Blocks.
    {"cso stored size", Format::kCso, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutU32(f, DataAt(Format::kCso, f, 1), 4000); }); },
     "block 1: LZ4 block size 4000 does not fit the stored size 24", "g.cso"},
    {"cso decodes short", Format::kCso, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutCsoPayload(f, 1, Lz4Zeros(1024)); }); },
     "block 1: decompresses to 1024 bytes, not 2048", "g.cso"},
    {"cso decodes long", Format::kCso, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { PutCsoPayload(f, 2, Lz4Zeros(4096)); }); },
     "block 2: decompresses to 4096 bytes, not 2048", "g.cso"},
    {"cso raw block marked LZ4", Format::kCso, 0,
     [](auto& p) {
       Edit(p[0], [](Bytes& f) {
         const uint64_t at = DataAt(Format::kCso, f, 3);
         // The raw block 3 gains the compressed bit; its first 20 bytes then read as a length of
         // 16 followed by 16 bytes of 0xF0, which LZ4 must reject.
         PutU32(f, CsoEntryAt(3), GetU32(f, CsoEntryAt(3)) | kCompressedBit);
         PutU32(f, at, 16);
         std::fill(f.begin() + static_cast<long>(at + 4), f.begin() + static_cast<long>(at + 20),
                   0xF0);
       });
     },
     "block 3: is not valid LZ4 data", "g.cso"},
    {"cso uncompressed frame block", Format::kCso, 0,
     [](auto& p) {
       // Block 2's length word gets the top bit set on a length of 16, which the reader reports as
       // an uncompressed frame block.
       Edit(p[0], [](Bytes& f) { PutU32(f, DataAt(Format::kCso, f, 2), 0x80000010); });
     },
     "block 2: is marked compressed but holds an uncompressed LZ4 frame block", "g.cso"},
    {"cci raw block span", Format::kCci, 0,
     [](auto& p) {
       // Entry 4 is where block 3 ends; raising it by one adds 4 bytes, making the raw block 2,052
       // bytes long.
       Edit(p[0], [](Bytes& f) { PutU32(f, CciEntryAt(f, 4), GetU32(f, CciEntryAt(f, 4)) + 1); });
     },
     "block 3: stored size 2052, but an uncompressed block holds 2048 bytes", "g.cci"},
    {"cci padding byte", Format::kCci, 0,
     [](auto& p) { Edit(p[0], [](Bytes& f) { f[DataAt(Format::kCci, f, 2)] = 9; }); },
     "block 2: stored size", "g.cci"},
    {"cci raw block marked LZ4", Format::kCci, 0,
     [](auto& p) {
       Edit(p[0], [](Bytes& f) {
         const uint64_t at = DataAt(Format::kCci, f, 3);
         PutU32(f, CciEntryAt(f, 3), GetU32(f, CciEntryAt(f, 3)) | kCompressedBit);
         // With the compressed bit set, a padding count of 0 puts the 0xF0 bytes where the LZ4
         // data begins, and decoding them fails.
         f[at] = 0;
         std::fill(f.begin() + static_cast<long>(at + 1), f.begin() + static_cast<long>(at + 20),
                   0xF0);
       });
     },
     "block 3: is not valid LZ4 data", "g.cci"},

    // Sets.
    {"cso second part missing", Format::kCso, 6 * 1024, [](auto& p) { fs::remove(p[1]); },
     "second part missing: the index continues there from block", "g.2.cso"},
    {"cso second part short", Format::kCso, 6 * 1024,
     [](auto& p) { fs::resize_file(p[1], fs::file_size(p[1]) - 2048); },
     "the data ends past the end of the file: the file is short", "g.2.cso"},
    {"cso restart outside a set", Format::kCso, 6 * 1024,
     [](auto& p) { fs::rename(p[0], p[0].parent_path() / "h.cso"); }, ": index out of order",
     "h.cso", "h.cso"},
    {"cci middle part missing", Format::kCci, 2 * 1024, [](auto& p) { fs::remove(p[1]); },
     "missing, but", "g.2.cci"},
    {"cci second part short", Format::kCci, 2 * 1024, [](auto& p) { fs::resize_file(p[1], 100); },
     "the index runs past the end of the file: the file is short", "g.2.cci"},
};

TEST(ContainerHostile, RefusedWithTheBlockNamed) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    tolvar::testing::TempDir dir;
    std::string error;
    // Extension includes the dot, so the name is "g.cso" or "g.cci".
    const std::string name = "g" + std::string(Extension(c.format));
    const auto written = WriteSet(
        dir / name, MakeImage(kBlocks),
        {.format = c.format, .split = c.splitBytes != 0, .splitBytes = c.splitBytes}, error);
    ASSERT_FALSE(written.empty()) << error;
    // Split cases must really produce several parts, since their damage functions index p[1].
    ASSERT_EQ(written.size() > 1, c.splitBytes != 0);
    std::vector<fs::path> parts(written.begin(), written.end());
    c.damage(parts);

    // Unless the case names a file to open, the read starts at the first part.
    const fs::path open = c.open != nullptr ? dir / c.open : parts[0];
    error.clear();
    const Bytes image = ReadImage(open, error);
    EXPECT_TRUE(image.empty());
    // The file's full path followed by ": " must appear, so the error names the damaged part and
    // not only the first one.
    EXPECT_NE(error.find((dir / c.file).string() + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(ContainerHostile, SectorsPastTheEnd) {
  tolvar::testing::TempDir dir;
  std::string error;
  const auto paths = WriteSet(dir / "g.cci", MakeImage(kBlocks), {.format = Format::kCci}, error);
  ASSERT_FALSE(paths.empty()) << error;
  const auto reader = ContainerReader::Open(paths[0], error);
  ASSERT_TRUE(reader) << error;
  Bytes buffer(5 * kBlockBytes);
  // Sectors 10 to 14 run past the 12 sectors, so the whole request is refused; a two-sector read
  // from 10 ends exactly at the end and succeeds.
  EXPECT_FALSE(reader->ReadSectors(10, 5, buffer.data(), &error));
  EXPECT_NE(error.find("sectors 10 to 14 lie past the end of the image (12 sectors)"),
            std::string::npos)
      << error;
  EXPECT_TRUE(reader->ReadSectors(10, 2, buffer.data(), &error)) << error;
}

// A first part whose index never moves on is a whole image, however named.
TEST(ContainerHostile, LoneFirstPartIsWhole) {
  for (const Format format : {Format::kCso, Format::kCci}) {
    tolvar::testing::TempDir dir;
    std::string error;
    const std::string ext(Extension(format));
    const Bytes image = MakeImage(kBlocks);
    const auto paths = WriteSet(dir / ("g" + ext), image, {.format = format}, error);
    ASSERT_FALSE(paths.empty()) << error;
    // The ".1" name looks like the first part of a set, but the index never restarts at 0, so the
    // file is read as the whole image.
    fs::rename(paths[0], dir / ("g.1" + ext));
    EXPECT_TRUE(ReadImage(dir / ("g.1" + ext), error) == image) << error;
  }
}

TEST(ContainerHostile, NotAContainer) {
  tolvar::testing::TempDir dir;
  WriteFile(dir / "g.iso", Bytes(4096, 0));
  std::string error;
  // 4,096 zeros carry no magic and the extension is .iso, so no format is found; a missing file
  // also gives kNone.
  EXPECT_EQ(DetectFormat(dir / "g.iso"), Format::kNone);
  EXPECT_EQ(DetectFormat(dir / "none.cso"), Format::kNone);
  // Open reports the two failures differently: an unknown format in one case, no such file in the
  // other.
  EXPECT_FALSE(ContainerReader::Open(dir / "g.iso", error));
  EXPECT_NE(error.find("neither a CSO nor a CCI file"), std::string::npos) << error;
  EXPECT_FALSE(ContainerReader::Open(dir / "none.cso", error));
  EXPECT_NE(error.find("none.cso: no such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace container::testing
