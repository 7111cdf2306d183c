// SPDX-License-Identifier: MIT
#include "tests/gui/mainwindow/JobTestSupport.h"

#include <QMenu>
#include <QTest>

#include <map>

#include "gui/core/LogModel.h"
#include "gui/mainwindow/MainWindow.h"
#include "tests/support/RunProgram.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::testing {
namespace {

// The build folder of the console programs, fixed at compile time.
const std::string kBin = TOLVAR_BIN_DIR;

// Ascending sectors from 264, the layer 1 start at two thirds of the way.
std::string WithLayerSectors(const std::string& text) {
  // The text is split on CRLF. Any text after the last CRLF is dropped, and every kept line ends
  // in CRLF again in the output.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  const size_t layer1 = lines.size() * 2 / 3;
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only the last comma-separated field is replaced. A line without a comma becomes just the
    // number, because npos + 1 wraps to 0.
    const size_t comma = lines[i].rfind(',');
    const uint64_t sector = i < layer1 ? 264 + i * 100 : 1715632 + (i - layer1) * 100;
    out += lines[i].substr(0, comma + 1) + std::to_string(sector) + "\r\n";
  }
  return out;
}

}  // namespace

// Fills the shipped configuration's empty maker, extractor and terminal elements. The optional
// replacement runs last, so it can rewrite a path inserted here.
std::string JobConfiguration(const std::string& extraFind, const std::string& extraReplace) {
  std::string text = ShippedConfiguration();
  text = ReplaceOnce(text, "<makerexe></makerexe>", "<makerexe>" + kBin + "/ironloom</makerexe>");
  text = ReplaceOnce(text, "<extractexe></extractexe>",
                     "<extractexe>" + kBin + "/unloom</extractexe>");
  text = ReplaceOnce(text, "<terminal program=\"\"/>",
                     std::string("<terminal program=\"") + kTerminal + "\"/>");
  if (!extraFind.empty())
    text = ReplaceOnce(text, extraFind, extraReplace);
  return text;
}

JobFixture::JobFixture(const std::string& configuration) : program(configuration) {
  // Throwing stops a test at construction instead of letting it drive a program that is not
  // running.
  if (program.Start() != StartupOutcome::kRunning)
    throw std::runtime_error("the program did not start");
}

QStringList JobFixture::LogTexts() const {
  QStringList texts;
  for (const LogEntry& e : program.program->Context().log->entries())
    texts << e.text;
  return texts;
}

QStringList JobFixture::LogFrom(const QString& first) const {
  const QStringList all = LogTexts();
  // indexOf takes the first match. A missing entry gives an empty list, not the whole log.
  const qsizetype at = all.indexOf(first);
  return at < 0 ? QStringList() : all.mid(at);
}

bool JobFixture::WaitForLog(const QString& text) {
  // qWaitFor keeps processing events between checks, which lets the program's poll log the
  // outcome.
  return QTest::qWaitFor([&] { return LogTexts().contains(text); }, 10000);
}

std::filesystem::path JobFixture::MakeGame(const std::string& folder, const std::string& layout,
                                           bool dualLayer, uint32_t seed) {
  const auto root = Dir() / folder;
  fixture::TreeSpec treeSpec;
  treeSpec.files = 12;
  treeSpec.folders = 3;
  treeSpec.seed = seed;
  const fixture::Tree tree = fixture::GenerateTree(treeSpec);
  fixture::MakeGameFolder(root, fixture::XbeSpec{}, tree);
  // The layout text comes from the same generated tree, so its entries match the folder written
  // just above.
  const std::string text = fixture::MakeLayoutText(tree);
  const auto layoutFile = Dir() / layout;
  // The layout is written to Dir()/layout, not inside the game folder.
  WriteText(layoutFile, dualLayer ? WithLayerSectors(text) : text);
  return root;
}

void JobFixture::ChooseGameFolder(const std::filesystem::path& folder) {
  // The path is queued first, so the button's file dialog takes it as its answer.
  Ui().paths.push_back(QPath(folder));
  Click(FindControl(Main(), "cmdButton(0)"));
}

void JobFixture::ChooseLayout(const std::filesystem::path& file) {
  Ui().paths.push_back(QPath(file));
  Click(FindControl(Main(), "cmdButton(1)"));
}

void JobFixture::ChooseImage(const std::filesystem::path& image) {
  Ui().paths.push_back(QPath(image));
  Click(FindControl(Main(), "cmdButton(3)"));
}

void Click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  // A click on a hidden widget is not what a user could do. The failure names the widget, and the
  // ASSERT leaves only this helper.
  ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void RightClick(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  // Unlike Click, this does not check visibility.
  QTest::mouseClick(widget, Qt::RightButton, {}, widget->rect().center());
}

bool Pick(QMenu& menu, const char* entry) {
  if (!menu.isVisible())
    return false;
  QAction* action = menu.findChild<QAction*>(QString::fromLatin1(entry));
  if (!action || !action->isEnabled())
    return false;
  // The pop-up is closed before the action runs, as it is after a real choice.
  menu.hide();
  action->trigger();
  return true;
}

ScriptRun RunScript(const std::filesystem::path& script) {
  // The "\n" on standard input answers the script's pause.
  const RunResult r = RunProgram("/bin/sh", {script.string()}, "\n");
  return {r.status, r.out};
}

std::map<std::string, std::string> TreeContents(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Only regular files count, so empty folders add nothing. The keys are relative, so trees
    // under different roots can compare equal.
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), root).string()] = ReadAll(entry.path());
  }
  return files;
}

}  // namespace tolvar::testing
