// SPDX-License-Identifier: MIT
#include "gui/mainwindow/MainWindowHost.h"

#include "gui/mainwindow/LogWindow.h"
#include "gui/mainwindow/MainWindow.h"

namespace tolvar {

void MainWindowHost::ShowLog() {
  m_window.Log().ShowOrRaise();
}

void MainWindowHost::ProgressBar(qint32 status) {
  if (status != 0)
    m_wasEnabled = m_window.isEnabled();
  m_window.ProgressBar(status);
}

void MainWindowHost::ProgressBarClear(bool enableMe) {
  m_window.ProgressBarClear(enableMe && m_wasEnabled);
}

}  // namespace tolvar
