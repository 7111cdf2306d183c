#include "xdvdfs/Progress.h"

#include <unistd.h>

namespace xdvdfs {

int ProgressPercent(uint64_t done, uint64_t total) {
  if (total == 0)
    return 100;
  const double p = static_cast<double>(done) * 100.0 / static_cast<double>(total);
  return p >= 100.0 ? 100 : static_cast<int>(p);
}

std::string ProgressBarText(uint64_t done, uint64_t total) {
  const int p = ProgressPercent(done, total);
  std::string s = "\r[";
  for (int i = 0; i < 100; i += 2)
    s.push_back(i <= p ? '*' : '.');
  s += "] " + std::to_string(p) + "%";
  return s;
}

namespace {

// A terminal must see each step of the bar; a file or pipe need not pay a
// write per step.
void FlushIfTerminal(std::FILE* out) {
  static std::FILE* known = nullptr;
  static bool terminal = false;
  if (out != known) {
    known = out;
    terminal = ::isatty(::fileno(out)) != 0;
  }
  if (terminal)
    std::fflush(out);
}

}  // namespace

void showProgress(std::FILE* out, uint64_t done, uint64_t total) {
  const std::string s = ProgressBarText(done, total);
  std::fwrite(s.data(), 1, s.size(), out);
  FlushIfTerminal(out);
}

void clearProgress(std::FILE* out) {
  std::fprintf(out, "\r%57s\r", "");
  FlushIfTerminal(out);
}

}  // namespace xdvdfs
