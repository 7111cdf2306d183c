// SPDX-License-Identifier: MIT
// The writer's workers never take an interrupt: the thread that creates the
// set's files holds the signals back while it registers them for removal,
// and a worker taking the signal meanwhile would end the run with the file
// unregistered and left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ContainerFiles.h"
#include "container/FileSink.h"
#include "tests/support/TempDir.h"

namespace container::testing {
namespace {

// The blocked-signal mask of thread `tid` of this process, from /proc.
unsigned long long BlockedSignals(const std::string& tid) {
  std::ifstream status("/proc/self/task/" + tid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0)
      return std::stoull(line.substr(7), nullptr, 16);
  }
  return 0;
}

TEST(ContainerWriterThreads, WorkersLeaveInterruptsToTheCaller) {
  tolvar::testing::TempDir dir;
  FileSink sink(dir / "g.cso");
  ContainerWriter writer(sink, 16, {.format = Format::kCso, .workers = 2});
  ASSERT_EQ(writer.workers(), 2u);

  const std::string self = std::to_string(::getpid());
  int workers = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const std::string tid = task.path().filename().string();
    if (tid == self)
      continue;
    ++workers;
    const unsigned long long blocked = BlockedSignals(tid);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
      EXPECT_TRUE(blocked & (1ull << (sig - 1))) << "thread " << tid << ", signal " << sig;
  }
  EXPECT_GE(workers, 2);
  // The caller's own mask is as it was.
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    EXPECT_FALSE(BlockedSignals(self) & (1ull << (sig - 1))) << sig;
}

}  // namespace
}  // namespace container::testing
