// SPDX-License-Identifier: MIT
// The Xbox explorer listing a folder of 10,000 files from the console
// emulator over loopback, offscreen: the time from selecting the folder to
// the filled list, and the longest pause of the event loop meanwhile.
//
//   explorer_bench [ENTRIES]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gui/core/LogModel.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/explorer/ExplorerSession.h"
#include "gui/explorer/XboxExplorer.h"
#include "gui/remote/ConnectionProfile.h"
#include "tests/gui/remote/ConsoleEmulator.h"
#include "tests/gui/support/GuiTestSupport.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
  namespace fs = std::filesystem;
  tolvar::testing::ProgramFixture program;
  program.Start();
  const fs::path drives = program.dir / "drives";
  for (const char* letter : {"C", "D", "E", "F", "G", "X", "Y", "Z"})
    fs::create_directories(drives / letter);
  const fs::path big = drives / "F" / "Big";
  fs::create_directories(big);
  for (int i = 0; i < entries; ++i)
    std::ofstream(big / ("file" + std::to_string(i) + ".bin")) << i;
  tolvar::testing::ConsoleEmulator console(drives);
  if (!console.Running()) {
    std::fprintf(stderr, "emulator: %s\n", qPrintable(console.Failure()));
    return 1;
  }
  tolvar::ConnectionProfile profile(nullptr, {QStringLiteral("xbox"), QStringLiteral("xbox")});
  profile.SetConnection(QStringLiteral("Bench"));
  profile.SetIPAddress(QStringLiteral("127.0.0.1"));
  profile.SetPort(console.FtpPort());
  profile.SetPassiveMode(true);

  for (int run = 0; run < 3; ++run) {
    tolvar::XboxExplorer window(program.Context(), profile);
    window.SetBrowseMode(true, 0x110);
    window.Connect();
    window.show();
    (void)QTest::qWaitFor([&] { return window.NodeOf(QStringLiteral("/F:")) && !window.Loading(); },
                          20000);
    // A timer every 10 ms: the longest gap between its ticks is how long
    // the window did not answer.
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    QElapsedTimer clock;
    clock.start();
    gap.start();
    tick.start(10);
    window.SelectKey(QStringLiteral("/F:"));
    (void)QTest::qWaitFor([&] { return !window.Loading(); }, 20000);
    // The listing runs inside the selection, the event loop turning.
    const qint64 started = clock.elapsed();
    window.SelectKey(QStringLiteral("/F:/Big"));
    (void)QTest::qWaitFor([&] { return window.List().topLevelItemCount() >= entries; }, 20000);
    const qint64 listed = clock.elapsed() - started;
    tick.stop();
    std::printf("run %d: %d entries listed in %lld ms; longest event-loop pause %lld ms\n", run,
                window.List().topLevelItemCount(), static_cast<long long>(listed),
                static_cast<long long>(longest));
    window.close();
  }
  return 0;
}
