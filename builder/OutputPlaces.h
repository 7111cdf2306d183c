// SPDX-License-Identifier: MIT
#pragma once
// The files a run writes, and the folder the image goes to, known by file
// identity: a source reaching one of them through a link would pack the
// previous image into the new one, or write a layout over a source file.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "builder/Console.h"

namespace ironloom {

class OutputPlaces {
 public:
  // `message` is the refusal (without newline) printed when the source
  // reaches the folder or file; paths that do not exist are left out.
  void AddFolder(const std::string& path, std::string message);
  void AddFile(const std::string& path, std::string message);

  // False, after printing the refusal and `hostPath` (how the source got
  // there), when `st` is one of the places: any of them for a folder, the
  // files for anything else.
  bool Allows(const struct stat& st, const std::string& hostPath, const Console& console) const;

 private:
  struct Place {
    dev_t device;
    ino_t inode;
    bool folder;
    std::string message;
  };
  void Add(const std::string& path, bool folder, std::string message);

  std::vector<Place> places_;
};

}  // namespace ironloom
