#include "gui/mainwindow/MainWindowHost.h"

#include "gui/core/CommonRoutines.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/ProgramContext.h"
#include "gui/mainwindow/LogWindow.h"
#include "gui/mainwindow/MainWindow.h"

namespace tolvar {

void MainWindowHost::ShowErrorMessage(int n) {
  tolvar::ShowErrorMessage(*m_ctx.ui, *m_ctx.settings, n, &m_window);
}

bool MainWindowHost::ConfirmYes(int n, const QString& text) {
  return ConfirmMessage(*m_ctx.ui, *m_ctx.settings, n, text, &m_window) == MsgResult::kYes;
}

QString MainWindowHost::SaveFileDialog(const QString& filter, const QString& defaultName,
                                       const QString& defaultExtension,
                                       const QString& initialFolder, const QString& title) {
  return tolvar::SaveFileDialog(*m_ctx.ui, *m_ctx.settings, filter, defaultName, defaultExtension,
                                initialFolder, title, kDialogDefault, &m_window);
}

QString MainWindowHost::OpenFileDialog(const QString& filter, const QString& initialFolder,
                                       const QString& title) {
  return tolvar::OpenFileDialog(*m_ctx.ui, filter, QString(), QString(), initialFolder, title,
                                kDialogDefault, &m_window);
}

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
