// SPDX-License-Identifier: MIT
#include "gui/download/DownloadProgressWindow.h"
#include "gui/core/Literal.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/download/FolderInfoSession.h"
#include "gui/download/TransferFeed.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar::download {

namespace {

// Sizes the window first so rect() reflects its laid-out size, then puts its centre on the
// parent's frame centre. With no parent the window keeps whatever position Qt gives it.
void CentreOn(QWidget& window, QWidget* parent) {
  if (!parent)
    return;
  window.adjustSize();
  window.move(parent->frameGeometry().center() - window.rect().center());
}

}  // namespace

// The folder info window builds no figure panels and keeps the default close delay of
// kFolderInfoCloseMs (1000 ms). The session is a child of the window, so Qt deletes it with the
// window. Only failed and completed are connected, so the bar and task label keep what is set here
// until one of them arrives.
DownloadProgressWindow::DownloadProgressWindow(ConnectionProfile& profile, const QString& folder,
                                               const QString& contentFile, QWidget* parent)
    : QDialog(parent),
      m_profile(profile),
      m_info(new FolderInfoSession(profile, this)),
      m_folder(folder),
      m_contentFile(contentFile) {
  setObjectName(L("frmDownloadFolderInfo"));
  setWindowTitle(L("Folder Info"));
  BuildWindow(false);
  m_taskLabel->SetValue(L("Retrieving Folder Info..."));
  // A 0..0 range puts QProgressBar into its busy display. ShowCompleted later sets 0..1 at value 1
  // to show it full.
  m_progressBar->setRange(0, 0);  // no measure: the console works on its own
  connect(m_info, &FolderInfoSession::failed, this, &DownloadProgressWindow::ShowError);
  connect(m_info, &FolderInfoSession::completed, this, &DownloadProgressWindow::ShowCompleted);
  CentreOn(*this, parent);
}

// m_info and m_feed stay null here. That is how Begin, DownloadComplete, Connected and
// CancelSession fall through to m_download. The close delay is kDownloadCloseMs (3000 ms).
DownloadProgressWindow::DownloadProgressWindow(ConnectionProfile& profile, LogModel& log,
                                               const DownloadJob& job, QWidget* parent)
    : QDialog(parent),
      m_profile(profile),
      m_download(new DownloadSession(profile, log, this)),
      m_job(job),
      m_closeDelayMs(kDownloadCloseMs) {
  setObjectName(L("frmDownload"));
  setWindowTitle(L("Download"));
  BuildWindow(true);
  m_taskLabel->SetValue(L("Parsing Folder Info..."));
  Follow(m_download);
  CentreOn(*this, parent);
}

