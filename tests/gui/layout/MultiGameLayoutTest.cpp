// SPDX-License-Identifier: MIT
// The multi-game layout builder's session over real folders: the rows, the
// written layout, the unregistered files, cancelling, and the image the real
// builder makes from the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "gui/layout/MultiGameLayout.h"
#include "tests/gui/layout/LayoutTestSupport.h"
#include "tests/support/RunProgram.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// Tests MultiGameSession over a real folder on disk. The folder holds a menu default.xbe at the
// root, sub-folders with their own default.xbe as games, and loose files. CheckMultiGameFolder
// lists the game rows, OpenGameLayout attaches one layout per row, and BuildTo or Build writes a
// header, each game's entries under its folder and an Unregistered Files section for the rest. The
// last test builds an image from the result with the ironloom program and extracts it with unloom
// to compare it with the source folder. Xbe writes a default.xbe carrying the given title into the
// folder.
void Xbe(const fs::path& folder, const std::u16string& title) {
  fs::create_directories(folder);
  fixture::XbeSpec xbe;
  xbe.title = title;
  fixture::WriteXbe(folder / "default.xbe", xbe);
}

class MultiGame : public ::testing::Test {
 protected:
  // The root xbe supplies the disc title, and ALPHA and BETA2 become the two games. extras has no
  // xbe, and .hidden is expected to be skipped by the walk.
  void SetUp() override {
    w.settings->SetOptimizer("Tester");
    Xbe(multi(), u"Menu");
    Xbe(multi() / "ALPHA", u"Alpha");
    Xbe(multi() / "BETA2", u"Beta");
    fixture::WriteFile(multi(), {"ALPHA/media/intro.bik", 1000});
    fixture::WriteFile(multi(), {"BETA2/extra.bin", 3});
    fixture::WriteFile(multi(), {"extras/notes.txt", 7});
    fixture::WriteFile(multi(), {"readme.txt", 5});
    fixture::WriteFile(multi(), {".hidden/skip.txt", 1});
    // The alpha layout names its file in upper case at sector 5000; the built layout matches it to
    // the real media/intro.bik and writes sector 0.
    alpha = w.Write("alpha.lyt", Lines({"D,\\,0,0", "F,\\default.xbe,8192,0", "D,\\media,0,0",
                                        "F,\\MEDIA\\INTRO.BIK,1000,5000"}));
    beta = w.Write("beta.lyt", Lines({"D,\\,0,0", "F,\\default.xbe,8192,0"}));
  }
  fs::path multi() const { return w.dir / "multi"; }
  // Rows are 0-based, and the build is only enabled once every row has a layout.
  bool Choose() {
    return session.CheckMultiGameFolder(QPath(multi())) && session.OpenGameLayout(0, alpha) &&
           session.OpenGameLayout(1, beta);
  }

  LayoutWorld w;
  MultiGameSession session{w.log, w.host, *w.settings, w.host};
  QString alpha, beta;
};

// The header expected from the optimizer set in SetUp; the game lines follow it in the order the
// rows are in.
const char kHeader[] =
    "# OPTIMIZER   : Tester\r\n"
    "# OPT-TYPE    : MULTI\r\n"
    "# OPT-TYPE-EX : Multi-Game Layout\r\n"
    "# CREATED BY  : TolvarGUI v1.2.0\r\n"
    "# DISC TITLE  : Multi-Game Disc\r\n";

TEST_F(MultiGame, RowsAreTheSubFoldersWithADefaultXbe) {
  ASSERT_TRUE(session.CheckMultiGameFolder(QPath(multi())));
  ASSERT_EQ(session.Rows().size(), 2u);
  EXPECT_EQ(session.Rows()[0].title, QStringLiteral("Alpha"));
  EXPECT_EQ(session.Rows()[1].title, QStringLiteral("Beta"));
  EXPECT_EQ(session.DiscTitle(), QStringLiteral("Menu"));
  EXPECT_TRUE(w.Logged(QStringLiteral("2 game folders found")));
  EXPECT_FALSE(session.BuildEnabled());
  ASSERT_TRUE(session.OpenGameLayout(0, alpha));
  EXPECT_FALSE(session.BuildEnabled());
  EXPECT_EQ(session.Rows()[0].facts.files, 2);
  EXPECT_FALSE(session.OpenGameLayout(1, w.Write("bad.lyt", "nonsense\r\n")));
  EXPECT_TRUE(session.Rows()[1].layout.isEmpty());
  ASSERT_TRUE(session.OpenGameLayout(1, beta));
  EXPECT_TRUE(session.BuildEnabled());
  // A target past the end moves the row to the last place.
  session.MoveRow(0, 5);
  EXPECT_EQ(session.Rows()[1].title, QStringLiteral("Alpha"));

  // Refused folders empty the list.
  EXPECT_FALSE(session.CheckMultiGameFolder(QPath(multi() / "extras")));
  EXPECT_TRUE(session.Rows().empty());
  EXPECT_TRUE(w.Logged(QStringLiteral("…\\default.xbe was not found in the game folder.")));
  EXPECT_FALSE(session.CheckMultiGameFolder(QStringLiteral("/")));
  EXPECT_TRUE(w.Logged(ErrorText(10)));
}

