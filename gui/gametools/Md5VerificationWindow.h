// SPDX-License-Identifier: MIT
#pragma once
// "Verify MD5": the task line, a progress bar, the outcome and Cancel. A
// thin view over Md5Verification; it starts once shown and, after "OK",
// closes itself.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tolvar {

class ConnectionProfile;
class Md5Verification;
class ValueLabel;
struct ProgramContext;

class Md5VerificationWindow : public QDialog {
  Q_OBJECT
 public:
  Md5VerificationWindow(ProgramContext& context, ConnectionProfile& profile, QWidget* parent);
  ~Md5VerificationWindow() override;

  // Called before the window is shown.
  void CompareFolders(const QString& folderPc, const QString& folderFtp);
  Md5Verification& Session() { return *m_session; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowResult(const QString& text);

  Md5Verification* m_session;
  bool m_started = false;
  bool m_unloading = false;
  QLabel* m_actionIcon;
  ValueLabel* m_task;
  ValueLabel* m_status;
  QProgressBar* m_progress;
  QPushButton* m_cancelButton;
};

}  // namespace tolvar
