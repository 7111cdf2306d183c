#pragma once
// The console progress bar of both command-line programs:
// "\r[" + 50 marks + "] p%", a mark per 2 % with one already at 0 %.
#include <cstdint>
#include <cstdio>
#include <string>

namespace xdvdfs {

// Percentage of done/total in floating point, cut to an integer, capped at 100.
int ProgressPercent(uint64_t done, uint64_t total);
std::string ProgressBarText(uint64_t done, uint64_t total);

void showProgress(std::FILE* out, uint64_t done, uint64_t total);
void clearProgress(std::FILE* out);

}  // namespace xdvdfs
