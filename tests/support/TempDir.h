// SPDX-License-Identifier: MIT
#pragma once
// A fresh folder per test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tolvar::testing {

// Creates a uniquely named folder under the system temp folder and deletes it with everything
// inside when destroyed. Copying is deleted so that only one object ever removes the folder.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable buffer; a
    // non-const std::string's data() provides one.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tolvar-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr)
      throw std::system_error(errno, std::generic_category());
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // Uses the error_code overload so that a failed removal cannot throw from the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  // Creates any missing parent folders first, so writing "a/b/c.txt" also creates a and a/b.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tolvar::testing
