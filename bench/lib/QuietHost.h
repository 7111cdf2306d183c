// SPDX-License-Identifier: MIT
#pragma once
// The desktop benchmarks' stand-in for the windows around the work: every
// question answered No, every dialog cancelled, nothing opened, no progress
// bar; and the two small conversions they all need.
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>

#include "gui/core/ProgressHost.h"
#include "gui/core/UserInterface.h"

namespace bench {

class QuietHost : public tolvar::IUserInterface,
                  public tolvar::IDesktopShell,
                  public tolvar::ProgressHost {
 public:
  tolvar::MsgResult MessageBox(QWidget*, const QString&, const QString&, tolvar::MsgButtons,
                               tolvar::MsgIcon) override {
    return tolvar::MsgResult::kNo;
  }
  QString BrowseForFolder(QWidget*, const QString&, const QString&) override { return QString(); }
  QString OpenFileDialog(QWidget*, const tolvar::FileDialogRequest&) override { return QString(); }
  QString SaveFileDialog(QWidget*, const tolvar::FileDialogRequest&) override { return QString(); }
  int ExecDialog(QDialog&) override { return 0; }
  bool ShellOpen(const QString&, const QString&) override { return false; }
  bool StartProgram(const QString&, const QStringList&) override { return false; }
};

inline QString Q(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

inline double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace bench