TEST_F(MultiGame, WritesHeaderGamesAndUnregisteredFiles) {
  ASSERT_TRUE(Choose());
  const fs::path output = w.dir / "out" / "multi.lyt";
  fs::create_directories(output.parent_path());
  ASSERT_EQ(session.BuildTo(QPath(output)), MultiGameSession::BuildResult::kBuilt);
  EXPECT_EQ(ReadAll(output), std::string(kHeader) +
                                 "# GAME  1     : Alpha\r\n"
                                 "# GAME  2     : Beta\r\n" +
                                 Lines({"#",
                                        "# Alpha BEGINS HERE",
                                        "#",
                                        "D,\\ALPHA,0,0",
                                        "F,\\ALPHA\\default.xbe,8192,0",
                                        "D,\\ALPHA\\media,0,0",
                                        "F,\\ALPHA\\MEDIA\\INTRO.BIK,1000,0",
                                        "#",
                                        "# Beta BEGINS HERE",
                                        "#",
                                        "D,\\BETA2,0,0",
                                        "F,\\BETA2\\default.xbe,8192,0",
                                        "#",
                                        "# Unregistered Files BEGINS HERE",
                                        "#",
                                        "D,\\,0,0",
                                        "F,\\default.xbe,8192,0",
                                        "F,\\readme.txt,5,0",
                                        "F,\\BETA2\\extra.bin,3,0",
                                        "D,\\extras,0,0",
                                        "F,\\extras\\notes.txt,7,0"}));
  // The five are default.xbe, readme.txt, BETA2\extra.bin, the extras folder and notes.txt; the
  // root D line is not counted, and .hidden is absent.
  EXPECT_EQ(session.UnregisteredCount(), 5);
  EXPECT_TRUE(w.Logged(QStringLiteral("5 unregistered files\\folders added")));
  EXPECT_TRUE(w.Logged(QStringLiteral("Done")));
  // The result is a layout the program accepts.
  LayoutWorld reader;
  // A fresh LayoutWorld reads the output, so acceptance does not depend on the session's state.
  EXPECT_TRUE(reader.layout.LoadLayout(QPath(output)));
}

TEST_F(MultiGame, AFiveGibibyteFileKeepsItsFullSizeAndUnstorableNamesAreLeftOut) {
  // 5 << 30 is 5,368,709,120 bytes, which the file line must carry in full.
  fixture::WriteFile(multi(), {"big.bin", 5ull << 30, true});
  fixture::WriteFile(multi(), {"check\u2713.bin", 1});
  ASSERT_TRUE(Choose());
  const fs::path output = w.dir / "multi.lyt";
  ASSERT_EQ(session.BuildTo(QPath(output)), MultiGameSession::BuildResult::kBuilt);
  const std::string text = ReadAll(output);
  EXPECT_NE(text.find("\r\nF,\\big.bin,5368709120,0\r\n"), std::string::npos);
  // The file with the check mark in its name is left out entirely and only logged.
  EXPECT_EQ(text.find("check"), std::string::npos);
  EXPECT_TRUE(w.Logged(QStringLiteral("This name cannot be stored in a layout file.")));
}

