// SPDX-License-Identifier: MIT
// Every window follows the work in hand through the workspace's signals, so
// each change must announce itself exactly once, under its own signal, with
// the new value already readable; and a choice set again unchanged must stay
// quiet, or every listener would redo its work.
#include <QSignalSpy>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/ProgressHost.h"
#include "gui/core/Settings.h"
#include "gui/layout/LayoutFile.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tests/gui/support/QtPrinting.h"
#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::QPath;

// Joins the name that cases list in emitted, a pointer to a parameterless Workspace signal, and a
// reader of the value that signal announces.
struct Signal {
  const char* name;
  void (Workspace::*signal)();
  // What a listener reads when the signal arrives.
  std::function<QString(Workspace&)> value;
};

// Built once; its order fixes the index i that pairs each signal with its spy and its heard list.
// The connection reader returns an empty string, so its value check always passes.
const std::vector<Signal>& Signals() {
  static const std::vector<Signal> all{
      {"gameFolderChanged", &Workspace::gameFolderChanged,
       [](Workspace& w) { return w.Game().Folder(); }},
      {"layoutChanged", &Workspace::layoutChanged, [](Workspace& w) { return w.LayoutPath(); }},
      {"imagePathChanged", &Workspace::imagePathChanged,
       [](Workspace& w) { return w.ImagePath(); }},
      {"extractImagePathChanged", &Workspace::extractImagePathChanged,
       [](Workspace& w) { return w.ExtractImagePath(); }},
      {"padChanged", &Workspace::padChanged, [](Workspace& w) { return QString::number(w.Pad()); }},
      {"edgeBufferChanged", &Workspace::edgeBufferChanged,
       [](Workspace& w) { return QString::number(w.EdgeBuffer()) + w.EdgeBufferSize(); }},
      {"activeConnectionChanged", &Workspace::activeConnectionChanged,
       [](Workspace&) { return QString(); }},
  };
  return all;
}

// A workspace over a copy of the shipped configuration, with a game folder
// and a layout on disk to choose.
class World {
 public:
  // The shipped configuration is copied into a temporary install folder, so any writes the
  // settings make stay out of the source tree.
  World() {
    const fs::path config = dir.path() / "install/TolvarGUI.xml";
    fs::create_directories(config.parent_path());
    fs::copy_file(fs::path(TOLVAR_SOURCE_DIR) / "gui/core/TolvarGUI.xml", config);
    settings =
        std::make_unique<Settings>(QPath(config), QPath(config.parent_path()), QPath(dir.path()));
    work = std::make_unique<Workspace>(log, progress, *settings);
    fs::create_directories(dir.path() / "Game");
    // A folder holding a default.xbe file; the first case expects SetGameFolder to accept it.
    std::ofstream(dir.path() / "Game/default.xbe") << "XBEH";
    // Text that is not a layout, so LoadLayout refuses it; the refused-load case still expects
    // layoutChanged.
    std::ofstream(dir.path() / "Game.lyt") << "not a layout\r\n";
  }

  QString Game() const { return QPath(dir.path() / "Game"); }
  QString Layout() const { return QPath(dir.path() / "Game.lyt"); }

  testing::TempDir dir;
  LogModel log;
  ProgressHost progress;
  std::unique_ptr<Settings> settings;
  std::unique_ptr<Workspace> work;
  // Paths queued here answer the folder picker; with none queued the picker counts as cancelled.
  testing::ScriptedUserInterface ui;
};

struct Case {
  const char* what;
  std::function<void(World&)> before;  // not watched
  std::function<void(World&)> change;
  std::vector<const char*> emitted;  // each once; every other signal not at all
};

void Nothing(World&) {}

