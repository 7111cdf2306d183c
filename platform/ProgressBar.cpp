// SPDX-License-Identifier: MIT
#include "platform/ProgressBar.h"

#include <unistd.h>

namespace tolvar {

int ProgressPercent(uint64_t done, uint64_t total) {
  // An empty total counts as finished, which also keeps the division below from dividing by zero.
  if (total == 0)
    return 100;
  const double p = static_cast<double>(done) * 100.0 / static_cast<double>(total);
  // The value is cut, not rounded: done 1 of total 3 gives 33.33 and so 33, and done beyond total
  // is held at 100.
  return p >= 100.0 ? 100 : static_cast<int>(p);
}

std::string ProgressBarText(uint64_t done, uint64_t total) {
  const int p = ProgressPercent(done, total);
  std::string s = "\r[";
  // Marks stand at steps 0, 2, … 98, and each is drawn where its step is at most p: p 0 draws one
  // mark, p 33 draws seventeen (steps 0 to 32), and p 100 draws all fifty.
  for (int i = 0; i < 100; i += 2)
    s.push_back(i <= p ? '*' : '.');
  s += "] " + std::to_string(p) + "%";
  return s;
}

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
constexpr uint64_t kVisibleWorkBytes = 1u << 20;

}  // namespace

ProgressBar::ProgressBar(std::FILE* out) : out_(out), terminal_(::isatty(::fileno(out)) != 0) {}

void ProgressBar::Show(uint64_t doneBytes, uint64_t totalBytes) {
  if (terminal_) {
    // Only a terminal is filtered: work of up to 1 MiB draws nothing there, and a redraw within
    // 100 ms of the last flush is dropped.
    if (totalBytes <= kVisibleWorkBytes)
      return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ < kRedrawInterval)
      return;
    lastFlush_ = now;
  }
  const std::string s = ProgressBarText(doneBytes, totalBytes);
  std::fwrite(s.data(), 1, s.size(), out_);
  drawn_ = true;
  if (terminal_)
    std::fflush(out_);
}

void ProgressBar::Pace() {
  if (!terminal_)
    return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastFlush_ < kRedrawInterval)
    return;
  lastFlush_ = now;
  std::fflush(out_);
}

void ProgressBar::Clear() {
  if (terminal_ && !drawn_)
    return;
  drawn_ = false;
  // 57 spaces cover the widest bar, "[" plus 50 marks plus "] 100%". Off a terminal the blank is
  // written on every call.
  std::fprintf(out_, "\r%57s\r", "");
}

void BufferIfTerminal(std::FILE* out) {
  if (::isatty(::fileno(out)) != 0)
    std::setvbuf(out, nullptr, _IOFBF, 1 << 16);
}

}  // namespace tolvar
