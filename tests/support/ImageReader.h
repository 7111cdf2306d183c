// SPDX-License-Identifier: MIT
#pragma once
// Reads images back for tests: sectors, and the whole tree as path -> entry.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tolvar::testing {

std::vector<unsigned char> ReadSectors(const std::filesystem::path& image, uint64_t sector,
                                       uint32_t count = 1);

struct ImageEntry {
  bool directory = false;
  uint32_t startSector = 0;
  uint32_t byteSize = 0;
};

// Every entry below the root, keyed by its backslash path ("\dir\file").
std::map<std::string, ImageEntry> ListImage(const std::filesystem::path& image);

}  // namespace tolvar::testing
