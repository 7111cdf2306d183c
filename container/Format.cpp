// SPDX-License-Identifier: MIT
#include "Format.h"

#include <algorithm>
#include <cstring>

#include "Bytes.h"

namespace container {

namespace {

// Each magic is exactly four bytes with no terminator, so every use passes the length 4
// explicitly, as the memcmp calls and the string built in CheckCommon do.
constexpr unsigned char kCsoMagic[4] = {'C', 'I', 'S', 'O'};
constexpr unsigned char kCciMagic[4] = {'C', 'C', 'I', 'M'};
constexpr uint8_t kCsoVersion = 2;
constexpr uint8_t kCciVersion = 1;
// The value 2 matches index entries that store a byte offset shifted right by 2.
constexpr uint8_t kIndexAlignment = 2;

// The fields both headers share, at their own offsets; false with `why` set.
struct CommonFields {
  // Block size and version sit at different offsets in the two headers: CSO uses 16 and 20, CCI
  // uses 24 and 28. The alignment byte is always read at versionAt + 1.
  size_t blockSizeAt;
  size_t versionAt;
  uint8_t version;
};

// Checks run in a fixed order: magic, header size, block size, version, alignment. The first
// failure sets `why` and returns false. Decode's fixed-size spans guarantee that every offset read
// here lies inside `in`.
bool CheckCommon(std::span<const unsigned char> in, const unsigned char (&magic)[4],
                 const CommonFields& at, std::string& why) {
  if (std::memcmp(in.data(), magic, 4) != 0) {
    why = "no \"" + std::string(reinterpret_cast<const char*>(magic), 4) + "\" magic";
    return false;
  }
  const auto headerSize = GetLittle<uint32_t>(in.data() + 4);
  // `in` is always exactly kSize long, so the stored size must be exactly 24 for CSO or 32 for
  // CCI. A CSO that stores 28 fails with "header size 28, not 24".
  if (headerSize != in.size()) {
    why = "header size " + std::to_string(headerSize) + ", not " + std::to_string(in.size());
    return false;
  }
  const auto blockSize = GetLittle<uint32_t>(in.data() + at.blockSizeAt);
  if (blockSize != kBlockBytes) {
    why = "block size " + std::to_string(blockSize) + ", not 2048";
    return false;
  }
  if (in[at.versionAt] != at.version) {
    why = "version " + std::to_string(in[at.versionAt]) + ", not " + std::to_string(at.version);
    return false;
  }
  if (in[at.versionAt + 1] != kIndexAlignment) {
    why = "index alignment " + std::to_string(in[at.versionAt + 1]) + ", not 2";
    return false;
  }
  return true;
}

// For example, 4096 passes, while 4097 sets "image size 4097 is not a whole number of blocks".
bool WholeBlocks(uint64_t bytes, const char* what, std::string& why) {
  if (bytes % kBlockBytes == 0)
    return true;
  why = std::string(what) + " " + std::to_string(bytes) + " is not a whole number of blocks";
  return false;
}

}  // namespace

// Every format other than kCci, kNone included, gets the CSO split size.
uint64_t SplitBytes(Format format) {
  return format == Format::kCci ? kCciSplitBytes : kCsoSplitBytes;
}

void CsoHeader::Encode(std::span<unsigned char, kSize> out) const {
  // Zero-filling first leaves the reserved bytes at 22 (CSO) or 30 (CCI) as zero, since nothing
  // else writes them.
  std::fill(out.begin(), out.end(), 0);
  std::memcpy(out.data(), kCsoMagic, 4);
  // The header size is written as kSize, which is the value CheckCommon demands on decode.
  PutLittle<uint32_t>(out.data() + 4, kSize);
  PutLittle<uint64_t>(out.data() + 8, imageBytes);
  PutLittle<uint32_t>(out.data() + 16, kBlockBytes);
  out[20] = kCsoVersion;
  out[21] = kIndexAlignment;
}

std::optional<CsoHeader> CsoHeader::Decode(std::span<const unsigned char, kSize> in,
                                           std::string& why) {
  if (!CheckCommon(in, kCsoMagic, {16, 20, kCsoVersion}, why))
    return std::nullopt;
  CsoHeader header;
  // The image size is the only CSO field kept; the fixed fields were already checked by
  // CheckCommon.
  header.imageBytes = GetLittle<uint64_t>(in.data() + 8);
  if (!WholeBlocks(header.imageBytes, "image size", why))
    return std::nullopt;
  return header;
}

void CciHeader::Encode(std::span<unsigned char, kSize> out) const {
  std::fill(out.begin(), out.end(), 0);
  std::memcpy(out.data(), kCciMagic, 4);
  PutLittle<uint32_t>(out.data() + 4, kSize);
  PutLittle<uint64_t>(out.data() + 8, blockBytes);
  PutLittle<uint64_t>(out.data() + 16, indexOffset);
  PutLittle<uint32_t>(out.data() + 24, kBlockBytes);
  out[28] = kCciVersion;
  out[29] = kIndexAlignment;
}

std::optional<CciHeader> CciHeader::Decode(std::span<const unsigned char, kSize> in,
                                           std::string& why) {
  if (!CheckCommon(in, kCciMagic, {24, 28, kCciVersion}, why))
    return std::nullopt;
  CciHeader header;
  header.blockBytes = GetLittle<uint64_t>(in.data() + 8);
  header.indexOffset = GetLittle<uint64_t>(in.data() + 16);
  if (!WholeBlocks(header.blockBytes, "uncompressed size", why))
    return std::nullopt;
  // The index must start at or after byte 32 and on a multiple of 4. For example, 2080 passes,
  // while 16 or 2082 fails.
  if (header.indexOffset < kSize || header.indexOffset % 4 != 0) {
    why = "index offset " + std::to_string(header.indexOffset) +
          " is inside the header or not on a 4-byte boundary";
    return std::nullopt;
  }
  return header;
}

// Only the last four characters are compared, after ASCII A–Z are lowered by adding 32. "Game.CSO"
// gives ".cso", so kCso; a path shorter than four characters gives kNone.
Format FormatFromExtension(std::string_view path) {
  if (path.size() < 4)
    return Format::kNone;
  std::string ext(path.substr(path.size() - 4));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  if (ext == ".cso")
    return Format::kCso;
  if (ext == ".cci")
    return Format::kCci;
  return Format::kNone;
}

// Fewer than four bytes cannot hold a magic, so the result is kNone.
Format FormatFromMagic(std::span<const unsigned char> firstBytes) {
  if (firstBytes.size() < 4)
    return Format::kNone;
  if (std::memcmp(firstBytes.data(), kCsoMagic, 4) == 0)
    return Format::kCso;
  if (std::memcmp(firstBytes.data(), kCciMagic, 4) == 0)
    return Format::kCci;
  return Format::kNone;
}

std::string_view Extension(Format format) {
  switch (format) {
    case Format::kCso:
      return ".cso";
    case Format::kCci:
      return ".cci";
    case Format::kNone:
      break;
  }
  // kNone yields an empty view.
  return "";
}

}  // namespace container
