#include "platform/InterruptCleanup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteText;

// A child process registers "kept.tmp" for as long as the signal comes, and
// "done.tmp" only for a while before; the signal ends it unless it was
// started ignoring that signal.
TEST(InterruptCleanup, RemovesWhatIsRegisteredWhenTheSignalComes) {
  struct Case {
    int signal;
    bool ignoredAtStart;
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.signal << (c.ignoredAtStart ? " ignored" : ""));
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
      { const RemovedOnInterrupt forAWhile(released.string()); }
      const RemovedOnInterrupt whileRunning(registered.string());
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
