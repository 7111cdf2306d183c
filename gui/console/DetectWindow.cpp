// SPDX-License-Identifier: MIT
#include "gui/console/DetectWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/console/DiscoveryProbe.h"
#include "gui/console/WindowParts.h"
#include "gui/core/ProgramContext.h"
#include "gui/widgets/ListViewStyle.h"

namespace tolvar {
namespace {

// Column indexes in the order of the header labels set in the constructor.
enum Column { kName, kAddress, kPort, kLogin, kPassword };
// The real password is kept as item data in the password column, behind the masked text, and
// Choose reads it back from there.
constexpr int kPasswordRole = Qt::UserRole;

}  // namespace

QString DetectWindow::MaskedPassword() {
  // Always the same length, so the mask tells nothing about the password.
  return QString(8, QChar(0x2022));
}

DetectWindow::DetectWindow(ProgramContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_probe(new DiscoveryProbe(remote::LoadDiscoverySettings(*context.settings), this)),
      m_refreshTimer(new QTimer(this)) {
  setObjectName(L("frmAutoDetect"));
  setWindowTitle(L("Auto Detect Connection"));
  setAccessibleName(L("Auto Detect Connection"));
  auto* column = new QVBoxLayout(this);
  m_answers = Named(new QTreeWidget(this), "lvwDetect", "Consoles found");
  m_answers->setRootIsDecorated(false);
  m_answers->setColumnCount(5);
  m_answers->setHeaderLabels(
      {L("Connection"), L("IP Address"), L("Port"), L("Login"), L("Password")});
  m_answers->setSelectionMode(QAbstractItemView::SingleSelection);
  // Starting widths in pixels, in Column order.
  const int widths[] = {130, 100, 55, 70, 70};
  for (int c = 0; c < 5; ++c)
    m_answers->setColumnWidth(c, widths[c]);
  // Mouse presses land on the viewport, not on the tree itself, so the filter sits there; see
  // eventFilter.
  m_answers->viewport()->installEventFilter(this);
  column->addWidget(m_answers, 1);
  auto* buttons = new QHBoxLayout;
  m_refreshButton = Named(new QPushButton(L("Refresh"), this), "cmdRefresh", "Refresh");
  m_okButton = Named(new QPushButton(L("OK"), this), "cmdOK", "OK");
  m_cancelButton = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  buttons->addWidget(m_refreshButton);
  buttons->addStretch(1);
  buttons->addWidget(m_okButton);
  buttons->addWidget(m_cancelButton);
  column->addLayout(buttons);
  ApplyListViewStyle(*m_answers, *context.settings);
  resize(460, 240);

  // One-shot: each Refresh starts it, and its timeout re-enables the button kRefreshPauseMs (5000
  // ms) later.
  m_refreshTimer->setSingleShot(true);
  m_refreshTimer->setInterval(kRefreshPauseMs);
  connect(m_refreshTimer, &QTimer::timeout, m_refreshButton,
          [this] { m_refreshButton->setEnabled(true); });
  connect(m_refreshButton, &QPushButton::clicked, this, &DetectWindow::Refresh);
  connect(m_okButton, &QPushButton::clicked, this, &DetectWindow::Choose);
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_answers, &QTreeWidget::itemSelectionChanged, this,
          [this] { m_okButton->setEnabled(!m_answers->selectedItems().isEmpty()); });
  connect(m_probe, &DiscoveryProbe::answered, this, &DetectWindow::AddAnswer);
  // OK starts disabled and the selection handler above keeps it in step with whether a row is
  // selected.
  m_okButton->setEnabled(false);

  console::RestorePosition(*this, kFormName, parent, context);
  // A port that cannot be bound leaves the list empty.
  m_probe->Open();
  // The first datagram goes out at once, so opening the window already starts a search.
  Refresh();
}

DetectWindow::~DetectWindow() {
  // The socket is closed before the window position is stored.
  m_probe->Close();
  console::StorePosition(*this, kFormName, m_context);
}

void DetectWindow::Refresh() {
  // Clearing drops the old rows and their selection, which also disables OK; answers to the new
  // datagram arrive through AddAnswer.
  m_answers->clear();
  m_probe->Ping();
  m_refreshButton->setEnabled(false);
  m_refreshTimer->start();
}

void DetectWindow::AddAnswer(const remote::DiscoveryAnswer& answer) {
  // A console that answers twice is listed twice.
  auto* row = new QTreeWidgetItem(m_answers);
  row->setText(kName, answer.name);
  row->setText(kAddress, answer.ipAddress);
  row->setText(kPort, answer.portText);
  row->setText(kLogin, answer.userID);
  row->setText(kPassword, MaskedPassword());
  row->setData(kPassword, kPasswordRole, answer.password);
  // Emitted only after the row is complete.
  emit answerListed();
}

void DetectWindow::Choose() {
  const QList<QTreeWidgetItem*> rows = m_answers->selectedItems();
  if (rows.isEmpty())
    return;
  // With single selection there is at most one selected row.
  const QTreeWidgetItem& row = *rows.first();
  m_chosen.name = row.text(kName);
  m_chosen.ipAddress = row.text(kAddress);
  m_chosen.portText = row.text(kPort);
  // The port is kept both as shown and as a number: " 21 " gives 21, and text that is not a number
  // gives 0.
  m_chosen.port = row.text(kPort).trimmed().toInt();
  m_chosen.userID = row.text(kLogin);
  m_chosen.password = row.data(kPassword, kPasswordRole).toString();
  // Set before accept() so that ConnectionSelected is true by the time the dialog's run ends.
  m_selected = true;
  accept();
}

bool DetectWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_answers->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // A press on empty space clears the selection, which disables OK through the selection
    // handler.
    if (m_answers->itemAt(press->position().toPoint()) == nullptr)
      m_answers->clearSelection();
  }
  // The event is always passed on, so normal clicks and selection still work.
  return QDialog::eventFilter(watched, event);
}

}  // namespace tolvar
