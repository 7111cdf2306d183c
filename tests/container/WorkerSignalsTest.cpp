// SPDX-License-Identifier: MIT
// The writer's workers never take an interrupt: the thread that creates the
// set's files holds the signals back while it registers them for removal,
// and a worker taking the signal meanwhile would end the run with the file
// unregistered and left behind.
#include <gtest/gtest.h>

#include "ContainerFiles.h"
#include "container/FileSink.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadSignals.h"

namespace container::testing {
namespace {

TEST(ContainerWriterThreads, WorkersLeaveInterruptsToTheCaller) {
  tolvar::testing::TempDir dir;
  FileSink sink(dir / "g.cso");
  ContainerWriter writer(sink, 16, {.format = Format::kCso, .workers = 2});
  ASSERT_EQ(writer.workers(), 2u);

  int workers = 0;
  for (const auto& t : tolvar::testing::InterruptsOfThreads()) {
    if (t.main) {
      EXPECT_FALSE(t.held) << "the caller's own mask is as it was";
    } else {
      ++workers;
      EXPECT_TRUE(t.held) << "thread " << t.tid;
    }
  }
  EXPECT_GE(workers, 2);
}

}  // namespace
}  // namespace container::testing
