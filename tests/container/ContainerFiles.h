// SPDX-License-Identifier: MIT
#pragma once
// Images and container sets for the container tests: generated images of
// mixed blocks, writing them through the real writer and file sink, and
// the byte-level edits that damage a written set.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "container/ContainerWriter.h"

namespace container::testing {

using Bytes = std::vector<unsigned char>;

// The kinds of block the images mix.
enum class BlockKind { kZero, kText, kRandom, kHalf };

// One block of `kind`; `seed` varies its content.
Bytes MakeBlock(BlockKind kind, uint32_t seed);
// An image of `blocks` blocks cycling through every kind.
Bytes MakeImage(uint64_t blocks, uint32_t seed = 1);

// `size` bytes no compressor shrinks, made quickly; `seed` varies them.
std::string RandomBytes(size_t size, uint32_t seed);

// A block of random bytes then zeros whose LZ4 block at `level` is exactly
// `lz4Bytes` long; empty when none is found.
Bytes BlockCompressingTo(int lz4Bytes, int level);

// Writes `image` as a set named `path`; the set's files, or empty with
// `error` set.
std::vector<std::string> WriteSet(const std::string& path, const Bytes& image,
                                  const WriterOptions& options, std::string& error);

// Every sector of the set at `path` read through the reader; `error` set
// when opening or reading failed.
Bytes ReadImage(const std::string& path, std::string& error);

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
uint32_t GetU32(const Bytes& bytes, uint64_t offset);
void PutU32(Bytes& bytes, uint64_t offset, uint32_t value);

// The files in `folder`, by name.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

}  // namespace container::testing
