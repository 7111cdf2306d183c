// SPDX-License-Identifier: MIT
// TolvarGUI: everything but the entry point lives in the desktop libraries.
#include <cstdio>
#include <cstring>

#include "gui/app/TolvarApplication.h"
#include "tolvar/Version.h"

namespace {

const char kHelp[] =
    "Usage: TolvarGUI [--game-folder <Folder>] [Layout File]\n"
    "\n"
    "Opens the desktop program, with the layout file when one is given. Only one\n"
    "instance runs: a layout given to a later start is opened by the running one.\n"
    "\n"
    "--game-folder <Folder>\n"
    "           Chooses the game folder of the Make ISO panel at start.\n"
    "--help     Displays this text.\n"
    "--version  Displays the version of TolvarGUI.\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so neither a display, a window nor the
  // instance lock is touched; a running instance is not asked either.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(tolvar::VersionLine("TolvarGUI").c_str(), stdout);
      return 0;
    }
  }
  return tolvar::RunTolvarGUI(argc, argv);
}
