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

UpdateWindow::UpdateWindow(ProgramContext& context, ConnectionProfile& profile, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_profile(profile),
      m_probe(new DiscoveryProbe(remote::LoadDiscoverySettings(*context.settings), this)),
      m_tmrTimeout(new QTimer(this)),
      m_tmrUnload(new QTimer(this)) {
  setObjectName(L("frmAutoUpdate"));
  setWindowTitle(L("Auto Connection Update"));
  setAccessibleName(L("Auto Connection Update"));
  auto* column = new QVBoxLayout(this);
  m_lblTask = new ValueLabel(L("lblTask"), L("Task"), this);
  m_lblTask->SetValue(L("Updating Connection..."));
  column->addWidget(m_lblTask);
  auto* buttons = new QHBoxLayout;
  m_cmdCancel = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  buttons->addStretch(1);
  buttons->addWidget(m_cmdCancel);
  column->addLayout(buttons);
  resize(300, 90);
  console::RestorePosition(*this, kFormName, parent, context);

  m_tmrTimeout->setSingleShot(true);
  m_tmrTimeout->setInterval(kTimeoutMs);
  m_tmrUnload->setSingleShot(true);
  m_tmrUnload->setInterval(kCloseDelayMs);
  connect(m_tmrTimeout, &QTimer::timeout, this, &UpdateWindow::OnTimeout);
  connect(m_tmrUnload, &QTimer::timeout, this, [this] { done(m_updated ? Accepted : Rejected); });
  connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_probe, &DiscoveryProbe::answered, this, &UpdateWindow::OnAnswer);

  // A port that cannot be bound ends, like silence, with "Update Failed".
  if (m_probe->Open())
    m_probe->Ping();
  m_tmrTimeout->start();
}

UpdateWindow::~UpdateWindow() {
  m_tmrTimeout->stop();
  m_tmrUnload->stop();
  m_probe->Close();
  console::StorePosition(*this, kFormName, m_context);
}

QString UpdateWindow::TaskLine() const {
  return m_lblTask->text();
}

void UpdateWindow::OnAnswer(const remote::DiscoveryAnswer& answer) {
  if (m_updated || m_tmrUnload->isActive() || !UpdateFromAnswer(m_profile, answer))
    return;
  m_probe->Close();
  m_updated = true;
  EndSearch(L("Connection Updated"), false);
}

void UpdateWindow::OnTimeout() {
  EndSearch(L("Update Failed"), true);
}

void UpdateWindow::EndSearch(const QString& task, bool bold) {
  m_tmrTimeout->stop();
  m_lblTask->SetValue(task);
  QFont font = m_lblTask->font();
  font.setBold(bold);
  m_lblTask->setFont(font);
  m_cmdCancel->setText(L("Close"));
  m_cmdCancel->setAccessibleName(L("Close"));
  m_tmrUnload->start();
  emit searchEnded();
}

}  // namespace tolvar
