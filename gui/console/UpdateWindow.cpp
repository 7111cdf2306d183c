// SPDX-License-Identifier: MIT
#include "gui/console/UpdateWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/console/DiscoveryProbe.h"
#include "gui/console/WindowParts.h"
#include "gui/core/ProgramContext.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar {

// The timeout timer fires once after 4000 ms and ends the search as "Update Failed". The second
// timer closes the dialog 1000 ms after any end: Accepted when updated, otherwise Rejected. The
// timeout starts even when Open fails, so an unbound port also fails after four seconds.
UpdateWindow::UpdateWindow(ProgramContext& context, ConnectionProfile& profile, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_profile(profile),
      m_probe(new DiscoveryProbe(remote::LoadDiscoverySettings(*context.settings), this)),
      m_timeoutTimer(new QTimer(this)),
      m_unloadTimer(new QTimer(this)) {
  setObjectName(L("frmAutoUpdate"));
  setWindowTitle(L("Auto Connection Update"));
  setAccessibleName(L("Auto Connection Update"));
  auto* column = new QVBoxLayout(this);
  m_task = new ValueLabel(L("lblTask"), L("Task"), this);
  m_task->SetValue(L("Updating Connection..."));
  column->addWidget(m_task);
  auto* buttons = new QHBoxLayout;
  m_cancelButton = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  buttons->addStretch(1);
  buttons->addWidget(m_cancelButton);
  column->addLayout(buttons);
  resize(300, 90);
  console::RestorePosition(*this, kFormName, parent, context);

  m_timeoutTimer->setSingleShot(true);
  m_timeoutTimer->setInterval(kTimeoutMs);
  m_unloadTimer->setSingleShot(true);
  m_unloadTimer->setInterval(kCloseDelayMs);
  connect(m_timeoutTimer, &QTimer::timeout, this, &UpdateWindow::OnTimeout);
  connect(m_unloadTimer, &QTimer::timeout, this, [this] { done(m_updated ? Accepted : Rejected); });
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_probe, &DiscoveryProbe::answered, this, &UpdateWindow::OnAnswer);

  // A port that cannot be bound ends, like silence, with "Update Failed".
  if (m_probe->Open())
    m_probe->Ping();
  m_timeoutTimer->start();
}

// The timers stop and the probe closes before the labels go away, so that neither a timeout nor a
// late answer reaches a window being destroyed.
UpdateWindow::~UpdateWindow() {
  m_timeoutTimer->stop();
  m_unloadTimer->stop();
  m_probe->Close();
  console::StorePosition(*this, kFormName, m_context);
}

QString UpdateWindow::TaskLine() const {
  return m_task->text();
}

// Answers are ignored once an update happened or the close delay is running, and also when
// UpdateFromAnswer does not use them. The first answer it accepts closes the probe, so no further
// answers come in.
void UpdateWindow::OnAnswer(const remote::DiscoveryAnswer& answer) {
  if (m_updated || m_unloadTimer->isActive() || !UpdateFromAnswer(m_profile, answer))
    return;
  m_probe->Close();
  m_updated = true;
  EndSearch(L("Connection Updated"), false);
}

void UpdateWindow::OnTimeout() {
  EndSearch(L("Update Failed"), true);
}

// Stopping the timeout first keeps a success from being overwritten by "Update Failed". Failure
// shows in bold and success in plain text. The unload timer then closes the window.
void UpdateWindow::EndSearch(const QString& task, bool bold) {
  m_timeoutTimer->stop();
  m_task->SetValue(task);
  QFont font = m_task->font();
  font.setBold(bold);
  m_task->setFont(font);
  m_cancelButton->setText(L("Close"));
  m_cancelButton->setAccessibleName(L("Close"));
  m_unloadTimer->start();
  emit searchEnded();
}

}  // namespace tolvar
