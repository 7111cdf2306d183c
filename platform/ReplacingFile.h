#pragma once
// A file written under a temporary name beside its final path and renamed
// over that path once complete. An existing file there, or a hard link to
// one, is replaced and never written through; a write that fails leaves the
// old file as it was.
#include <string>

namespace tolvar {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // drops the temporary file unless committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file exclusively; false with errno set on failure,
  // also when `path` is a folder.
  bool Open(const std::string& path);
  int fd() const { return fd_; }
  const std::string& temporaryPath() const { return temporary_; }

  // Writes all of `data` at the file's position; false with errno set.
  bool Write(const char* data, size_t size);

  // Closes and renames over the final path; false with errno set.
  bool Commit();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

// Writes `bytes` as the whole new content of `path` through a
// ReplacingFile; false with errno set.
bool ReplaceFileContent(const std::string& path, const std::string& bytes);

}  // namespace tolvar
