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

Md5VerificationWindow::Md5VerificationWindow(ProgramContext& context, ConnectionProfile& profile,
                                             QWidget* parent)
    : QDialog(parent),
      m_session(new Md5Verification(profile, *context.log, context.libraryFolder,
                                    context.GetTempFolder() + L("MD5_PC.bin"), this)) {
  setObjectName(L("frmMD5"));
  setWindowTitle(L("Verify MD5"));
  m_imgAction = new QLabel(this);
  m_imgAction->setObjectName(L("imgAction"));
  m_imgAction->setPixmap(LogIconFor(kIconJob).pixmap(32, 32));
  m_imgAction->setAccessibleName(L("Working"));
  m_lblTask = new ValueLabel(L("lblTask"), L("Task"), this);
  m_lblTask->SetValue(L("Creating MD5 Info..."));
  m_lblStatus = new ValueLabel(L("lblStatus"), L("Status"), this);
  m_lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_lblStatus->hide();
  m_prgTotal = new QProgressBar(this);
  m_prgTotal->setObjectName(L("prgTotal"));
  m_prgTotal->setAccessibleName(L("Progress"));
  m_prgTotal->setTextVisible(false);
  m_cmdCancel = new QPushButton(L("Cancel"), this);
  m_cmdCancel->setObjectName(L("cmdCancel"));

  auto* words = new QVBoxLayout;
  words->addWidget(m_lblTask);
  words->addWidget(m_prgTotal);
  words->addWidget(m_lblStatus);
  auto* top = new QHBoxLayout;
  top->addWidget(m_imgAction, 0, Qt::AlignTop);
  top->addLayout(words, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cmdCancel);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  setMinimumWidth(context.PixelsX(3495) + 60);

  connect(m_session, &Md5Verification::taskChanged, m_lblTask, &ValueLabel::SetValue);
  connect(m_session, &Md5Verification::progressChanged, this, [this](int value, int maximum) {
    m_prgTotal->setRange(0, std::max(maximum, 1));
    m_prgTotal->setValue(value);
  });
  connect(m_session, &Md5Verification::resultShown, this, &Md5VerificationWindow::ShowResult);
  connect(m_session, &Md5Verification::closeButtonShown, this,
          [this] { m_cmdCancel->setText(L("Close")); });
  connect(m_session, &Md5Verification::windowClosing, this, [this] {
    m_unloading = true;
    close();
  });
  connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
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
  if (!m_started) {
    m_started = true;
    QTimer::singleShot(1, m_session, &Md5Verification::Start);
  }
}

void Md5VerificationWindow::closeEvent(QCloseEvent* event) {
  if (m_unloading || m_session->RequestClose()) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
}

void Md5VerificationWindow::ShowResult(const QString& text) {
  m_imgAction->setPixmap(LogIconFor(kIconError).pixmap(32, 32));
  m_imgAction->setAccessibleName(L("Result"));
  m_prgTotal->hide();
  QFont bold = m_lblTask->font();
  bold.setBold(true);
  m_lblTask->setFont(bold);
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar >= 0) {
    m_lblTask->SetValue(text.left(bar));
    m_lblStatus->SetValue(text.mid(bar + 1).replace(QLatin1Char('|'), QLatin1Char('\n')));
  } else {
    m_lblTask->SetValue(L("Error"));
    m_lblStatus->SetValue(text);
  }
  m_lblStatus->show();
  m_cmdCancel->setText(L("Close"));
  adjustSize();
}

}  // namespace tolvar
