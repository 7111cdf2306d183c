// SPDX-License-Identifier: MIT
// Opening a layout in the desktop program under libFuzzer: any bytes as a
// ".lyt" file through the check, header and entry passes into the log, as
// the main window opens one. Whatever the file holds, no log row shows more
// than a list can lay out, and a layout with a line longer than any entry
// can be is never accepted.
#include <QString>

#include <string_view>

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/ProgressHost.h"
#include "gui/layout/LayoutFile.h"
#include "layoutfile/LayoutReader.h"
#include "layoutfile/Lines.h"
#include "tests/gui/fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString file = tolvar::fuzz::InputFile("Fuzz Game.lyt");
  tolvar::fuzz::WriteInput(file, data, size);
  tolvar::LogModel log;
  tolvar::ProgressHost host;
  tolvar::LayoutFile layout(log, host);
  const bool loaded = layout.LoadLayout(file);
  for (int row = 0; row < log.rowCount(); ++row) {
    const QModelIndex index = log.index(row);
    if (index.data(Qt::DisplayRole).toString().size() > tolvar::kMaxShownCharacters ||
        index.data(Qt::ToolTipRole).toString().size() > tolvar::kMaxShownCharacters)
      __builtin_trap();
  }
  if (loaded) {
    layoutfile::LineCursor lines(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::string_view line; lines.Next(line);) {
      if (line.size() > layoutfile::kMaxEntryLineBytes)
        __builtin_trap();
    }
  }
  return 0;
}
