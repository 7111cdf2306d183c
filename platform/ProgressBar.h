// SPDX-License-Identifier: MIT
#pragma once
// The console progress bar of both command-line programs:
// "\r[" + 50 marks + "] p%", a mark per 2 % with one already at 0 %.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tolvar {

// Percentage of done/total in floating point, cut to an integer, capped at 100.
int ProgressPercent(uint64_t done, uint64_t total);
std::string ProgressBarText(uint64_t done, uint64_t total);

// Draws the bar of byte counts on one stream. A terminal sees it only for
// work over 1 MiB and at most ten times a second: each redraw costs a write
// and far more in the terminal itself, and a shorter bar is gone before anyone
// could read it. A file or pipe keeps every step, as buffered steps cost next
// to nothing and readers of a log may count on them.
class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* out);

  void Show(uint64_t doneBytes, uint64_t totalBytes);
  // Called after each line written to the stream: a terminal receives what is
  // buffered at most ten times a second (see BufferIfTerminal).
  void Pace();
  // Blanks the bar; on a terminal only when one was drawn since the last Clear.
  void Clear();

 private:
  std::FILE* out_;
  bool terminal_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastFlush_{};
};

// Makes a terminal stream fully buffered, so lines reach it in blocks paced
// by ProgressBar instead of one write each. Call before the first output.
void BufferIfTerminal(std::FILE* out);

}  // namespace tolvar
