// SPDX-License-Identifier: MIT
#pragma once
// The launch window in its four modes: starting an XBE on the console,
// creating a shortcut to one, editing the shortcuts, and switching the
// console off. Launch and shutdown log in on the window's own FTP object
// once the window is shown and report like the download window.
#include <QDialog>

#include <memory>

#include "gui/remote/ConsoleLogin.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace tolvar {

class ValueLabel;
struct ConsoleServices;

namespace remote {
class ClosingGuard;
class FtpClient;
}  // namespace remote

class LaunchWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFormName = "frmlaunchxbe";
  enum class Mode { kLaunch = 0, kCreateShortcut = 1, kEditShortcuts = 2, kShutdown = 3 };

  LaunchWindow(ConsoleServices& services, QWidget* parent);
  ~LaunchWindow() override;

  // Each sets the window up for one mode; call one before showing it.
  void LaunchShortcut(const QString& title, const QString& xbePath);
  void CreateShortcut(const QString& title, const QString& xbePath);
  void EditShortcut();
  void ShutdownXbox();

  Mode WindowMode() const { return m_mode; }
  bool Launched() const { return m_launched; }
  // The bold task line and the text below it.
  QString TaskLine() const;
  QString DetailText() const;
  // True once the launch or shutdown task has ended.
  bool TaskDone() const { return m_done; }

  // The OK button of the shortcut modes, for tests.
  void SaveShortcuts();

 signals:
  void taskEnded();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildProgress(const QString& caption, const QString& task);
  void BuildButtons(bool withOK);
  void RunTask();
  void ShowMessage(const QString& message);
  void ShowDetail(const QString& text);
  void EndTask();

  ConsoleServices& m_services;
  Mode m_mode = Mode::kLaunch;
  QString m_title;
  QString m_xbePath;
  bool m_launched = false;
  bool m_started = false;
  bool m_done = false;

  std::unique_ptr<remote::FtpClient> m_ftp;
  remote::FtpSession m_session;
  std::unique_ptr<remote::ClosingGuard> m_guard;

  QVBoxLayout* m_column = nullptr;
  ValueLabel* m_task = nullptr;
  ValueLabel* m_detail = nullptr;
  QLineEdit* m_titleEdit = nullptr;
  QTreeWidget* m_files = nullptr;
  QPushButton* m_removeButton = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
};

}  // namespace tolvar
