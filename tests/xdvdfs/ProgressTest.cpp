/*
 * Checks the progress line: fifty marks, a first mark even at 0%, 33% giving 17 marks, and
 * percentages capped at 100.
 */
#include "xdvdfs/Progress.h"

#include <gtest/gtest.h>

namespace xdvdfs {
namespace {

TEST(Progress, BarShowsAMarkPerTwoPercentFromZero) {
  EXPECT_EQ(ProgressBarText(0, 10), "\r[*" + std::string(49, '.') + "] 0%");
  EXPECT_EQ(ProgressBarText(10, 10), "\r[" + std::string(50, '*') + "] 100%");
  EXPECT_EQ(ProgressBarText(1, 3), "\r[" + std::string(17, '*') + std::string(33, '.') + "] 33%");
  EXPECT_EQ(ProgressPercent(20, 10), 100) << "capped";
  EXPECT_EQ(ProgressPercent(4294967295u, 4294967295u), 100);
}

}  // namespace
}  // namespace xdvdfs
