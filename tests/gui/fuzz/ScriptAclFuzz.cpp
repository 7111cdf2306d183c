// SPDX-License-Identifier: MIT
// The custom script and ACL readers under libFuzzer: any bytes as a script
// and as an ACL file, run against one small layout. Whatever they hold, the
// readers end, and only entries of the layout reach the editor.
#include <unistd.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/core/LogModel.h"
#include "gui/core/ProgressHost.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/layout/AclFile.h"
#include "gui/layout/CustomScript.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderView.h"
#include "gui/layout/LayoutFile.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the user: every message box is answered Yes, folder and file dialogs return an
// empty string and ExecDialog returns 0, so a script or ACL that asks before acting goes on
// without anyone there.
class AnswerYes : public tolvar::IUserInterface {
 public:
  tolvar::MsgResult MessageBox(QWidget*, const QString&, const QString&, tolvar::MsgButtons,
                               tolvar::MsgIcon) override {
    return tolvar::MsgResult::kYes;
  }
  QString BrowseForFolder(QWidget*, const QString&, const QString&) override { return {}; }
  QString OpenFileDialog(QWidget*, const tolvar::FileDialogRequest&) override { return {}; }
  QString SaveFileDialog(QWidget*, const tolvar::FileDialogRequest&) override { return {}; }
  int ExecDialog(QDialog&) override { return 0; }
};

// A game folder that is not set, has zero console entries and in which no file or folder exists,
// so the readers act on the layout alone.
class NoGameFolder : public tolvar::GameFolderView {
 public:
  bool FolderIsSet() const override { return false; }
  bool FolderIsLocalPath() const override { return true; }
  QString Folder() const override { return {}; }
  QString DiscTitle() const override { return {}; }
  QString DiscTitleID() const override { return {}; }
  bool DefaultXBEExists() const override { return false; }
  qint32 ConsoleEntryCount() const override { return 0; }
  QString ConsoleEntryType(qint32) const override { return {}; }
  QString ConsoleEntryPath(qint32) const override { return {}; }
  qint64 ConsoleEntrySize(qint32) const override { return 0; }
  bool ConsoleFileExists(const QString&) const override { return false; }
  bool ConsoleFolderExists(const QString&) const override { return false; }
};

// Stops the fuzzer when a reader hands over any mode but move-first or remove, or an index outside
// 1 to the layout's TotalCount; indices count from 1, so 0 traps as TotalCount + 1 does.
class CheckedEditor : public tolvar::EditorHandOver {
 public:
  explicit CheckedEditor(const tolvar::LayoutFile& layout) : layout_(layout) {}
  void HandOver(int mode, const std::vector<qint32>& list, const QString&) override {
    if (mode != tolvar::kEditorMoveFirst && mode != tolvar::kEditorRemove)
      __builtin_trap();
    for (qint32 index : list) {
      if (index < 1 || index > layout_.TotalCount())
        __builtin_trap();
    }
  }

 private:
  const tolvar::LayoutFile& layout_;
};

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Built once per process through the static in the entry point: a temp folder named by the process
// id, a copy of the program's settings XML from the source tree, and a small layout that must
// load, or the fuzzer traps before any input runs.
struct World {
  World() {
    folder = fs::temp_directory_path() / ("tolvar-script-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // overwrite_existing keeps copy_file from throwing when a folder with the same process id was
    // left behind.
    fs::copy_file(fs::path(TOLVAR_SOURCE_DIR) / "gui/core/TolvarGUI.xml", folder / "TolvarGUI.xml",
                  fs::copy_options::overwrite_existing);
    settings =
        std::make_unique<tolvar::Settings>(Q(folder / "TolvarGUI.xml"), Q(folder), Q(folder));
    // The header carries the title ID that also names the ACL file written for each input; the
    // entries are three folders and three files.
    Write(folder / "game.lyt",
          "# TITLE ID    : 4D530004\r\nD,\\,0,0\r\nF,\\default.xbe,4096,0\r\nD,\\media,0,0\r\n"
          "F,\\media\\intro.bik,100,0\r\nD,\\media\\sub,0,0\r\nF,\\media\\sub\\a.bik,1,0\r\n");
    if (!layout.LoadLayout(Q(folder / "game.lyt")))
      __builtin_trap();
  }
  ~World() { fs::remove_all(folder); }
  static QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
  tolvar::LayoutContext Context() { return {layout, game, *settings, ui, host, log}; }

  fs::path folder;
  tolvar::LogModel log;
  tolvar::ProgressHost host;
  AnswerYes ui;
  NoGameFolder game;
  std::unique_ptr<tolvar::Settings> settings;
  // Declared after log and host, and members are built in declaration order, so both exist before
  // the layout is handed them.
  tolvar::LayoutFile layout{log, host};
};

}  // namespace

// The same bytes go to both files; the script runs first and the ACL second, each with a fresh
// CheckedEditor over the one shared layout, and ClearComments is called on the log because World
// outlives every input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path script = world.folder / "TolvarGUI OPT Fuzz.ini";
  const fs::path acl = world.folder / "4D530004.acl";
  Write(script, bytes);
  Write(acl, bytes);
  CheckedEditor editor(world.layout);
  tolvar::RunCustomScript(world.Context(), editor, World::Q(script));
  tolvar::RunAcl(world.Context(), editor, World::Q(acl));
  world.log.ClearComments();
  return 0;
}
