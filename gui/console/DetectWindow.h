// SPDX-License-Identifier: MIT
#pragma once
// "Auto Detect Connection": every console that answers the discovery
// datagram, one row per answer, to start a new profile from.
#include <QDialog>

#include "gui/remote/Discovery.h"

class QPushButton;
class QTimer;
class QTreeWidget;

namespace tolvar {

class DiscoveryProbe;
struct ProgramContext;

class DetectWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFormName = "frmautodetect";
  // The Refresh button waits this long before it can send again.
  static constexpr int kRefreshPauseMs = 5000;
  // What a password column shows: a secret is not shown in the clear.
  static QString MaskedPassword();

  DetectWindow(ProgramContext& context, QWidget* parent);
  ~DetectWindow() override;

  // After OK: the console chosen; its name is both the profile's name and
  // its nickname.
  bool ConnectionSelected() const { return m_selected; }
  const remote::DiscoveryAnswer& Chosen() const { return m_chosen; }

  void Refresh();

 signals:
  // A row was added.
  void answerListed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddAnswer(const remote::DiscoveryAnswer& answer);
  void Choose();

  ProgramContext& m_context;
  DiscoveryProbe* m_probe;
  QTimer* m_refreshTimer;
  QTreeWidget* m_answers = nullptr;
  QPushButton* m_refreshButton = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
  bool m_selected = false;
  remote::DiscoveryAnswer m_chosen;
};

}  // namespace tolvar
