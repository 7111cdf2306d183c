// SPDX-License-Identifier: MIT
// Times the multi-game layout build on a generated multi-game folder: two
// games of N/2 entries each with their layouts, and N/10 files no layout
// lists (the unregistered walk). Events are let through at every folder, as
// in the window. Prints the median, fastest and slowest.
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
#include "gui/core/LogModel.h"
#include "gui/core/ProgressHost.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/layout/MultiGameLayout.h"
#include "tools/fixture/GameFolderFixture.h"

namespace fs = std::filesystem;
using namespace tolvar;

namespace {

using bench::Q;
using bench::QuietHost;
using bench::Seconds;

// Printed by ReadBenchArguments when WORKDIR is missing or starts with '-', or when an option
// other than --entries or --rounds appears.
const char kUsage[] =
    "usage: multigame_bench WORKDIR [--entries N] [--rounds R]\n"
    "  WORKDIR keeps the generated multi-game folder and layouts between runs.\n";

// The fixture is built once per WORKDIR; the "done" marker is written last, so an interrupted run
// writes everything again, while a finished one is reused whatever --entries now says.
void MakeFixture(const fs::path& work, uint32_t entries) {
  const fs::path multi = work / "multi";
  if (fs::exists(work / "done"))
    return;
  std::fprintf(stderr, "writing a multi-game folder of about %u entries to %s ...\n", entries,
               multi.string().c_str());
  fixture::WriteXbe(multi / "default.xbe", {});
  for (int g = 0; g < 2; ++g) {
    fixture::TreeSpec treeSpec;
    // For N = 100000 each game gets 2500 folders and 47500 files, so the pair holds N = 100000
    // entries in all.
    treeSpec.folders = entries / 40;
    treeSpec.files = entries / 2 - treeSpec.folders;
    treeSpec.maxSize = 64;
    // Each game has its own fixed seed, so the two trees differ from each other but are the same
    // on every run.
    treeSpec.seed = 21 + g;
    const fixture::Tree tree = fixture::GenerateTree(treeSpec);
    fixture::MakeGameFolder(multi / ("GAME" + std::to_string(g)), {}, tree);
    // Each game's layout is written in WORKDIR beside the multi folder, not inside it.
    std::ofstream(work / ("game" + std::to_string(g) + ".lyt"), std::ios::binary)
        << fixture::MakeLayoutText(tree);
  }
  // N/10 files (10000 for N = 100000) go under EXTRAS, which neither layout lists, so the build
  // must walk them as unregistered files.
  fixture::TreeSpec extra;
  extra.folders = entries / 200 + 1;
  extra.files = entries / 10;
  extra.maxSize = 64;
  extra.seed = 5;
  // Only the generated tree's files are written, each below EXTRAS.
  for (const fixture::FileSpec& f : fixture::GenerateTree(extra).files)
    fixture::WriteFile(multi / "EXTRAS", f);
  std::ofstream(work / "done") << "1";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto args = bench::ReadBenchArguments(argc, argv, kUsage, 5);
  if (!args)
    return 2;
  const fs::path work = args->work;
  const uint32_t entries = args->entries;
  const int rounds = args->rounds;
  MakeFixture(work, entries);
  // The configuration is rewritten with nothing set on every run, so settings left by an earlier
  // run do not carry over.
  bench::WriteConfiguration(work / "TolvarGUI.xml");
  Settings settings(Q(work / "TolvarGUI.xml"), Q(work), Q(work));
  QuietHost host;
  std::vector<double> times;
  qint64 unregistered = 0, folders = 0;
  // Each round has a fresh log and session; the folder check and the two layout opens stay outside
  // the clock, and only BuildTo is timed.
  for (int round = 0; round < rounds; ++round) {
    LogModel log;
    MultiGameSession session(log, host, settings, host);
    if (!session.CheckMultiGameFolder(Q(work / "multi")) ||
        !session.OpenGameLayout(0, Q(work / "game0.lyt")) ||
        !session.OpenGameLayout(1, Q(work / "game1.lyt"))) {
      std::fputs("cannot set up the multi-game folder\n", stderr);
      return 1;
    }
    // Set before the clock starts, so time spent handling events during the build is part of each
    // round's time.
    session.yield = [] { QCoreApplication::processEvents(); };
    const auto start = std::chrono::steady_clock::now();
    // Any result other than kBuilt ends the run with status 1, and no times are printed.
    if (session.BuildTo(Q(work / "multi.lyt")) != MultiGameSession::BuildResult::kBuilt) {
      std::fputs("the build failed\n", stderr);
      return 1;
    }
    times.push_back(Seconds(start));
    // These counts are kept from the last round only.
    unregistered = session.UnregisteredCount();
    folders = session.WalkedFolders();
  }
  // Sorted so that index size/2 is the median: with 5 rounds it is index 2, and with an even count
  // it is the upper of the two middle values.
  std::sort(times.begin(), times.end());
  std::printf(
      "multi-game build (%u entries, %lld unregistered, %lld folders walked): median %.3f s"
      "   fastest %.3f s   slowest %.3f s   (%d rounds)\n",
      entries, static_cast<long long>(unregistered), static_cast<long long>(folders),
      times[times.size() / 2], times.front(), times.back(), rounds);
  return 0;
}
