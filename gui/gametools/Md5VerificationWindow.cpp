// SPDX-License-Identifier: MIT
#include "gui/gametools/Md5VerificationWindow.h"
#include "gui/core/Literal.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/core/LogModel.h"
#include "gui/core/ProgramContext.h"
#include "gui/gametools/Md5Verification.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar {

// The session gets the log, the library folder and a work file path made by appending "MD5_PC.bin"
// to the context's temp folder text.
Md5VerificationWindow::Md5VerificationWindow(ProgramContext& context, ConnectionProfile& profile,
                                             QWidget* parent)
    : QDialog(parent),
      m_session(new Md5Verification(profile, *context.log, context.libraryFolder,
                                    context.GetTempFolder() + L("MD5_PC.bin"), this)) {
  setObjectName(L("frmMD5"));
  setWindowTitle(L("Verify MD5"));
  m_actionIcon = new QLabel(this);
  m_actionIcon->setObjectName(L("imgAction"));
  m_actionIcon->setPixmap(LogIconFor(kIconJob).pixmap(32, 32));
  m_actionIcon->setAccessibleName(L("Working"));
  m_task = new ValueLabel(L("lblTask"), L("Task"), this);
  m_task->SetValue(L("Creating MD5 Info..."));
  m_status = new ValueLabel(L("lblStatus"), L("Status"), this);
  m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The status line stays hidden until ShowResult fills it and shows it.
  m_status->hide();
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(L("prgTotal"));
  m_progress->setAccessibleName(L("Progress"));
  m_progress->setTextVisible(false);
  m_cancelButton = new QPushButton(L("Cancel"), this);
  m_cancelButton->setObjectName(L("cmdCancel"));

  auto* words = new QVBoxLayout;
  words->addWidget(m_task);
  words->addWidget(m_progress);
  words->addWidget(m_status);
  auto* top = new QHBoxLayout;
  top->addWidget(m_actionIcon, 0, Qt::AlignTop);
  top->addLayout(words, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cancelButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  // The minimum width follows the context's pixel conversion, plus a fixed 60 pixels.
  setMinimumWidth(context.PixelsX(3495) + 60);

  connect(m_session, &Md5Verification::taskChanged, m_task, &ValueLabel::SetValue);
  connect(m_session, &Md5Verification::progressChanged, this, [this](int value, int maximum) {
    // The upper bound is kept at 1 or more: a maximum of 0 gives a 0..1 range with an empty bar,
    // not a 0..0 range, which QProgressBar draws as a busy indicator.
    m_progress->setRange(0, std::max(maximum, 1));
    m_progress->setValue(value);
  });
  connect(m_session, &Md5Verification::resultShown, this, &Md5VerificationWindow::ShowResult);
  connect(m_session, &Md5Verification::closeButtonShown, this,
          [this] { m_cancelButton->setText(L("Close")); });
  // m_unloading is set before close() so closeEvent lets the close through without asking the
  // session again.
  connect(m_session, &Md5Verification::windowClosing, this, [this] {
    m_unloading = true;
    close();
  });
  connect(m_cancelButton, &QPushButton::clicked, this, [this] {
    // The window closes only when the session agrees to cancel; otherwise the click leaves
    // everything as it is.
    if (m_session->Cancel()) {
      m_unloading = true;
      close();
    }
  });
}

Md5VerificationWindow::~Md5VerificationWindow() = default;

void Md5VerificationWindow::CompareFolders(const QString& folderPc, const QString& folderFtp) {
  m_session->CompareFolders(folderPc, folderFtp);
}

void Md5VerificationWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent runs on every show, so m_started makes Start be scheduled once; the timer queues it
  // on the event loop, so the dialog finishes showing before the work begins.
  if (!m_started) {
    m_started = true;
    QTimer::singleShot(1, m_session, &Md5Verification::Start);
  }
}

void Md5VerificationWindow::closeEvent(QCloseEvent* event) {
  // Any other close is put to the session; when RequestClose refuses, the event is ignored and the
  // window stays open.
  if (m_unloading || m_session->RequestClose()) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
}

void Md5VerificationWindow::ShowResult(const QString& text) {
  // The icon turns to the error icon for every result, whatever the text says.
  m_actionIcon->setPixmap(LogIconFor(kIconError).pixmap(32, 32));
  m_actionIcon->setAccessibleName(L("Result"));
  m_progress->hide();
  QFont bold = m_task->font();
  bold.setBold(true);
  m_task->setFont(bold);
  // The text before the first '|' heads the task line, and the rest becomes the status with each
  // further '|' as a line break: "Done|3 files|1 differs" gives task "Done" and status "3 files"
  // over "1 differs". Text with no '|' shows as the status under the task "Error".
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar >= 0) {
    m_task->SetValue(text.left(bar));
    m_status->SetValue(text.mid(bar + 1).replace(QLatin1Char('|'), QLatin1Char('\n')));
  } else {
    m_task->SetValue(L("Error"));
    m_status->SetValue(text);
  }
  m_status->show();
  m_cancelButton->setText(L("Close"));
  // The dialog is resized to fit the status line that has just appeared, which may run over
  // several lines.
  adjustSize();
}

}  // namespace tolvar
