// SPDX-License-Identifier: MIT
// The thread that decodes ahead never takes an interrupt: unloom registers
// each file it creates for removal with the signals held back on its own
// thread, and a signal taken by another thread meanwhile would leave the file.
#include <gtest/gtest.h>

#include <cstring>

#include "image/DecodeAhead.h"
#include "tests/support/ThreadSignals.h"

namespace image::testing {
namespace {

TEST(DecodeAhead, ItsThreadLeavesInterruptsToTheCaller) {
  DecodeAhead ahead(
      [](uint64_t first, uint64_t count, unsigned char* to) {
        std::memset(to, static_cast<int>(first), count * 4);
        return true;
      },
      4, 8);
  ahead.Start(3, 8);
  unsigned char bytes[8] = {};
  ASSERT_EQ(ahead.Take(3 * 4, bytes), sizeof bytes);
  EXPECT_EQ(bytes[7], 3);

  int others = 0;
  for (const auto& t : tolvar::testing::InterruptsOfThreads()) {
    if (t.main) {
      EXPECT_FALSE(t.held);
    } else {
      ++others;
      EXPECT_TRUE(t.held) << "thread " << t.tid;
    }
  }
  EXPECT_EQ(others, 1);
}

}  // namespace
}  // namespace image::testing