// The window does not own the feed; it only follows it. The task label stays empty until the feed
// emits taskChanged. Because m_info is null, ShowCompleted leaves the bar where the feed's last
// figures put it.
DownloadProgressWindow::DownloadProgressWindow(ConnectionProfile& profile, TransferFeed& feed,
                                               const QString& caption, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_feed(&feed), m_closeDelayMs(kDownloadCloseMs) {
  setObjectName(L("frmDownload"));
  setWindowTitle(caption);
  BuildWindow(true);
  Follow(m_feed);
  CentreOn(*this, parent);
}

// Works for any source that has these five signals; here those are DownloadSession and
// TransferFeed. It is only called from the two constructors that build the figure panels, so
// ShowFigures never runs without its labels.
template <class Source>
void DownloadProgressWindow::Follow(Source* source) {
  connect(source, &Source::taskChanged, m_taskLabel, &ValueLabel::SetValue);
  connect(source, &Source::figuresChanged, this, &DownloadProgressWindow::ShowFigures);
  // One signal sets the connection label's text and its tooltip together.
  connect(source, &Source::connectionShown, this, [this](const QString& label, const QString& tip) {
    m_connectionLabel->SetValue(label);
    m_connectionLabel->setToolTip(tip);
  });
  connect(source, &Source::failed, this, &DownloadProgressWindow::ShowError);
  connect(source, &Source::completed, this, &DownloadProgressWindow::ShowCompleted);
}

DownloadProgressWindow::~DownloadProgressWindow() = default;

// With figures false, only the task label, bar, status label and Cancel button are made. The
// connection row, both frames and their labels stay null, which is why ShowError checks
// m_filesFrame before hiding them.
void DownloadProgressWindow::BuildWindow(bool figures) {
  m_taskLabel = new ValueLabel(L("lblTask"), L("Task"), this);
  m_progressBar = new QProgressBar(this);
  m_progressBar->setObjectName(L("prgTotal"));
  m_progressBar->setAccessibleName(L("Progress"));
  m_progressBar->setTextVisible(false);
  m_statusLabel = new ValueLabel(L("lblStatus"), L("Status"), this);
  // The status label stays hidden until ShowError puts the error detail in it. It is selectable so
  // the detail can be copied.
  m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_statusLabel->hide();
  m_cancelButton = new QPushButton(L("Cancel"), this);
  m_cancelButton->setObjectName(L("cmdCancel"));
  // The same slot serves the button after TurnCancelIntoClose renames it to Close. OnCancelPressed
  // decides by session state, not by the button text.
  connect(m_cancelButton, &QPushButton::clicked, this, &DownloadProgressWindow::OnCancelPressed);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_taskLabel);
  if (figures) {
    m_connectionRow = new QWidget(this);
    m_connectionLabel = new ValueLabel(L("lblConnection"), L("Connection"), m_connectionRow);
    auto* connectionRow = new QFormLayout(m_connectionRow);
    connectionRow->setContentsMargins(0, 0, 0, 0);
    connectionRow->addRow(L("Connection:"), m_connectionLabel);
    layout->addWidget(m_connectionRow);
  }
  layout->addWidget(m_progressBar);
  if (figures) {
    m_filesFrame = new QGroupBox(L("Files"), this);
    m_filesFrame->setObjectName(L("fraFiles"));
    auto* files = new QFormLayout(m_filesFrame);
    // Each call makes a value label (object name, field name) at least 90 pixels wide, adds it to
    // the form under its caption, and returns it so the caller can store the pointer.
    auto add = [](QFormLayout* form, QWidget* frame, const char* name, const char* caption,
                  const char* field) {
      auto* label = new ValueLabel(L(name), L(field), frame);
      label->setMinimumWidth(90);
      form->addRow(L(caption), label);
      return label;
    };
    m_filesRemainingLabel =
        add(files, m_filesFrame, "lblFilesRemaining", "Files Remaining:", "Files Remaining");
    m_sizeRemainingLabel =
        add(files, m_filesFrame, "lblSizeRemaining", "Size Remaining:", "Size Remaining");
    m_totalSizeLabel = add(files, m_filesFrame, "lblTotalSize", "Total Size:", "Total Size");
    m_speedFrame = new QGroupBox(L("Speed"), this);
    m_speedFrame->setObjectName(L("fraSpeed"));
    auto* speed = new QFormLayout(m_speedFrame);
    m_currentSpeedLabel =
        add(speed, m_speedFrame, "lblCurrentSpeed", "Current Speed:", "Current Speed");
    m_averageSpeedLabel =
        add(speed, m_speedFrame, "lblAverageSpeed", "Average Speed:", "Average Speed");
    m_timeRemainingLabel =
        add(speed, m_speedFrame, "lblTimeRemaining", "Time Remaining:", "Time Remaining");
    m_timeElapsedLabel = add(speed, m_speedFrame, "lblTimeElapsed", "Time Elapsed:", "Time Elapsed");
    auto* frames = new QHBoxLayout;
    frames->addWidget(m_filesFrame);
    frames->addWidget(m_speedFrame);
    layout->addLayout(frames);
  }
  layout->addWidget(m_statusLabel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_cancelButton);
  layout->addLayout(buttons);
  // The window with figure panels needs more room, so its minimum width is 420 instead of 300.
  setMinimumWidth(figures ? 420 : 300);
}

// The session starts once, after the first show. Begin runs from the event loop a millisecond
// later rather than inside showEvent, and m_started stops a later re-show from starting it again.
void DownloadProgressWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_started) {
    m_started = true;
    QTimer::singleShot(1, this, &DownloadProgressWindow::Begin);
  }
}

// A close that came before the timer fired sets m_closing, so nothing starts. The source is picked
// by which pointer the constructor set.
void DownloadProgressWindow::Begin() {
  if (m_closing)
    return;
  if (m_info)
    m_info->Start(m_folder, m_contentFile);
  else if (m_feed)
    m_feed->Start();
  else
    m_download->Start(m_job);
}

// These three queries check the feed first, then the folder info session, then the download
// session, matching the order in Begin.
bool DownloadProgressWindow::DownloadComplete() const {
  if (m_feed)
    return m_feed->Complete();
  return m_info ? m_info->Complete() : m_download->Complete();
}

