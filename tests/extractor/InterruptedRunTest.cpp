// SPDX-License-Identifier: MIT
// unloom ended by a signal while it copies a file: the files it finished
// stay whole, and the one it was writing is gone under every name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tests/extractor/UnloomSupport.h"
#include "tests/image/ImageMaker.h"
#include "tests/support/TempDir.h"

namespace unloom::testing {
namespace {

using namespace image::testing;

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;
using tolvar::testing::TempDir;

constexpr uint32_t kBigBytes = 1u << 30;

// An image whose "c_big.bin" is 1 GiB, a hole but for its first byte.
void WriteImageWithBigFile(const fs::path& path) {
  Image image = MakeImage(
      {FileNode("a.bin", "whole a"), FileNode("b.bin", "whole b"), FileNode("c_big.bin", "B")});
  image.SetSize("\\c_big.bin", kBigBytes);
  WriteBytes(path, image.bytes);
  fs::resize_file(path, uint64_t{image.SectorOf("\\c_big.bin")} * 2048 + kBigBytes);
}

struct Interrupted {
  int signal = 0;  // what ended unloom; 0 when it exited
  std::string out;
};

// Runs unloom and sends `signal` once it shows progress on "c_big.bin". Its
// output then goes through a pipe of one page that is no longer read, so it
// cannot finish the file before the signal comes.
Interrupted RunUntilCopyingBigFile(const std::vector<std::string>& args, int signal) {
  int out[2];
  if (::pipe(out) != 0)
    throw std::runtime_error("pipe failed");
  ::fcntl(out[1], F_SETPIPE_SZ, 4096);
  const std::string program = std::string(TOLVAR_BIN_DIR) + "/unloom";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  Interrupted result;
  bool sent = false;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      break;
    result.out.append(buffer, static_cast<size_t>(n));
    const size_t file = result.out.find("\\c_big.bin\n");
    if (!sent && file != std::string::npos && result.out.find("\r[", file) != std::string::npos) {
      ::kill(pid, signal);
      sent = true;
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

TEST(InterruptedRun, FinishedFilesStayWholeAndThePartialOneIsGone) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    WriteImageWithBigFile(dir / "game.iso");
    const Interrupted r =
        RunUntilCopyingBigFile({(dir / "game.iso").string(), "-o", (dir / "out").string()}, signal);
    EXPECT_EQ(r.signal, signal) << WithoutProgress(r.out);
    // The files before it were finished; nothing else has a name, not even
    // a temporary one (compared by name: a partial file is 1 GiB).
    std::string before = WithoutProgress(r.out);
    before.resize(before.find("\\c_big.bin\n"));
    Tree whole;
    for (const char* name : {"a.bin", "b.bin"}) {
      if (before.find("\\" + std::string(name) + "\n") != std::string::npos)
        whole[name] = std::string("whole ") + name[0];
    }
    ASSERT_FALSE(whole.empty()) << "the table lists a whole file first";
    std::vector<std::string> names, expected;
    for (const auto& e : fs::directory_iterator(dir / "out"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& [name, content] : whole)
      expected.push_back(name);
    ASSERT_EQ(names, expected);
    EXPECT_EQ(ReadTree(dir / "out"), whole);
  }
}

}  // namespace
}  // namespace unloom::testing
