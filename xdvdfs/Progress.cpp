#include "xdvdfs/Progress.h"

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

void showProgress(std::FILE* out, uint64_t done, uint64_t total) {
  const std::string s = ProgressBarText(done, total);
  std::fwrite(s.data(), 1, s.size(), out);
  std::fflush(out);
}

void clearProgress(std::FILE* out) {
  std::fprintf(out, "\r%57s\r", "");
  std::fflush(out);
}

}  // namespace xdvdfs
