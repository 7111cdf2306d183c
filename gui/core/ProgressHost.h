// SPDX-License-Identifier: MIT
#pragma once
// The main window as long operations see it: its progress bar, which keeps
// the window responsive and disabled while the work runs, and its log
// window, brought forward after a failure the user must read.
#include <QtGlobal>

namespace tolvar {

class ProgressHost {
 public:
  virtual ~ProgressHost() = default;

  // Brings the log window forward.
  virtual void ShowLog() {}
  // status > 0 starts a run of that many items; 0 counts one item.
  virtual void ProgressBar(qint32 status) { (void)status; }
  // Ends the run; the window is enabled again when `enableMe` is set.
  virtual void ProgressBarClear(bool enableMe) { (void)enableMe; }
};

}  // namespace tolvar
