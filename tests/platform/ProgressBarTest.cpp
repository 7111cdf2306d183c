// SPDX-License-Identifier: MIT
#include "platform/ProgressBar.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tolvar {
namespace {

TEST(Progress, BarShowsAMarkPerTwoPercentFromZero) {
  EXPECT_EQ(ProgressBarText(0, 10), "\r[*" + std::string(49, '.') + "] 0%");
  EXPECT_EQ(ProgressBarText(10, 10), "\r[" + std::string(50, '*') + "] 100%");
  EXPECT_EQ(ProgressBarText(1, 3), "\r[" + std::string(17, '*') + std::string(33, '.') + "] 33%");
  EXPECT_EQ(ProgressPercent(20, 10), 100) << "capped";
  EXPECT_EQ(ProgressPercent(4294967295u, 4294967295u), 100);
}

constexpr uint64_t kMiB = 1u << 20;
const std::string kBlank = "\r" + std::string(57, ' ') + "\r";

std::string Bar(uint64_t done, uint64_t total) {
  return ProgressBarText(done, total);
}

// Drives a bar on a real stream and returns what reached it.
template <typename Steps>
std::string Drawn(bool terminal, Steps steps) {
  int reader = -1;
  int writer = -1;
  if (terminal) {
    if (::openpty(&reader, &writer, nullptr, nullptr, nullptr) != 0)
      return "openpty failed";
  } else {
    int fds[2];
    if (::pipe(fds) != 0)
      return "pipe failed";
    reader = fds[0];
    writer = fds[1];
  }
  std::FILE* out = ::fdopen(writer, "w");
  {
    ProgressBar bar(out);
    steps(bar);
  }
  std::fclose(out);
  ::fcntl(reader, F_SETFL, O_NONBLOCK);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<size_t>(n));
  ::close(reader);
  return got;
}

void SmallFileThenBigFile(ProgressBar& bar) {
  bar.Show(kMiB, kMiB);  // a file of 1 MiB: one step
  bar.Clear();
  for (uint64_t done = kMiB; done <= 3 * kMiB; done += kMiB)
    bar.Show(done, 3 * kMiB);
  bar.Clear();
  bar.Clear();  // an empty file: nothing was drawn
}

TEST(Progress, PipeGetsEveryStepAndEveryClear) {
  EXPECT_EQ(Drawn(false, SmallFileThenBigFile), Bar(kMiB, kMiB) + kBlank + Bar(kMiB, 3 * kMiB) +
                                                    Bar(2 * kMiB, 3 * kMiB) +
                                                    Bar(3 * kMiB, 3 * kMiB) + kBlank + kBlank);
}

TEST(Progress, TerminalSeesOnlyLongWorkAtHumanSpeed) {
  // Steps in quick succession: only the first of the big file is drawn, and
  // only the drawn bar is cleared.
  EXPECT_EQ(Drawn(true, SmallFileThenBigFile), Bar(kMiB, 3 * kMiB) + kBlank);
}

}  // namespace
}  // namespace tolvar
