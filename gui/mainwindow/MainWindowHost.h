// SPDX-License-Identifier: MIT
#pragma once
// The main window as the progress bar and log of long operations: the layout
// checks, the build jobs' verification and every later tool.
#include "gui/core/ProgressHost.h"

namespace tolvar {

class MainWindow;

class MainWindowHost : public ProgressHost {
 public:
  explicit MainWindowHost(MainWindow& window) : m_window(window) {}

  void ShowLog() override;
  void ProgressBar(qint32 status) override;
  // A window that was disabled when the run began (a modal tool such as the
  // wizard is open) stays disabled after it.
  void ProgressBarClear(bool enableMe) override;

 private:
  MainWindow& m_window;
  bool m_wasEnabled = true;
};

}  // namespace tolvar
