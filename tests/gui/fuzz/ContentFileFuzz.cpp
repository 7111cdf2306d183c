// SPDX-License-Identifier: MIT
// The content-file reader of the game-folder inspection under libFuzzer:
// any bytes as the listing a console sends for a folder, read for the folder
// its seeds name and for a drive root.
#include <unistd.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/core/GameFolder.h"

namespace {

// The reader takes a file, so every input is written to one first.
const QString& ContentFile() {
  static const QString file = [] {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tolvar-content-fuzz-" + std::to_string(::getpid()));
    std::atexit([] { std::filesystem::remove(ContentFile().toStdString()); });
    return QString::fromStdString(path.string());
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(ContentFile().toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const char* folder : {"F:\\Games\\Demo", "F:\\"}) {
    tolvar::GameFolder game;
    const int result = game.FolderSetXbox(ContentFile(), QString::fromLatin1(folder),
                                          QStringLiteral("Demo"), QStringLiteral("4D530004"));
    if (result == tolvar::GameFolder::kXboxOK) {
      // What the layout dump reads of a console listing.
      for (qint32 i = 1; i <= game.ConsoleEntryCount(); ++i) {
        if (game.ConsoleEntryPath(i).isEmpty() || game.ConsoleEntrySize(i) < 0)
          __builtin_trap();
      }
    }
  }
  return 0;
}
