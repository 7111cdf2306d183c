#include "platform/InterruptCleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteText;

struct Outcome {
  int signal = 0;  // the signal that ended the child, 0 when it exited
  bool partialLeft = false;
};

// A child process names "partial" in `dir` as the file to remove (unless
// `kept`), then is sent `signal`.
Outcome Interrupt(const TempDir& dir, int signal, bool ignoredBefore, bool kept) {
  WriteText(dir / "partial", "half");
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (ignoredBefore)
      ::signal(signal, SIG_IGN);
    InstallInterruptCleanup();
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    RemoveIfInterrupted(folder, "partial");
    if (kept)
      KeepIfInterrupted();
    ::kill(::getpid(), signal);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFSIGNALED(status) ? WTERMSIG(status) : 0, fs::exists(dir / "partial")};
}

TEST(InterruptCleanup, TheNamedFileGoesAndTheSignalStillEndsTheProcess) {
  const struct {
    int signal;
    bool ignoredBefore;
    bool kept;
    Outcome expected;
  } cases[] = {
      {SIGINT, false, false, {SIGINT, false}}, {SIGTERM, false, false, {SIGTERM, false}},
      {SIGHUP, false, false, {SIGHUP, false}}, {SIGTERM, false, true, {SIGTERM, true}},
      {SIGHUP, true, false, {0, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << strsignal(c.signal) << (c.ignoredBefore ? " ignored" : "")
                                      << (c.kept ? " kept" : ""));
    TempDir dir;
    const Outcome o = Interrupt(dir, c.signal, c.ignoredBefore, c.kept);
    EXPECT_EQ(o.signal, c.expected.signal);
    EXPECT_EQ(o.partialLeft, c.expected.partialLeft);
  }
}

}  // namespace
}  // namespace tolvar
