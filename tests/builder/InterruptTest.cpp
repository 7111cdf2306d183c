// SPDX-License-Identifier: MIT
// An interrupted build leaves no temporary image behind and the previous
// image as it was; the exit status still shows the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/builder/BuilderTestSupport.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;

// Starts ironloom with its output discarded and the three signals at their
// default action, whatever the test runner set.
pid_t StartIronloom(std::vector<std::string> args) {
  const pid_t pid = ::fork();
  if (pid != 0)
    return pid;
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    ::signal(sig, SIG_DFL);
  std::string program = IRONLOOM_PATH;
  std::vector<char*> argv{program.data()};
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

std::vector<fs::path> TemporaryFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    // ".part<n>-": the parts of a compressed set before it is complete.
    const std::string name = e.path().filename().string();
    if (name.find(".tmp-") != std::string::npos || name.find(".part") != std::string::npos)
      found.push_back(e.path());
  }
  return found;
}

TEST(Interrupt, RemovesTheTemporaryImageAndKeepsThePreviousOne) {
  TempDir dir;
  WriteText(dir / "small/default.xbe", "small");
  WriteText(dir / "big/default.xbe", "big");
  // Sparse: gigabytes to copy that take no room in the source.
  WriteText(dir / "big/data.bin", "");
  fs::resize_file(dir / "big/data.bin", 3ull << 30);

  struct Case {
    int signal;
    bool split;
    std::string extension = ".iso";
  } cases[] = {{SIGINT, false},         {SIGTERM, false},        {SIGHUP, true},
               {SIGINT, false, ".cso"}, {SIGTERM, true, ".cci"}, {SIGHUP, true, ".cso"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + c.extension);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    std::vector<std::string> options;
    if (c.split)
      options.push_back("-split");
    auto args = options;
    const std::string image = (out / ("g" + c.extension)).string();
    args.insert(args.end(), {(dir / "small").string(), image});
    ASSERT_EQ(Ironloom(args).status, 0);
    // A compressed set that fits in one file keeps the plain name.
    const fs::path previous =
        out / (c.split && c.extension == ".iso" ? "g.1.iso" : "g" + c.extension);
    const std::string before = ReadAll(previous);

    args = options;
    args.insert(args.end(), {(dir / "big").string(), image});
    const pid_t pid = StartIronloom(args);
    ASSERT_GT(pid, 0);
    // The temporary image exists from the start of writing until the rename.
    int status = 0;
    while (TemporaryFiles(out).empty() && ::waitpid(pid, &status, WNOHANG) == 0)
      ::usleep(1000);
    ASSERT_EQ(::kill(pid, c.signal), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended before it could be interrupted: " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_TRUE(TemporaryFiles(out).empty());
    EXPECT_TRUE(ReadAll(previous) == before) << "the previous image is untouched";
    fs::remove_all(out);
  }
}

}  // namespace
}  // namespace ironloom::testing
