// SPDX-License-Identifier: MIT
#pragma once
// "Auto Connection Update": looks for the active profile's console by its
// nickname and, when it answers, takes its address, port and log-in into
// the profile, so that a failed log-in can be tried again.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace tolvar {

class ConnectionProfile;
class DiscoveryProbe;
class ValueLabel;
struct ProgramContext;

namespace remote {
struct DiscoveryAnswer;
}

class UpdateWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFormName = "frmautoupdate";
  static constexpr int kTimeoutMs = 4000;
  static constexpr int kCloseDelayMs = 1000;

  UpdateWindow(ProgramContext& context, ConnectionProfile& profile, QWidget* parent);
  ~UpdateWindow() override;

  bool ConnectionUpdated() const { return m_updated; }
  QString TaskLine() const;

 signals:
  // The search ended, with or without an update; the window closes soon.
  void searchEnded();

 private:
  void OnAnswer(const remote::DiscoveryAnswer& answer);
  void OnTimeout();
  void EndSearch(const QString& task, bool bold);

  ProgramContext& m_context;
  ConnectionProfile& m_profile;
  DiscoveryProbe* m_probe;
  QTimer* m_timeoutTimer;
  QTimer* m_unloadTimer;
  ValueLabel* m_task = nullptr;
  QPushButton* m_cancelButton = nullptr;
  bool m_updated = false;
};

}  // namespace tolvar
