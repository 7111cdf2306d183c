// SPDX-License-Identifier: MIT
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
  // The same for the file `name` inside the open folder `dirFd`, which must
  // stay open until the file is committed or dropped. A folder at `name` is
  // only found when committing.
  bool OpenAt(int dirFd, const std::string& name);
  int fd() const { return fd_; }
  // Relative to the folder for a file opened with OpenAt.
  const std::string& temporaryPath() const { return temporary_; }

  // Writes all of `data` at the file's position; false with errno set.
  bool Write(const char* data, size_t size);

  // Closes and renames over the final path; false with errno set, and the
  // temporary file is gone.
  bool Commit();
  // Closes and renames only when nothing has the final name. False with errno
  // EEXIST when something does: the file is then kept for Commit, or dropped
  // with this object. Any other failure drops it.
  bool CommitIfFree();

 private:
  bool Create();
  bool Rename(bool onlyIfFree);
  void Drop();  // closes and removes the temporary file; errno is kept

  int dirFd_ = -1;  // AT_FDCWD for a path
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  bool pending_ = false;  // the temporary file exists
};

// Writes `bytes` as the whole new content of `path` through a
// ReplacingFile; false with errno set.
bool ReplaceFileContent(const std::string& path, const std::string& bytes);

}  // namespace tolvar
