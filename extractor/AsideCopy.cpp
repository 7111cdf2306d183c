// SPDX-License-Identifier: MIT
#include "extractor/AsideCopy.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>

namespace unloom {

AsideCopy::AsideCopy(image::ImageDevice& device, std::FILE* out, bool quiet, ReportFn report)
    : out_(out),
      quiet_(quiet),
      terminal_(::isatty(::fileno(out)) != 0),
      report_(std::move(report)),
      bar_(out),
      copier_(device, [this](uint64_t done, uint64_t size) {
        // Runs on the copying thread as bytes arrive; a quiet run draws no bar.
        if (!quiet_)
          bar_.Show(done, size);
      }) {}

AsideCopy::~AsideCopy() {
  if (busy())
    Finish();
}

bool AsideCopy::Writes(int dirFd, const std::string& name) const {
  return busy() && dirFd == dirFd_ && ::strcasecmp(name.c_str(), name_.c_str()) == 0;
}

bool AsideCopy::Start(uint64_t offset, uint64_t size, int dirFd, std::string name,
                      std::string shown) {
  // While the copy runs, the walk's lines go into this growing memory buffer instead of `out`.
  held_ = ::open_memstream(&heldBytes_, &heldSize_);
  if (held_ == nullptr)
    return false;
  if (!quiet_ && !terminal_)
    heldBar_.emplace(held_);
  dirFd_ = dirFd;
  name_ = std::move(name);
  shown_ = std::move(shown);
  // The thread starts last, because Copy reads dirFd_ and name_, which must be set before it runs.
  thread_ = std::thread([this, offset, size] { Copy(offset, size); });
  return true;
}

void AsideCopy::Copy(uint64_t offset, uint64_t size) {
  outcome_ = copier_.Copy(offset, size, dirFd_, name_);
  if (!quiet_)
    bar_.Clear();
  if (outcome_.status == FileCopyStatus::kDone)
    return;
  // A quiet run wrote no line for this file at the start, so its name is written now, ahead of the
  // report's lines.
  if (quiet_)
    std::fprintf(out_, "%s\n", shown_.c_str());
  report_(out_, shown_, outcome_);
}

bool AsideCopy::Finish() {
  if (thread_.joinable())
    thread_.join();
  heldBar_.reset();
  if (held_ != nullptr) {
    // fclose must come before fwrite: it flushes the memory stream and fixes heldBytes_ and
    // heldSize_. Writing only after the join puts the held lines after the copy's own.
    std::fclose(held_);
    std::fwrite(heldBytes_, 1, heldSize_, out_);
  }
  std::free(heldBytes_);
  held_ = nullptr;
  heldBytes_ = nullptr;
  heldSize_ = 0;
  dirFd_ = -1;
  // outcome_ is read only after the join, so it is the copy's final result.
  return outcome_.status == FileCopyStatus::kDone;
}

}  // namespace unloom
