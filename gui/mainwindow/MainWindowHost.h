// SPDX-License-Identifier: MIT
#pragma once
// The main window as the progress bar and log of long operations: the layout
// checks, the build jobs' verification and every later tool.
#include <functional>

#include "gui/core/ProgressHost.h"

class QWidget;

namespace tolvar {

class MainWindowHost : public ProgressHost {
 public:
  // What the host drives: the window a run disables, the window's own
  // progress bar (started with a count, stepped with 0, cleared) and its log
  // window.
  struct Window {
    QWidget& window;
    std::function<void(qint32 status)> progressBar;
    std::function<void(bool enableMe)> progressBarClear;
    std::function<void()> showLog;
  };

  explicit MainWindowHost(Window window) : m_window(std::move(window)) {}

  void ShowLog() override;
  void ProgressBar(qint32 status) override;
  // A window that was disabled when the run began (a modal tool such as the
  // wizard is open) stays disabled after it.
  void ProgressBarClear(bool enableMe) override;

 private:
  Window m_window;
  bool m_wasEnabled = true;
};

}  // namespace tolvar
