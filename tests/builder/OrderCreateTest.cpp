// SPDX-License-Identifier: MIT
// -ordercreate scans the folder, writes the layout, pauses while the user may
// edit it, then builds what the layout lists. Left unchanged, the layout
// costs no second open of any file; changed, it is built as it now reads;
// a file that changed meanwhile is sized again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "builder/Ironloom.h"
#include "tests/builder/BuilderTestSupport.h"
#include "tests/support/ImageReader.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;
using tolvar::testing::ListImage;

// Standard input whose first read runs `duringPause`, then answers ENTER.
struct PauseInput {
  std::function<void()> duringPause;
  bool answered = false;

  static ssize_t Read(void* cookie, char* buf, size_t size) {
    auto* self = static_cast<PauseInput*>(cookie);
    if (self->answered || size == 0)
      return 0;
    self->answered = true;
    self->duringPause();
    buf[0] = '\n';
    return 1;
  }
};

RunResult BuildWithPause(const std::vector<std::string>& args, std::function<void()> duringPause) {
  char* text = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  PauseInput input{std::move(duringPause)};
  std::FILE* in = fopencookie(&input, "r", {&PauseInput::Read, nullptr, nullptr, nullptr});
  RunResult r;
  r.status = RunIronloom(args, Console{out, out, in}) == kExitSuccess ? 0 : kFailed;
  std::fclose(in);
  std::fclose(out);
  r.out.assign(text, length);
  std::free(text);
  return r;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class OrderCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(game() / "default.xbe", std::string(3000, 'x'));
    WriteText(game() / "a.bin", std::string(5000, 'a'));
    WriteText(game() / "b.bin", std::string(70000, 'b'));  // past the small-file batch
    WriteText(game() / "sub/c.bin", "ccc");
  }
  fs::path game() const { return dir_ / "game"; }
  fs::path layout() const { return dir_ / "gen.lyt"; }
  fs::path image() const { return dir_ / "o.iso"; }
  std::vector<std::string> Args() const {
    return {"-ordercreate", layout().string(), "-newlayoutformat", game().string(),
            image().string()};
  }

  TempDir dir_;
};

TEST_F(OrderCreate, BuildsTheLayoutAsItReadsAfterThePause) {
  const auto plain = dir_ / "plain.iso";
  ASSERT_EQ(Ironloom({game().string(), plain.string()}).status, 0);
  const std::string lineA = "F,\\a.bin,0,0\r\n";
  const std::string lineB = "F,\\b.bin,0,0\r\n";
  struct Case {
    const char* name;
    std::function<std::string(std::string)> edit;  // the layout's new text
    std::function<void(const std::map<std::string, tolvar::testing::ImageEntry>&)> check;
  } cases[] = {
      {"unchanged", [](std::string t) { return t; },
       [&](const auto&) { EXPECT_TRUE(ReadAll(image()) == ReadAll(plain)); }},
      {"two files swapped",
       [&](std::string t) {
         return Replaced(Replaced(Replaced(t, lineA, "@"), lineB, lineA), "@", lineB);
       },
       [](const auto& entries) {
         EXPECT_LT(entries.at("\\b.bin").startSector, entries.at("\\a.bin").startSector);
       }},
      {"a line removed", [](std::string t) { return Replaced(t, "F,\\sub\\c.bin,0,0\r\n", ""); },
       [](const auto& entries) {
         EXPECT_EQ(entries.count("\\sub\\c.bin"), 0u);
         EXPECT_EQ(entries.count("\\sub"), 1u);
       }},
      {"a name in other letter case",
       [&](std::string t) { return Replaced(t, lineA, "F,\\A.BIN,0,0\r\n"); },
       [](const auto& entries) { EXPECT_EQ(entries.at("\\A.BIN").byteSize, 5000u); }},
      {"a comment added", [](std::string t) { return t + "# checked\r\n"; },
       [&](const auto&) { EXPECT_TRUE(ReadAll(image()) == ReadAll(plain)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(image());
    const RunResult r =
        BuildWithPause(Args(), [&] { WriteText(layout(), c.edit(ReadAll(layout()))); });
    ASSERT_EQ(r.status, 0) << r.out;
    c.check(ListImage(image()));
  }
}

TEST_F(OrderCreate, AFileChangedDuringThePauseIsSizedAgain) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
  } cases[] = {
      {"small file grew", "a.bin", std::string(6000, 'A')},
      {"small file shrank", "a.bin", std::string(100, 'A')},
      {"large file grew", "b.bin", std::string(90000, 'B')},
      {"large file shrank", "b.bin", std::string(65600, 'B')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fs::remove(image());
    const RunResult r = BuildWithPause(Args(), [&] { WriteText(game() / c.file, c.bytes); });
    const std::string path = std::string("\\") + c.file;
    // Sized again after the pause, as a file listed by an edited layout is.
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ListImage(image()).at(path).byteSize, c.bytes.size());
  }
}

// Each file is opened once to be copied, as in a build without a layout, and
// looked up by the scan and once more after the pause.
TEST_F(OrderCreate, UnchangedLayoutLooksUpAndOpensEachFileOnce) {
  for (int i = 0; i < 6; ++i)
    WriteText(game() / "sub" / ("tracked" + std::to_string(i) + ".bin"),
              std::string(size_t(i) * 40000 + 1, char('0' + i)));
  const auto log = dir_ / "calls.log";
  {
    ScopedEnvironment env({{"LD_PRELOAD", TOLVAR_PATH_CALLS_LIBRARY},
                           {"TOLVAR_CALLS_LOG", log.string()},
                           {"TOLVAR_CALLS_MATCH", "tracked"}});
    const RunResult r = Ironloom(Args(), "\n");
    ASSERT_EQ(r.status, 0) << r.out;
  }
  std::map<std::string, std::map<std::string, int>> calls;  // file -> call -> count
  std::istringstream lines(ReadAll(log));
  for (std::string call, path; lines >> call >> path;)
    ++calls[fs::path(path).filename().string()][call];
  ASSERT_EQ(calls.size(), 6u) << ReadAll(log);
  for (const auto& [file, counts] : calls) {
    SCOPED_TRACE(file);
    // The scan's look-up, and one after the pause to see whether it changed.
    EXPECT_EQ(counts.count("stat") ? counts.at("stat") : 0, 2);
    EXPECT_EQ(counts.count("open") ? counts.at("open") : 0, 1);
  }
}

}  // namespace
}  // namespace ironloom::testing