bool DownloadProgressWindow::Connected() const {
  if (m_feed)
    return m_feed->Connected();
  return m_info ? m_info->Connected() : m_download->Connected();
}

// The result is whatever the session returns; DownloadSession::Cancel returns false when nothing
// is connected.
bool DownloadProgressWindow::CancelSession() {
  if (m_feed)
    return m_feed->Cancel();
  return m_info ? m_info->Cancel() : m_download->Cancel();
}

// Reads from the feed if there is one, else from the download session; the folder info session is
// never a source here. The range is reset each time because progressMax may be 100 (a percentage)
// or the entry count plus one, as DownloadSession sets it.
void DownloadProgressWindow::ShowFigures() {
  const DownloadFigures& f = m_feed ? m_feed->Figures() : m_download->Figures();
  m_progressBar->setRange(0, f.progressMax);
  m_progressBar->setValue(f.progressValue);
  m_filesRemainingLabel->SetValue(f.filesRemaining);
  m_sizeRemainingLabel->SetValue(f.sizeRemaining);
  m_totalSizeLabel->SetValue(f.totalSize);
  m_currentSpeedLabel->SetValue(f.currentSpeed);
  m_averageSpeedLabel->SetValue(f.averageSpeed);
  m_timeRemainingLabel->SetValue(f.timeRemaining);
  m_timeElapsedLabel->SetValue(f.timeElapsed);
}

// m_ended stops closeEvent from cancelling a session that has already stopped. The message is
// split into a task line, shown in bold, and a detail line. The centre is taken before anything is
// hidden, so after adjustSize shrinks the window it is moved back around the same point.
void DownloadProgressWindow::ShowError(const QString& message) {
  m_ended = true;
  const remote::FtpMessageParts parts = remote::SplitFtpMessage(message);
  const QPoint centre = frameGeometry().center();
  m_progressBar->hide();
  if (m_filesFrame) {
    m_filesFrame->hide();
    m_speedFrame->hide();
    m_connectionRow->hide();
  }
  QFont bold = m_taskLabel->font();
  bold.setBold(true);
  m_taskLabel->setFont(bold);
  m_taskLabel->SetValue(parts.task);
  m_statusLabel->SetValue(parts.detail);
  m_statusLabel->show();
  TurnCancelIntoClose();
  adjustSize();
  if (isVisible())
    move(centre - rect().center());
}

// Only the folder info bar is in busy mode, so only it is filled here. The window then closes
// itself after m_closeDelayMs, which is 1000 or 3000 ms unless SetCloseDelay changed it.
void DownloadProgressWindow::ShowCompleted() {
  m_ended = true;
  if (m_info) {
    m_progressBar->setRange(0, 1);
    m_progressBar->setValue(1);
  }
  TurnCancelIntoClose();
  CloseLater();
}

void DownloadProgressWindow::TurnCancelIntoClose() {
  m_cancelButton->setText(L("Close"));
}

// m_closing is set before close() so closeEvent accepts without checking the session. The timer is
// tied to this window, so it does not fire after the window is gone.
void DownloadProgressWindow::CloseLater() {
  QTimer::singleShot(m_closeDelayMs, this, [this] {
    m_closing = true;
    close();
  });
}

// The first press during a connected, unfinished session cancels it but keeps the window open with
// the button renamed. A press once the session is no longer connected, or is complete, closes the
// window.
void DownloadProgressWindow::OnCancelPressed() {
  if (Connected() && !DownloadComplete()) {
    CancelSession();
    m_ended = true;
    TurnCancelIntoClose();
    return;  // the window stays until Close is pressed
  }
  m_closing = true;
  close();
}

// The close is accepted when the window is already closing, the session is not connected, or the
// download is complete. Otherwise, for example when the title-bar close is used mid-transfer, the
// close is refused, the session is cancelled, and CloseLater closes the window with m_closing set.
void DownloadProgressWindow::closeEvent(QCloseEvent* event) {
  if (m_closing || !Connected() || DownloadComplete()) {
    m_closing = true;
    // The session is cancelled when it never started or has not ended. For example, closing before
    // Begin's timer fires leaves m_started false, so CancelSession runs and Begin later returns at
    // its m_closing check.
    if (!m_started || !m_ended)
      CancelSession();
    event->accept();
    QDialog::closeEvent(event);
    return;
  }
  // Drop the connection; the call under way returns, then the window goes.
  event->ignore();
  CancelSession();
  m_ended = true;
  TurnCancelIntoClose();
  CloseLater();
}

}  // namespace tolvar::download
