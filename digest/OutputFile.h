// SPDX-License-Identifier: MIT
#pragma once
// The digest file being written: a new file beside the path, renamed over it
// when closed, so it holds exactly the records written whatever ends the run,
// and an older file there (or a hard link to one) is replaced, never written
// through.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/ReplacingFile.h"

namespace tolvar::digest {

class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& path);
  ~OutputFile();  // closes, putting the file in place
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return open_; }
  bool Append(std::string_view bytes);
  // False when the cut or the close failed, so the file may not hold exactly
  // the records written.
  bool Close();

 private:
  ReplacingFile file_;
  bool open_ = false;
};

}  // namespace tolvar::digest
