// SPDX-License-Identifier: MIT
// Times the layout editor window on a generated layout of 100,000 entries,
// offscreen: opening it in each mode (the layout file read, the window shown
// and painted), scrolling
// the upper list from top to bottom page by page (the slowest page is the
// figure that shows a stall), moving 10,000 selected rows first, and saving.
// Prints the median, fastest and slowest of each.
#include <QApplication>
#include <QScrollBar>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/lib/BenchRun.h"
#include "bench/lib/QuietHost.h"
#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/ProgressHost.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/editor/EditorListView.h"
#include "gui/editor/LayoutEditor.h"
#include "gui/layout/GameFolderAdapter.h"
#include "gui/layout/LayoutFile.h"
#include "tools/fixture/GameFolderFixture.h"

namespace fs = std::filesystem;
using namespace tolvar;

namespace {

using bench::Q;
using bench::QuietHost;
using bench::Seconds;

const char kUsage[] =
    "usage: editor_bench WORKDIR [--entries N] [--rounds R]\n"
    "  WORKDIR keeps the generated layout between runs.\n";

// One folder per 20 entries, and files make up the rest less two: 100,000 entries gives 5,000
// folders and 94,998 files. The fixed seed yields the same tree on every run.
void MakeLayout(const fs::path& layout, uint32_t entries) {
  fixture::TreeSpec treeSpec;
  treeSpec.folders = entries / 20;
  treeSpec.files = entries - treeSpec.folders - 2;
  treeSpec.maxSize = 256;
  treeSpec.seed = 11;
  std::ofstream(layout, std::ios::binary)
      << fixture::MakeLayoutText(fixture::GenerateTree(treeSpec));
}

// A second pass handles events queued while the first pass ran, so work triggered by showing or
// changing the window is included in the time.
void Settle() {
  QApplication::processEvents();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  // The platform is chosen when QApplication is built, so the variable must be set before it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto args = bench::ReadBenchArguments(argc, argv, kUsage, 7);
  if (!args)
    return 2;
  const fs::path work = args->work;
  const uint32_t entries = args->entries;
  const int rounds = args->rounds;
  // Saving rewrites the layout, so every opening starts from this copy.
  const fs::path pristine = work / "Bench.original.lyt";
  const fs::path layoutFile = work / "Bench.lyt";
  // The layout is generated only when the directory lacks it, so a different --entries takes
  // effect only in a fresh WORKDIR.
  if (!fs::exists(pristine))
    MakeLayout(pristine, entries);
  bench::WriteConfiguration(work / "TolvarGUI.xml", "<whensavinglayout askforfilename=\"0\"/>",
                            "<frmeditor/>");

  Settings settings(Q(work / "TolvarGUI.xml"), Q(work), Q(work));
  if (!settings.ConfigurationLoaded()) {
    std::fputs("cannot read the settings\n", stderr);
    return 1;
  }
  QuietHost host;
  LogModel log;
  GameFolder gameFolder;
  const GameFolderAdapter folderView(gameFolder);
  ProgramContext program;
  program.settings = &settings;
  program.log = &log;
  program.ui = &host;
  program.shell = &host;

  // One opening time per mode, 1 to 4; scrolling, moving and saving are measured only in mode 1.
  std::vector<double> open[4], scrollWorst, moveFirst, save;
  for (int round = 0; round < rounds; ++round) {
    // Every mode opens once per round, so a change of load falls on all four.
    for (int mode = 1; mode <= 4; ++mode) {
      // The mode 1 save rewrote the layout, so it is restored before each opening.
      fs::copy_file(pristine, layoutFile, fs::copy_options::overwrite_existing);
      // The opening time covers reading the file, building the editor, showing it and two event
      // passes.
      const auto start = std::chrono::steady_clock::now();
      LayoutFile layout(log, host);
      if (!layout.LoadLayout(Q(layoutFile))) {
        std::fputs("the layout does not load\n", stderr);
        return 1;
      }
      layout.SetFilenameOriginal(layout.Filename());
      const LayoutContext ctx{layout, folderView, settings, host, host, log};
      // Row numbers start at 1: three entries give {1, 2, 3}. They are passed to the two script
      // editor modes.
      std::vector<qint32> all(static_cast<size_t>(layout.TotalCount()));
      for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<qint32>(i) + 1;
      auto* editor = new LayoutEditor(program, ctx, {});
      // Mode 1 is the layout editor and mode 4 the viewer; modes 2 and 3 go to the script editor
      // with the mode number, reported below as MOVE FIRST and REMOVE.
      if (mode == 1)
        editor->LoadLayoutEditor(QString());
      else if (mode == 4)
        editor->LoadLayoutViewer();
      else
        editor->LoadScriptEditor(all, QString(), mode, QString());
      editor->show();
      Settle();
      open[mode - 1].push_back(Seconds(start));
      if (round == 0 && mode == 1)
        std::printf("%d entries, %d folders, %d files\n", layout.TotalCount(),
                    layout.FolderCount(), layout.FileCount());

      if (mode == 1) {
        // Scrolling page by page to the bottom: the slowest page.
        EditorListView& list = editor->UpperList();
        QScrollBar* bar = list.verticalScrollBar();
        double worst = 0;
        // Each step adds maximum/200 + 1: a maximum of 99,000 steps by 496 and reaches the bottom
        // within 200 pages. The +1 keeps the step above zero when the maximum is under 200.
        // repaint paints at once, so the painting falls inside the page's time.
        for (int page = 0; page < 200 && bar->value() < bar->maximum(); ++page) {
          const auto step = std::chrono::steady_clock::now();
          bar->setValue(bar->value() + bar->maximum() / 200 + 1);
          list.viewport()->repaint();
          worst = std::max(worst, Seconds(step));
        }
        scrollWorst.push_back(worst);

        std::vector<int> rows;
        // Rows 5, 14, 23 and so on, 9 apart; the last is 89,996.
        for (int r = 0; r < 10000; ++r)
          rows.push_back(5 + r * 9);
        auto moveStart = std::chrono::steady_clock::now();
        editor->Session().MoveFirst(rows);
        Settle();
        moveFirst.push_back(Seconds(moveStart));

        const auto saveStart = std::chrono::steady_clock::now();
        // The save follows the move, so the written file holds the moved rows; a failed save ends
        // the run with status 1.
        if (!editor->Session().Save()) {
          std::fputs("save failed\n", stderr);
          return 1;
        }
        save.push_back(Seconds(saveStart));
      }
      editor->Session().Closed();
      delete editor;
      // Events left by the closed window are handled before the next mode's clock starts.
      Settle();
    }
  }
  // The editor must be filled with 100,000 entries in under 2 s.
  bench::Report("editor", "open LAYOUT EDITOR", open[0], 2.0);
  bench::Report("open MOVE FIRST (all rows)", open[1]);
  bench::Report("open REMOVE (all rows)", open[2]);
  bench::Report("open viewer", open[3]);
  bench::Report("scroll, slowest page", scrollWorst);
  bench::Report("move 10,000 rows first", moveFirst);
  bench::Report("save", save);
  return 0;
}
