// SPDX-License-Identifier: MIT
// libFuzzer target for both container readers: opening (header and index
// checks) and reading sectors from the start, the end and past the end of
// whatever set the input frames. Traps when a refusal says nothing or a read
// past the end succeeds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "container/ContainerReader.h"
#include "tests/container/fuzz/Framing.h"

using container::ContainerReader;
using container::kBlockBytes;

namespace {

void Read(ContainerReader& reader, uint64_t first, std::vector<unsigned char>& buffer) {
  std::string error;
  if (!reader.ReadSectors(first, 1, buffer.data(), &error) && error.empty())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto set = container::fuzzing::Unframe(data, size);
  if (set.parts.empty())
    return 0;
  std::string error;
  const auto reader = ContainerReader::OpenMemory(set.format, std::move(set.parts), "fuzz", error);
  if (!reader) {
    if (error.empty())
      __builtin_trap();
    return 0;
  }
  const uint64_t sectors = reader->SectorCount();
  std::vector<unsigned char> buffer(kBlockBytes);
  for (uint64_t s = 0; s < sectors && s < 64; ++s)
    Read(*reader, s, buffer);
  for (uint64_t s = sectors > 64 ? sectors - 64 : 64; s < sectors; ++s)
    Read(*reader, s, buffer);
  if (reader->ReadSectors(sectors, 1, buffer.data(), &error))
    __builtin_trap();
  return 0;
}
