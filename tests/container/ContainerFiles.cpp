// SPDX-License-Identifier: MIT
#include "ContainerFiles.h"

#include <lz4hc.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

#include "container/ContainerReader.h"
#include "container/FileSink.h"

namespace container::testing {

// Blocks come out the same for the same kind and seed. They cover an all-zero block, repeated
// words with one random byte, all-random bytes, and random first half with zero second half.
Bytes MakeBlock(BlockKind kind, uint32_t seed) {
  Bytes block(kBlockBytes, 0);
  std::mt19937 random(seed);
  switch (kind) {
    case BlockKind::kZero:
      break;
    case BlockKind::kText: {
      static const char kWords[] = "dashboard title image layout sector volume folder ";
      for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(kWords[(i + seed) % (sizeof(kWords) - 1)]);
      block[random() % block.size()] = static_cast<unsigned char>(random());
      break;
    }
    case BlockKind::kRandom:
      for (auto& b : block)
        b = static_cast<unsigned char>(random());
      break;
    case BlockKind::kHalf:
      for (size_t i = 0; i < block.size() / 2; ++i)
        block[i] = static_cast<unsigned char>(random());
      break;
  }
  return block;
}

std::string RandomBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  // Each byte is the top 8 bits of a 64-bit linear congruential step, the high bits of such a
  // generator being the ones that vary most. The start state depends on the seed.
  uint64_t state = 0x9E3779B97F4A7C15ull * (seed + 1);
  for (char& c : bytes) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    c = static_cast<char>(state >> 56);
  }
  return bytes;
}

Bytes MakeImage(uint64_t blocks, uint32_t seed) {
  Bytes image;
  image.reserve(blocks * kBlockBytes);
  for (uint64_t n = 0; n < blocks; ++n) {
    // Since 7 leaves 3 when divided by 4, consecutive blocks step through the kinds 3 apart. With
    // seed 0 that gives kinds 0, 3, 2, 1, 0, and so on.
    const auto kind = static_cast<BlockKind>((n * 7 + seed) % 4);
    // Per-block seeds differ by block and by image seed; the product wraps within `uint32_t`.
    const Bytes block = MakeBlock(kind, static_cast<uint32_t>(seed * 1000003 + n));
    image.insert(image.end(), block.begin(), block.end());
  }
  return image;
}

// This tries seeds 1 to 19 and random prefixes from 1800 bytes up to a full block, zeros after. It
// returns the first block whose HC output at `level` is exactly `lz4Bytes`, or an empty `Bytes`
// when none is.
Bytes BlockCompressingTo(int lz4Bytes, int level) {
  std::vector<char> out(LZ4_COMPRESSBOUND(kBlockBytes));
  for (uint32_t seed = 1; seed < 20; ++seed) {
    for (size_t k = 1800; k <= kBlockBytes; ++k) {
      Bytes block(kBlockBytes, 0);
      std::mt19937 random(seed);
      for (size_t i = 0; i < k; ++i)
        block[i] = static_cast<unsigned char>(random());
      const int size = LZ4_compress_HC(reinterpret_cast<const char*>(block.data()), out.data(),
                                       kBlockBytes, static_cast<int>(out.size()), level);
      if (size == lz4Bytes)
        return block;
    }
  }
  return {};
}

std::vector<std::string> WriteSet(const std::string& path, const Bytes& image,
                                  const WriterOptions& options, std::string& error) {
  FileSink sink(path);
  size_t at = 0;
  // The bytes are handed out in order from `at`, which assumes `WriteContainer` asks for the image
  // from start to end. Reads never fail.
  const auto read = [&](std::span<unsigned char> bytes, std::string&) {
    std::memcpy(bytes.data(), image.data() + at, bytes.size());
    at += bytes.size();
    return true;
  };
  // Integer division drops any trailing partial block from the count. On failure the result is
  // empty and `error` holds the reason.
  if (!WriteContainer(sink, image.size() / kBlockBytes, options, read, error))
    return {};
  return sink.paths();
}

Bytes ReadImage(const std::string& path, std::string& error) {
  const auto reader = ContainerReader::Open(path, error);
  if (!reader)
    return {};
  // The buffer is sized from the reader's sector count times `kBlockBytes`, and the whole range is
  // read in one call.
  Bytes image(reader->SectorCount() * kBlockBytes);
  if (!reader->ReadSectors(0, reader->SectorCount(), image.data(), &error))
    return {};
  return image;
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Little-endian: bytes 01 02 03 04 give `0x04030201`. `at` throws when the four bytes run past the
// end.
uint32_t GetU32(const Bytes& bytes, uint64_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | bytes.at(offset + static_cast<uint64_t>(i));
  return value;
}

// Writes the low byte first, the inverse of `GetU32`.
void PutU32(Bytes& bytes, uint64_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.at(offset + static_cast<uint64_t>(i)) = static_cast<unsigned char>(value >> (8 * i));
}

std::vector<std::string> FileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // `directory_iterator` order is unspecified, so the names are sorted to keep comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace container::testing
