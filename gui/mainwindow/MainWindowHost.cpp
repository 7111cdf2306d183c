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

bool MainWindowHost::ConfirmYes(int n, const QString& sText) {
  return ConfirmMessage(*m_ctx.ui, *m_ctx.settings, n, sText, &m_window) == MsgResult::kYes;
}

QString MainWindowHost::SaveFileDialog(const QString& sFilter, const QString& sDefaultName,
                                       const QString& sDefaultExtension,
                                       const QString& sInitialFolder, const QString& sTitle) {
  return tolvar::SaveFileDialog(*m_ctx.ui, *m_ctx.settings, sFilter, sDefaultName,
                                sDefaultExtension, sInitialFolder, sTitle, kDialogDefault,
                                &m_window);
}

QString MainWindowHost::OpenFileDialog(const QString& sFilter, const QString& sInitialFolder,
                                       const QString& sTitle) {
  return tolvar::OpenFileDialog(*m_ctx.ui, sFilter, QString(), QString(), sInitialFolder, sTitle,
                                kDialogDefault, &m_window);
}

void MainWindowHost::ShowLog() {
  m_window.Log().ShowOrRaise();
}

void MainWindowHost::ProgressBar(qint32 lStatus) {
  if (lStatus != 0)
    m_bWasEnabled = m_window.isEnabled();
  m_window.ProgressBar(lStatus);
}

void MainWindowHost::ProgressBarClear(bool bEnableMe) {
  m_window.ProgressBarClear(bEnableMe && m_bWasEnabled);
}

}  // namespace tolvar
