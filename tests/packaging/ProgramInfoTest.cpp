// SPDX-License-Identifier: MIT
// --help and --version of the three programs: text on standard output,
// status 0, and nothing else done (no image, no window, no instance lock);
// and the licence the About box names.
#include <gtest/gtest.h>

#include <QLabel>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/SingleInstance.h"
#include "gui/mainwindow/AboutBox.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tolvar/Version.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

struct InfoCase {
  std::string program;
  std::vector<std::string> args;
  std::string outStart;  // what standard output begins with
  std::string outHolds;  // and holds somewhere
};

std::vector<InfoCase> Cases() {
  const std::string ironloomUsage = "\nIronloom v2.01 beta\n\nUSAGE: ironloom [Options]";
  const std::string unloomUsage = "unloom [Options] [Image File] [-o OutputPath]\n";
  const std::string guiUsage = "Usage: TolvarGUI [--game-folder <Folder>] [Layout File]\n";
  return {
      {"ironloom", {"--help"}, ironloomUsage, "--version"},
      {"ironloom", {"--HELP"}, ironloomUsage, "--version"},
      {"ironloom", {"-pad", "--help", "game", "game.iso"}, ironloomUsage, "--help"},
      {"ironloom", {"--version"}, VersionLine("ironloom"), ""},
      {"ironloom", {"game", "game.iso", "--version"}, VersionLine("ironloom"), ""},
      {"unloom", {"--help"}, unloomUsage, "--version"},
      {"unloom", {"-quiet", "--help", "game.iso"}, unloomUsage, "--help"},
      {"unloom", {"--version"}, VersionLine("unloom"), ""},
      {"unloom", {"--version", "-o", "out"}, VersionLine("unloom"), ""},
      {"TolvarGUI", {"--help"}, guiUsage, "--version"},
      {"TolvarGUI", {"--version"}, VersionLine("TolvarGUI"), ""},
  };
}

std::string Shown(const InfoCase& c) {
  std::string s = c.program;
  for (const auto& a : c.args)
    s += " " + a;
  return s;
}

// Run in an empty folder, with an empty runtime folder of their own, so
// anything a program writes or locks shows.
class ProgramInfo : public ::testing::Test {
 protected:
  ProgramInfo() : runtime_("XDG_RUNTIME_DIR", QPath(runtimeDir_.path())) {
    fs::create_directories(work_.path() / "out");
  }

  RunResult Run(const InfoCase& c) {
    std::vector<std::string> args = c.args;
    for (auto& a : args)
      if (a == "game" || a == "game.iso" || a == "out")
        a = (work_.path() / a).string();
    // A program that opened its window would run on; the alarm ends it.
    return RunProgramWithin(120, c.program, args);
  }

  void ExpectInfoOnly(const InfoCase& c, const RunResult& r) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
    EXPECT_NE(r.out.find(c.outHolds), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(work_.path() / "game.iso"));
    EXPECT_TRUE(fs::is_empty(work_.path() / "out"));
  }

  TempDir work_;
  TempDir runtimeDir_;
  ScopedEnvironment runtime_;
};

TEST_F(ProgramInfo, PrintsAndEndsWithoutDoingAnythingElse) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(Shown(c));
    const RunResult r = Run(c);
    ExpectInfoOnly(c, r);
    EXPECT_TRUE(fs::is_empty(runtimeDir_.path())) << "a lock or socket was made";
  }
}

// With another instance holding the lock, the desktop program still answers
// instead of handing "--help" over as a layout.
TEST_F(ProgramInfo, DesktopProgramAnswersWhileAnotherInstanceRuns) {
  SingleInstanceLock other(QPath(runtimeDir_.path()));
  ASSERT_TRUE(other.TryLock());
  for (const auto& c : Cases()) {
    if (c.program != "TolvarGUI")
      continue;
    SCOPED_TRACE(Shown(c));
    ExpectInfoOnly(c, Run(c));
  }
}

TEST(AboutBox, NamesTheLicence) {
  AboutBox about(nullptr);
  QStringList texts;
  for (const QLabel* label : about.findChildren<QLabel*>())
    texts << label->text();
  const QString shown = texts.join(QLatin1Char('\n'));
  EXPECT_TRUE(shown.contains(QLatin1String("Released under the MIT licence.")))
      << shown.toStdString();
}

}  // namespace
}  // namespace tolvar::testing
