// SPDX-License-Identifier: MIT
#pragma once
// The CSO and CCI compressed containers of an XDVDFS image: headers, index
// entries, split sizes and how a file is recognised. A block is one
// 2,048-byte sector of the image, counted from the volume's sector 0. All
// fields are little-endian. No file I/O here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace container {

enum class Format { kNone, kCso, kCci };

inline constexpr uint32_t kBlockBytes = 2048;

// An index entry is a byte offset >> 2, with bit 31 set for an LZ4 block.
inline constexpr uint32_t kCompressedBit = 0x80000000u;
inline constexpr uint64_t EntryOffset(uint32_t entry) {
  return uint64_t{entry & ~kCompressedBit} << 2;
}
inline constexpr bool EntryCompressed(uint32_t entry) {
  return (entry & kCompressedBit) != 0;
}
// The largest byte offset an entry holds.
inline constexpr uint64_t kMaxEntryOffset = uint64_t{~kCompressedBit} << 2;

// Split for FATX: once the bytes written to a part (header and index
// included) pass this, the next block starts the next part.
inline constexpr uint64_t kCsoSplitBytes = 0xFFBF6000;
inline constexpr uint64_t kCciSplitBytes = 0xFF000000;
uint64_t SplitBytes(Format format);

// A CSO file (and the first part of a set) is padded with zeros to this.
inline constexpr uint64_t kCsoPadding = 1024;

// CSO header, 24 bytes:
//   0 "CISO" | 4 u32 header size = 24 | 8 u64 image bytes | 16 u32 block size = 2048
//   20 u8 version = 2 | 21 u8 index alignment = 2 | 22 two reserved bytes = 0
// The index of (blocks + 1) u32 entries follows it.
struct CsoHeader {
  static constexpr size_t kSize = 24;
  uint64_t imageBytes = 0;

  void Encode(std::span<unsigned char, kSize> out) const;
  // Empty with `why` set when the bytes are not a header this reader takes.
  static std::optional<CsoHeader> Decode(std::span<const unsigned char, kSize> in,
                                         std::string& why);
};

// CCI header, 32 bytes:
//   0 "CCIM" | 4 u32 header size = 32 | 8 u64 bytes of the blocks in this file
//   16 u64 index offset | 24 u32 block size = 2048 | 28 u8 version = 1
//   29 u8 index alignment = 2 | 30 u16 reserved = 0
// Block data from byte 32 on; the index of (blocks + 1) u32 entries at the
// index offset, after the data.
struct CciHeader {
  static constexpr size_t kSize = 32;
  uint64_t blockBytes = 0;
  uint64_t indexOffset = 0;

  void Encode(std::span<unsigned char, kSize> out) const;
  static std::optional<CciHeader> Decode(std::span<const unsigned char, kSize> in,
                                         std::string& why);
};

// By the extension, ignoring letter case: ".cso" or ".cci".
Format FormatFromExtension(std::string_view path);
// By the magic in the first bytes of a file.
Format FormatFromMagic(std::span<const unsigned char> firstBytes);
// ".cso" or ".cci".
std::string_view Extension(Format format);

}  // namespace container
