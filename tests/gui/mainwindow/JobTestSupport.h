// SPDX-License-Identifier: MIT
#pragma once
// What the tests of the two work panels, the wizard and the options share:
// the program started with the real ironloom and unloom, the layout tools
// plugged in as TolvarGUI plugs them, a stand-in terminal, and small ways to
// click, pick from a pop-up and read the log.
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/gui/support/GuiTestSupport.h"

class QMenu;
class QWidget;

namespace tolvar {

namespace testing {

// The shipped configuration with the built console programs and a
// terminal that the recording desktop "starts".
std::string JobConfiguration(const std::string& extraFind = {},
                             const std::string& extraReplace = {});
inline constexpr char kTerminal[] = "/bin/sh";

class JobFixture {
 public:
  explicit JobFixture(const std::string& configuration = JobConfiguration());

  MainWindow& Main() { return program.Main(); }
  ProgramContext& Context() { return program.Context(); }
  ScriptedUserInterface& Ui() { return program.ui; }
  RecordingShell& Shell() { return program.shell; }
  const std::filesystem::path& Dir() const { return program.dir.path(); }
  std::filesystem::path InstallFolder() const { return program.InstallFolder(); }

  // Every log entry's text, in order.
  QStringList LogTexts() const;
  // The texts from the first entry equal to `first` on.
  QStringList LogFrom(const QString& first) const;
  // Runs the event loop until an entry equal to `text` is logged (a watched
  // job's outcome arrives on the program's poll); false after 10 s.
  bool WaitForLog(const QString& text);

  // Writes a game folder (default.xbe and a small generated tree) and its
  // layout; `dualLayer` gives the layout ascending sectors with a layer 1
  // start, so it can still be optimised.
  std::filesystem::path MakeGame(const std::string& folder, const std::string& layout,
                                 bool dualLayer = false, uint32_t seed = 3);

  // Chooses through the panel's buttons, answering their dialogs.
  void ChooseGameFolder(const std::filesystem::path& folder);
  void ChooseLayout(const std::filesystem::path& layout);
  void ChooseImage(const std::filesystem::path& image);

  ProgramFixture program;
};

template <typename T = QWidget>
T* FindControl(QObject& root, const char* name) {
  T* found = root.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

void Click(QWidget* widget);
void RightClick(QWidget* widget);
// Triggers the entry of a shown pop-up; false when it is missing or disabled.
bool Pick(QMenu& menu, const char* entry);

// The script's command runs with ENTER for its pause, as a user would.
struct ScriptRun {
  int status = -1;
  std::string out;
};
ScriptRun RunScript(const std::filesystem::path& script);

// Relative path -> bytes of every file below `root`.
std::map<std::string, std::string> TreeContents(const std::filesystem::path& root);

}  // namespace testing
}  // namespace tolvar