TEST(WorkspaceSignals, EachChangeAnnouncesItselfOnceUnderItsOwnSignal) {
  const Case cases[] = {
      {"a game folder on this computer",
       Nothing,
       [](World& w) { EXPECT_TRUE(w.work->SetGameFolder(w.Game())); },
       {"gameFolderChanged"}},
      {"a game folder that is no folder",
       Nothing,
       [](World& w) { EXPECT_FALSE(w.work->SetGameFolder(w.Game() + "/missing")); },
       {}},
      {"a game folder picked",
       [](World& w) { w.ui.paths.push_back(w.Game()); },
       [](World& w) { EXPECT_TRUE(w.work->SelectGameFolder(w.ui, nullptr, "Game", "")); },
       {"gameFolderChanged"}},
      {"the folder picker cancelled",
       Nothing,
       [](World& w) { EXPECT_FALSE(w.work->SelectGameFolder(w.ui, nullptr, "Game", "")); },
       {}},
      // The console folder may be left partly rebuilt, so it announces even a failure.
      {"a console folder from a missing content file",
       Nothing,
       [](World& w) {
         w.work->SetConsoleGameFolder(w.Game() + "/none.txt", "F:\\Games\\Demo", "Demo",
                                      "4D530004");
       },
       {"gameFolderChanged"}},
      {"the game folder cleared",
       [](World& w) { w.work->SetGameFolder(w.Game()); },
       [](World& w) { w.work->ClearGameFolder(); },
       {"gameFolderChanged"}},
      {"the game folder downloaded",
       Nothing,
       [](World& w) { w.work->SetGameFolderDownloaded(w.Game()); },
       {"gameFolderChanged"}},
      {"a layout loaded (refused)",
       Nothing,
       [](World& w) { w.work->Layout().LoadLayout(w.Layout()); },
       {"layoutChanged"}},
      {"the layout cleared",
       Nothing,
       [](World& w) { w.work->Layout().ClearLayout(); },
       {"layoutChanged"}},
      {"the image to write",
       Nothing,
       [](World& w) { w.work->SetImagePath("/tmp/Game.iso"); },
       {"imagePathChanged"}},
      {"the image to extract",
       Nothing,
       [](World& w) { w.work->SetExtractImagePath("/tmp/Game.iso"); },
       {"extractImagePathChanged"}},
      {"pad turned off", Nothing, [](World& w) { w.work->SetPad(false); }, {"padChanged"}},
      {"pad set as it was", Nothing, [](World& w) { w.work->SetPad(w.work->Pad()); }, {}},
      {"pad turned on again",
       [](World& w) { w.work->SetPad(false); },
       [](World& w) { w.work->SetPad(true); },
       {"padChanged"}},
      {"the edge buffer turned on",
       Nothing,
       [](World& w) { w.work->SetEdgeBuffer(true, w.work->EdgeBufferSize()); },
       {"edgeBufferChanged"}},
      {"the edge buffer's size alone",
       Nothing,
       [](World& w) { w.work->SetEdgeBuffer(w.work->EdgeBuffer(), "35"); },
       {"edgeBufferChanged"}},
      {"the edge buffer set as it was",
       [](World& w) { w.work->SetEdgeBuffer(true, "35"); },
       [](World& w) { w.work->SetEdgeBuffer(true, "35"); },
       {}},
      {"the active connection loaded",
       Nothing,
       [](World& w) { w.work->LoadActiveConnection(); },
       {"activeConnectionChanged"}},
      {"the active connection edited",
       Nothing,
       [](World& w) { w.work->ActiveConnectionEdited(); },
       {"activeConnectionChanged"}},
      {"a panel reset",
       [](World& w) {
         // Sets three values so Clear has something to reset. Clear is still expected to announce
         // layoutChanged, though no layout was loaded.
         w.work->SetGameFolder(w.Game());
         w.work->SetImagePath("/tmp/a.iso");
         w.work->SetExtractImagePath("/tmp/b.iso");
       },
       [](World& w) { w.work->Clear(); },
       {"gameFolderChanged", "layoutChanged", "imagePathChanged", "extractImagePathChanged"}},
      {"shutdown",
       [](World& w) {
         // Even with a folder set and a layout loaded, Release must stay silent.
         w.work->SetGameFolder(w.Game());
         w.work->Layout().LoadLayout(w.Layout());
       },
       [](World& w) { w.work->Release(); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new World for each case, so every case starts from the shipped configuration.
    World world;
    // Runs before any spy or listener is connected, so its own signals are not counted.
    c.before(world);
    Workspace& work = *world.work;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    std::vector<QStringList> heard(Signals().size());
    for (size_t i = 0; i < Signals().size(); ++i) {
      const Signal& s = Signals()[i];
      // The spy counts emissions; the connected lambda records what a listener reads at the moment
      // of emission, in the same thread.
      spies.push_back(std::make_unique<QSignalSpy>(&work, s.signal));
      QObject::connect(&work, s.signal, &work, [&, i] { heard[i] << Signals()[i].value(work); });
    }
    c.change(world);
    for (size_t i = 0; i < Signals().size(); ++i) {
      const Signal& s = Signals()[i];
      // The names are compared as Latin1 strings, since comparing the const char* values would
      // compare pointers.
      const bool expected = std::find_if(c.emitted.begin(), c.emitted.end(), [&](const char* n) {
                              return QLatin1String(n) == QLatin1String(s.name);
                            }) != c.emitted.end();
      EXPECT_EQ(spies[i]->count(), expected ? 1 : 0) << s.name;
      if (!heard[i].isEmpty()) {
        // The value read during the emission must match the final value, so each signal must be
        // emitted only after its state is set.
        EXPECT_EQ(heard[i].front(), s.value(work)) << s.name << " came before the value was set";
      }
    }
  }
}

}  // namespace
}  // namespace tolvar
