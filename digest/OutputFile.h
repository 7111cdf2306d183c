#pragma once
// The digest file being written. It is opened without truncation and cut to
// the bytes written when it is closed, so an older, longer digest file never
// leaves stale records behind, whatever ends the run.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tolvar::digest {

class OutputFile {
 public:
  explicit OutputFile(const std::filesystem::path& path);
  ~OutputFile();  // closes, cutting at the written length
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  bool Append(std::string_view bytes);
  // False when the cut or the close failed, so the file may not hold exactly
  // the records written.
  bool Close();

 private:
  int fd_ = -1;
  std::uint64_t written_ = 0;
};

}  // namespace tolvar::digest
