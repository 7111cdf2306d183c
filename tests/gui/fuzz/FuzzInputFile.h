// SPDX-License-Identifier: MIT
#pragma once
// The readers under fuzzing take files: every input is written to one first,
// named with this process's id and removed at exit.
#include <unistd.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tolvar::fuzz {

// The file `name` (such as "layout.lyt") in a folder of this process.
inline QString InputFile(const char* name) {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tolvar-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] { std::filesystem::remove_all(folder); });
    return path;
  }();
  return QString::fromStdString((folder / name).string());
}

inline void WriteInput(const QString& file, const uint8_t* data, size_t size) {
  std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace tolvar::fuzz
