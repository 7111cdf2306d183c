// SPDX-License-Identifier: MIT
#pragma once
// Builds XDVDFS images byte by byte from a small tree, with the xdvdfs encode
// functions, for tests and fuzzer seeds: tables first, then the folder's
// files, then each subfolder, as the builder lays out a scanned folder.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace image::testing {

struct Node {
  std::string name;  // Windows-1252 bytes
  bool directory = false;
  std::string content;  // files only
  std::vector<Node> children;
};

Node FileNode(std::string name, std::string content = {});
Node DirNode(std::string name, std::vector<Node> children = {});

struct Image {
  std::vector<unsigned char> bytes;
  // Byte offset of every entry's record in `bytes`, by image path ("\a\b").
  std::map<std::string, size_t> records;
  uint32_t rootSector = 0;
  uint32_t rootSize = 0;

  // Fields of the record of `path`.
  void SetSector(const std::string& path, uint32_t sector);
  void SetSize(const std::string& path, uint32_t size);
  void SetNameLength(const std::string& path, uint8_t length);
  // Overwrites name bytes in place (same length).
  void SetName(const std::string& path, const std::string& name);
  uint32_t SectorOf(const std::string& path) const;
  uint32_t SizeOf(const std::string& path) const;
};

// `firstSector` is where the root table goes; 264 is where the builder
// starts, 33 gives compact images.
Image MakeImage(const std::vector<Node>& root, uint32_t firstSector = 33);

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

}  // namespace image::testing
