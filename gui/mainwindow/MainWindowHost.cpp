// SPDX-License-Identifier: MIT
#include "gui/mainwindow/MainWindowHost.h"

#include <QWidget>

namespace tolvar {

void MainWindowHost::ShowLog() {
  m_window.showLog();
}

void MainWindowHost::ProgressBar(qint32 status) {
  // Only the start of a run (nonzero status) records whether the window was enabled; the steps
  // with 0 keep that record for the clear.
  if (status != 0)
    m_wasEnabled = m_window.window.isEnabled();
  m_window.progressBar(status);
}

void MainWindowHost::ProgressBarClear(bool enableMe) {
  m_window.progressBarClear(enableMe && m_wasEnabled);
}

}  // namespace tolvar
