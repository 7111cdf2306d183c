// SPDX-License-Identifier: MIT
#include "platform/InterruptCleanup.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteText;

// A child process registers "kept.tmp" for as long as the signal comes (by
// its path, or by its name inside an open folder), and "done.tmp" only for a
// while before; the signal ends it unless it was started ignoring that signal.
TEST(InterruptCleanup, RemovesWhatIsRegisteredWhenTheSignalComes) {
  struct Case {
    int signal;
    bool ignoredAtStart;
    bool inOpenFolder;
  } cases[] = {{SIGINT, false, false}, {SIGTERM, false, false}, {SIGHUP, false, false},
               {SIGHUP, true, false},  {SIGTERM, false, true},  {SIGINT, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << strsignal(c.signal) << (c.ignoredAtStart ? " ignored" : "")
                                      << (c.inOpenFolder ? " in an open folder" : ""));
    TempDir dir;
    const fs::path registered = dir / "kept.tmp";
    const fs::path released = dir / "done.tmp";
    WriteText(registered, "x");
    WriteText(released, "x");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::signal(c.signal, c.ignoredAtStart ? SIG_IGN : SIG_DFL);
      RemoveFilesOnInterrupt();
      const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
      { const RemovedOnInterrupt forAWhile(released.string()); }
      const RemovedOnInterrupt whileRunning =
          c.inOpenFolder ? RemovedOnInterrupt(folder, "kept.tmp")
                         : RemovedOnInterrupt(registered.string());
      ::raise(c.signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.ignoredAtStart) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_TRUE(fs::exists(registered));
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal);
      EXPECT_FALSE(fs::exists(registered));
    }
    EXPECT_TRUE(fs::exists(released));
  }
}

}  // namespace
}  // namespace tolvar
