// SPDX-License-Identifier: MIT
#pragma once
// Copies one large file on a second thread while the walk goes on with the
// files after it, so that a second core copies too. The file's own progress
// and lines go out as it copies; what the walk writes meanwhile is held back
// and written after them: the report reads as if each file had been copied
// in turn.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "extractor/FileCopier.h"
#include "platform/ProgressBar.h"

namespace unloom {

class AsideCopy {
 public:
  // Writes the lines that follow a failed file's own line.
  using ReportFn =
      std::function<void(std::FILE* to, const std::string& shown, const FileCopyOutcome& outcome)>;

  // `device` must read correctly from two threads at once and outlive this.
  // A quiet run names a file only when it failed, and shows no progress.
  AsideCopy(image::ImageDevice& device, std::FILE* out, bool quiet, ReportFn report);
  ~AsideCopy();  // finishes the copy in progress
  AsideCopy(const AsideCopy&) = delete;
  AsideCopy& operator=(const AsideCopy&) = delete;

  bool busy() const { return thread_.joinable(); }
  // Whether the copy in progress writes `name` inside the folder `dirFd`,
  // in any letter case (the output may be on a drive that ignores it).
  bool Writes(int dirFd, const std::string& name) const;
  // Starts copying, as FileCopier::Copy does, after the file's own line was
  // written; `dirFd` must stay open until Finish. Not while busy. False,
  // with nothing done, when the held stream cannot be made.
  bool Start(uint64_t offset, uint64_t size, int dirFd, std::string name, std::string shown);
  // While busy, the stream the walk writes to instead of `out`; otherwise null.
  std::FILE* held() const { return held_; }
  // While busy, the bar for a file the walk copies meanwhile; none on a
  // terminal, where only the live bar is shown.
  tolvar::ProgressBar* heldBar() { return heldBar_ ? &*heldBar_ : nullptr; }
  // Waits for the copy, then writes what was held to `out`. False when the
  // file was not copied whole.
  bool Finish();

 private:
  // Runs on the second thread, the only one writing to `out` meanwhile.
  void Copy(uint64_t offset, uint64_t size);

  std::FILE* out_;
  bool quiet_;
  bool terminal_;
  ReportFn report_;
  tolvar::ProgressBar bar_;  // the copy's own, on `out`
  FileCopier copier_;
  std::thread thread_;
  int dirFd_ = -1;
  std::string name_;
  std::string shown_;
  FileCopyOutcome outcome_;
  std::FILE* held_ = nullptr;  // a memory stream
  char* heldBytes_ = nullptr;
  size_t heldSize_ = 0;
  std::optional<tolvar::ProgressBar> heldBar_;
};

}  // namespace unloom
