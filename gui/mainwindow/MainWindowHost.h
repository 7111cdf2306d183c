#pragma once
// The main window as the layout tools' host: its dialogs, questions, log and
// progress bar. Shared by the layout panel and by the build jobs' checks.
#include <vector>

#include "gui/layout/LayoutHost.h"

namespace tolvar {

class MainWindow;
struct ProgramContext;

class MainWindowHost : public LayoutHost {
 public:
  MainWindowHost(MainWindow& window, ProgramContext& context) : m_window(window), m_ctx(context) {}

  void ShowErrorMessage(int n) override;
  bool ConfirmYes(int n, const QString& text) override;
  QString SaveFileDialog(const QString& filter, const QString& defaultName,
                         const QString& defaultExtension, const QString& initialFolder,
                         const QString& title) override;
  QString OpenFileDialog(const QString& filter, const QString& initialFolder,
                         const QString& title) override;
  void ShowLog() override;
  void ProgressBar(qint32 status) override;
  // A window that was disabled when the run began (a modal tool such as the
  // wizard is open) stays disabled after it.
  void ProgressBarClear(bool enableMe) override;

 private:
  MainWindow& m_window;
  ProgramContext& m_ctx;
  bool m_wasEnabled = true;
};

// Until the layout editor exists, nothing takes the hand-over.
class NoEditor : public EditorHandOver {
 public:
  void HandOver(int, const std::vector<qint32>&, const QString&) override {}
};

}  // namespace tolvar