TEST_F(MultiGame, TwelveGamesAreNumberedInTwoColumns) {
  // G01 to G12 get the titles "Game B" to "Game M", since u'A' + i runs from B at 1 to M at 12.
  for (int i = 1; i <= 12; ++i) {
    Xbe(multi() / ("G" + std::string(i < 10 ? "0" : "") + std::to_string(i)),
        u"Game " + std::u16string(1, u'A' + i));
  }
  ASSERT_TRUE(session.CheckMultiGameFolder(QPath(multi())));
  ASSERT_EQ(session.Rows().size(), 14u);
  for (int row = 0; row < 14; ++row)
    ASSERT_TRUE(session.OpenGameLayout(row, beta));
  // Rows start as ALPHA, BETA2, G01 to G12; moving row 0 to the end twice leaves G01 to G12 first,
  // so Game B is game 1 and Beta is game 14.
  session.MoveRow(0, 14);  // ALPHA last
  session.MoveRow(0, 14);  // BETA2 last
  const fs::path output = w.dir / "multi.lyt";
  ASSERT_EQ(session.BuildTo(QPath(output)), MultiGameSession::BuildResult::kBuilt);
  const std::string text = ReadAll(output);
  for (const char* line :
       {"# GAME  1     : Game B\r\n", "# GAME  9     : Game J\r\n", "# GAME 10     : Game K\r\n",
        "# GAME 12     : Game M\r\n", "# GAME 14     : Beta\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // Numbers are right-aligned in two columns, and a three-digit number widens the line instead of
  // being cut.
  EXPECT_EQ(MultiGameHeaderLine(123, QStringLiteral("X")), QStringLiteral("# GAME 123     : X"));
}

TEST_F(MultiGame, CancelStopsAfterTheGameOrAtTheNextFolder) {
  ASSERT_TRUE(Choose());
  const fs::path output = w.dir / "multi.lyt";
  // The build calls yield while it works; cancelling on the first call still lets the first game's
  // section finish and stops before the second.
  session.yield = [this] { session.Cancel(); };
  ASSERT_EQ(session.BuildTo(QPath(output)), MultiGameSession::BuildResult::kCancelled);
  std::string text = ReadAll(output);
  EXPECT_NE(text.find("# Alpha BEGINS HERE"), std::string::npos);
  EXPECT_EQ(text.find("# Beta BEGINS HERE"), std::string::npos);
  EXPECT_TRUE(w.Logged(QStringLiteral("Cancelled")));

  // During the walk: after the root, ALPHA and its media folder.
  MultiGameSession again{w.log, w.host, *w.settings, w.host};
  ASSERT_TRUE(again.CheckMultiGameFolder(QPath(multi())));
  ASSERT_TRUE(again.OpenGameLayout(0, alpha) && again.OpenGameLayout(1, beta));
  // Cancelling once three folders have been walked lets the root's loose files reach the output
  // but stops before BETA2's.
  again.yield = [&again] {
    if (again.WalkedFolders() == 3)
      again.Cancel();
  };
  ASSERT_EQ(again.BuildTo(QPath(output)), MultiGameSession::BuildResult::kCancelled);
  text = ReadAll(output);
  EXPECT_NE(text.find("F,\\readme.txt,5,0"), std::string::npos);
  EXPECT_EQ(text.find("BETA2\\extra.bin"), std::string::npos);
}

TEST_F(MultiGame, TheOutputCannotBeAGameLayout) {
  ASSERT_TRUE(Choose());
  // Letter case does not make it another file.
  w.host.files = {QString(alpha).replace(QStringLiteral("alpha.lyt"), QStringLiteral("ALPHA.LYT"))};
  // Build asks for the output path through the save dialog and stops with error 13 shown.
  EXPECT_EQ(session.Build(nullptr), MultiGameSession::BuildResult::kStopped);
  EXPECT_EQ(w.host.shownErrors, (std::vector<int>{13}));
  ASSERT_EQ(w.host.dialogs.size(), 1u);
  EXPECT_EQ(w.host.dialogs[0].title, QStringLiteral("Save Layout File As"));
  EXPECT_EQ(w.host.dialogs[0].defaultExtension, QStringLiteral("lyt"));
  // The file queue is empty now, so the dialog is cancelled; no second error is shown and the
  // session is no longer busy.
  EXPECT_EQ(session.Build(nullptr), MultiGameSession::BuildResult::kStopped);  // cancelled
  EXPECT_FALSE(session.Busy());
  EXPECT_EQ(w.host.shownErrors.size(), 1u);
}

// Every file below root, relative path -> contents.
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> files;
  // Folders map to "<dir>" and files to their bytes, keyed by forward-slash paths, so two trees
  // compare equal only when their names, folders and contents all match.
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).generic_string();
    files[rel] = e.is_directory() ? std::string("<dir>") : ReadAll(e.path());
  }
  return files;
}

TEST_F(MultiGame, TheBuilderMakesAnImageThatExtractsToTheMultiGameFolder) {
  // The SetUp tree is replaced by two generated games with different seeds plus loose files.
  fs::remove_all(multi());
  Xbe(multi(), u"Menu");
  QStringList layouts;
  for (int g = 0; g < 2; ++g) {
    fixture::TreeSpec treeSpec;
    treeSpec.files = 15;
    treeSpec.folders = 4;
    treeSpec.maxSize = 9000;
    treeSpec.seed = 11 + g;
    const fixture::Tree tree = fixture::GenerateTree(treeSpec);
    const fs::path game = multi() / (g == 0 ? "FIRST" : "Second");
    fixture::MakeGameFolder(game, {}, tree);
    layouts << w.Write("game" + std::to_string(g) + ".lyt", fixture::MakeLayoutText(tree));
  }
  // The loose files are not in either game's layout, so they reach the image only through the
  // Unregistered Files section.
  fixture::WriteFile(multi(), {"Second/left out.bin", 300});
  fixture::WriteFile(multi(), {"tools/menu.dat", 2000});
  ASSERT_TRUE(session.CheckMultiGameFolder(QPath(multi())));
  ASSERT_EQ(session.Rows().size(), 2u);
  ASSERT_TRUE(session.OpenGameLayout(0, layouts[0]) && session.OpenGameLayout(1, layouts[1]));
  const fs::path output = w.dir / "multi.lyt";
  ASSERT_EQ(session.BuildTo(QPath(output)), MultiGameSession::BuildResult::kBuilt);

  const fs::path image = w.dir / "multi.iso";
  RunResult r = RunProgram("ironloom", {"-order", output.string(), "-newlayoutformat",
                                        multi().string(), image.string()});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const fs::path extracted = w.dir / "extracted";
  r = RunProgram("unloom", {image.string(), "-o", extracted.string()});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The extracted image must match the multi-game folder file for file and folder for folder.
  EXPECT_EQ(Contents(extracted), Contents(multi()));
}

}  // namespace
}  // namespace tolvar::testing
