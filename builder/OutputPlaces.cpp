// SPDX-License-Identifier: MIT
#include "builder/OutputPlaces.h"

#include <cstdio>

namespace ironloom {

// Adds a folder place, which Allows matches only against a directory's identity.
void OutputPlaces::AddFolder(const std::string& path, std::string message) {
  Add(path, true, std::move(message));
}

void OutputPlaces::AddFile(const std::string& path, std::string message) {
  Add(path, false, std::move(message));
}

// A path stat cannot reach, or whose kind differs from the one asked for, is dropped, so an output
// that does not exist yet is never matched.
void OutputPlaces::Add(const std::string& path, bool folder, std::string message) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) == folder)
    places_.push_back({st.st_dev, st.st_ino, folder, std::move(message)});
}

bool OutputPlaces::Allows(const struct stat& st, const std::string& hostPath,
                          const Console& console) const {
  for (const Place& p : places_) {
    // The device, inode and folder flag must all match, so a folder place catches only directories
    // and a file place catches anything else.
    if (p.device == st.st_dev && p.inode == st.st_ino && p.folder == S_ISDIR(st.st_mode)) {
      std::fprintf(console.out, "%s (through %s)\n", p.message.c_str(), hostPath.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace ironloom
