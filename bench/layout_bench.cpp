// SPDX-License-Identifier: MIT
// Times the desktop program's layout work on a generated layout of 100,000
// entries and the matching game folder: opening it (load, check, log and
// panel summary), verifying the layout against the folder and the folder
// against the layout. Prints the median, fastest and slowest of each.
#include <QCoreApplication>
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
#include "gui/core/ProgressHost.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderAdapter.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/layout/LayoutVerifier.h"
#include "tools/fixture/GameFolderFixture.h"

namespace fs = std::filesystem;
using namespace tolvar;

namespace {

using bench::Q;
using bench::QuietHost;
using bench::Seconds;

const char kUsage[] =
    "usage: layout_bench WORKDIR [--entries N] [--rounds R]\n"
    "  WORKDIR keeps the generated game folder and layout between runs.\n";

// Panel states are dropped, so opening is timed without any panel drawing.
class NoPanel : public LayoutPanelView {
 public:
  void ShowLayoutPanel(const LayoutPanelState&) override {}
};

// The folder and its layout: the root, default.xbe, the folders and files.
void MakeFixture(const fs::path& work, uint32_t entries) {
  const fs::path game = work / "game";
  const fs::path layout = work / "Bench.lyt";
  // An existing layout means the fixture is complete. The layout is written under a temporary name
  // and renamed last, so an interrupted run leaves no Bench.lyt and the next run generates
  // everything again.
  if (fs::exists(layout))
    return;
  std::fprintf(stderr, "writing a game folder of %u entries to %s ...\n", entries,
               game.string().c_str());
  // One folder per 20 entries, files for the rest less two, with a fixed seed, so every run builds
  // the same tree.
  fixture::TreeSpec treeSpec;
  treeSpec.folders = entries / 20;
  treeSpec.files = entries - treeSpec.folders - 2;
  treeSpec.maxSize = 256;
  treeSpec.seed = 11;
  const fixture::Tree tree = fixture::GenerateTree(treeSpec);
  fixture::MakeGameFolder(game, {}, tree);
  std::ofstream(work / "Bench.tmp", std::ios::binary) << fixture::MakeLayoutText(tree);
  fs::rename(work / "Bench.tmp", layout);
}

struct Timings {
  std::vector<double> open, verifyLayout, verifyFolder;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto args = bench::ReadBenchArguments(argc, argv, kUsage, 11);
  if (!args)
    return 2;
  const fs::path work = args->work;
  const uint32_t entries = args->entries;
  const int rounds = args->rounds;
  MakeFixture(work, entries);
  bench::WriteConfiguration(work / "TolvarGUI.xml");

  Settings settings(Q(work / "TolvarGUI.xml"), Q(work), Q(work));
  GameFolder gameFolder;
  // Status 1 when either the configuration or the game folder cannot be set.
  if (!settings.ConfigurationLoaded() || !gameFolder.FolderSet(Q(work / "game"))) {
    std::fputs("cannot set up the settings or the game folder\n", stderr);
    return 1;
  }
  const GameFolderAdapter folderView(gameFolder);
  QuietHost host;
  NoPanel panel;
  NoEditor editor;
  Timings t;
  // A new log, layout and controller each round, so no state carries from one round to the next,
  // and the log printed on failure holds only that round.
  for (int round = 0; round < rounds; ++round) {
    LogModel log;
    LayoutFile layout(log, host);
    const LayoutContext ctx{layout, folderView, settings, host, host, log};
    LayoutPanelController controller(ctx, panel, editor);

    auto start = std::chrono::steady_clock::now();
    const bool opened = controller.CheckMLayoutFile(Q(work / "Bench.lyt"), QString(), true);
    t.open.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    // Both checks work on the layout opened just above, so the opening must come first.
    const bool layoutOk = VerifyLayout(ctx, editor, false);
    t.verifyLayout.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    const bool folderOk = VerifyGameFolder(ctx);
    t.verifyFolder.push_back(Seconds(start));
    // The three timings are recorded before success is checked. On failure, up to the first 2,000
    // characters of the log are printed and the run ends with status 1.
    if (!opened || !layoutOk || !folderOk) {
      std::fprintf(stderr, "round %d failed: opened %d, layout %d, folder %d\n%s\n", round, opened,
                   layoutOk, folderOk, log.AllText().left(2000).toStdString().c_str());
      return 1;
    }
    // The counts come from the first round only.
    if (round == 0)
      std::printf("%d entries, %d folders, %d files\n", layout.TotalCount(), layout.FolderCount(),
                  layout.FileCount());
  }
  // Opened, checked and shown in under 1.5 s.
  bench::Report("layout", "open (load+check+log)", t.open, 1.5);
  bench::Report("verify layout file", t.verifyLayout);
  bench::Report("verify game folder", t.verifyFolder);
  return 0;
}
