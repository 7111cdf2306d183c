// SPDX-License-Identifier: MIT
#include "gui/uploadwindow/UploadTransfer.h"

#include <QLocale>
#include <QTimer>

#include <algorithm>

#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/explorer/ExplorerSession.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/FtpClient.h"

namespace tolvar::uploadwindow {

namespace {

// Runs one upload for the progress window. Start shows the task, and Begin then logs in on the
// next event-loop turn and hands the files to an UploadSession. The session's Progress signals
// refresh the figures, and its Finished signal or a Cancel ends the transfer in OnFinished.
// OnFinished acts once, guarded by m_ended. It freezes the figures, deletes leftover temporary
// files over a new connection, logs the outcome and logs out after a short delay.
QString Speed(double bytesPerSecond) {
  return QLocale().toString(bytesPerSecond / 1024.0, 'f', 0) + L(" KB/s");
}

}  // namespace

UploadTransfer::UploadTransfer(ConnectionProfile& profile, LogModel& log,
                               const upload::UploadSource& source, const QString& target,
                               upload::TargetMode mode, remote::ConnectionUpdater* updater,
                               QObject* parent)
    : TransferFeed(parent),
      m_profile(profile),
      m_log(log),
      m_source(source),
      m_target(target),
      m_mode(mode),
      m_updater(updater),
      m_filesLeft(source.FileCount()),
      m_bytesLeft(source.TotalBytes()) {
  // The figures are filled from the source's totals before any progress, so the window opens with
  // everything still left.
  UpdateFigures(false);
}

UploadTransfer::~UploadTransfer() = default;

void UploadTransfer::Start() {
  if (m_started)
    return;
  m_started = true;
  emit taskChanged(L("Connecting..."));
  // The window paints its task line before the log-in blocks.
  QTimer::singleShot(0, this, &UploadTransfer::Begin);
}

void UploadTransfer::Begin() {
  // A Cancel that arrived before this deferred call has already ended the transfer, so no log-in
  // starts.
  if (m_ended)
    return;
  m_log.Comment(L("Uploading to ") + m_target + L("..."), kIconSearch,
                CommentStyle().Bold().Separator().Tip(m_source.Location()));
  m_connection = std::make_unique<explorer::ExplorerSession>(m_profile, false);
  m_connection->SetUpdater(m_updater);
  QString message;
  if (!m_connection->Login(&message)) {
    // Cancel, reached while the log-in blocked, has already closed the connection and ended the
    // transfer, so the failure is not reported again.
    if (m_stopped)
      return;
    // A failure with no text gets the catalogued form, a title and a line joined by '|', which
    // OnFinished splits as it stands.
    return OnFinished(false, message.isEmpty() ? L("Upload Error|The log-in failed.") : message);
  }
  QString label = m_profile.Connection();
  // Spaces become non-breaking so the connection label does not wrap.
  label.replace(QLatin1Char(' '), QChar(0xA0));
  emit connectionShown(label, m_connection->Ftp().SystemReply());
  m_session = std::make_unique<upload::UploadSession>(m_connection->Ftp(), m_source,
                                                      m_connection->FtpPath(m_target), m_mode);
  connect(m_session.get(), &upload::UploadSession::Progress, this, &UploadTransfer::OnProgress);
  connect(m_session.get(), &upload::UploadSession::Finished, this, &UploadTransfer::OnFinished);
  emit taskChanged(L("Uploading Files..."));
  // The clock starts only now, so elapsed time and speeds leave out the log-in.
  m_clock.start();
  m_session->Start();
}

bool UploadTransfer::Cancel() {
  if (m_ended)
    return false;
  m_stopped = true;
  emit taskChanged(L("Cancelled"));
  if (m_session && m_session->Running()) {
    // Finished follows, once the temporary file is gone.
    m_session->Stop();
    return true;
  }
  // With no running session (the log-in not done, or the session already finished) the connection
  // is closed and the transfer is ended here; the result tells whether there was a connection to
  // close.
  const bool connected = Connected();
  if (connected)
    m_connection->Ftp().Close();
  OnFinished(false, L("Upload Cancelled|"));
  return connected;
}

bool UploadTransfer::Connected() const {
  // Once ended the connection only waits for its log-out: the window may go.
  return !m_ended && m_connection && m_connection->Connected();
}

QStringList UploadTransfer::Arrived() const {
  return m_session ? m_session->Arrived() : QStringList();
}

void UploadTransfer::OnProgress(const QString&, int filesLeft, qint64 bytesLeft,
                                qint64 bytesPerSecond) {
  m_filesLeft = filesLeft;
  m_bytesLeft = bytesLeft;
  m_speed = bytesPerSecond;
  UpdateFigures(false);
}

void UploadTransfer::UpdateFigures(bool final) {
  const qint64 total = m_source.TotalBytes();
  // A negative bytes-left count is treated as 0, so sent never exceeds total.
  const qint64 sent = total - std::max<qint64>(0, m_bytesLeft);
  const double elapsed = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0;
  const int files = m_source.FileCount();
  // With bytes to send, the bar runs from 0 to 100 by bytes, so 30 MB of 120 MB gives 25. A source
  // of empty files counts files instead, with a maximum of at least 1 so that an empty source does
  // not give a zero range.
  m_figures.progressMax = total > 0 ? 100 : std::max(files, 1);
  m_figures.progressValue = total > 0
                                ? int(std::clamp(double(sent) / double(total) * 100.0, 0.0, 100.0))
                                : files - m_filesLeft;
  // After a success, files left reads 0 whatever the last progress said.
  m_figures.filesRemaining = QString::number(final && m_complete ? 0 : m_filesLeft);
  m_figures.sizeRemaining = download::MegabytesText(std::max<qint64>(0, m_bytesLeft));
  m_figures.totalSize = download::MegabytesText(total);
  m_figures.timeElapsed = download::MinutesSecondsText(qRound64(elapsed));
  m_figures.averageSpeed = elapsed > 0 ? Speed(double(sent) / elapsed) : L("0 KB/s");
  if (final) {
    m_figures.currentSpeed.clear();
    m_figures.timeRemaining.clear();
  } else {
    // The session measures speed over a span; until then, as the downloads say.
    m_figures.currentSpeed = m_speed > 0 ? Speed(double(m_speed)) : L("Calculating");
    // Time left is extrapolated from the average so far, bytes left / bytes sent × elapsed: 90 MB
    // left after 30 MB in 60 s gives 180 s. Until a second has passed with something sent, the
    // previous text stays.
    if (sent > 0 && elapsed >= 1)
      m_figures.timeRemaining = download::MinutesSecondsText(
          qRound64(double(std::max<qint64>(0, m_bytesLeft)) / double(sent) * elapsed));
  }
  emit figuresChanged();
}

void UploadTransfer::OnFinished(bool ok, const QString& message) {
  // A Finished that follows a Cancel, or a second Cancel, finds m_ended set and does nothing.
  if (m_ended)
    return;
  m_ended = true;
  m_complete = ok;
  // A success shows everything sent even if the last progress report lagged.
  if (ok)
    m_bytesLeft = 0;
  UpdateFigures(true);
  // The session's own notes follow its first line; a catalogued FTP text
  // (a failed log-in) has its title and lines already.
  QStringList lines;
  if (!ok) {
    // A message with '|' already holds its title and lines, so it is split as it stands and no
    // leftover clean-up is tried.
    if (message.contains(QLatin1Char('|'))) {
      lines = message.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    } else {
      // Only the first line of the session's message is kept. The next line is the clean-up result
      // if there was one, otherwise the session's notes.
      lines << message.section(QLatin1Char('\n'), 0, 0);
      const QString cleanup = DeleteLeftover();
      if (!cleanup.isEmpty())
        lines << cleanup;
      else if (m_session)
        lines << m_session->Notes();
    }
  }
  m_message = lines.join(QLatin1Char('|'));
  LogOutcome(ok, lines);
  LogOut();
  if (ok) {
    emit taskChanged(L("Done"));
    emit completed();
  } else if (!m_stopped) {
    if (!message.contains(QLatin1Char('|'))) {
      // "<file> was not sent:" over its cause, so neither runs off the window.
      if (const qsizetype at = lines[0].indexOf(QLatin1String(": ")); at > 0)
        lines[0].replace(at, 2, QStringLiteral(":|"));
      // An uncatalogued message gets the Upload Error title in front, matching the catalogued
      // form.
      lines.prepend(L("Upload Error"));
    }
    emit failed(lines.join(QLatin1Char('|')));
  }
  emit ended();
}

QString UploadTransfer::DeleteLeftover() {
  // An empty result tells OnFinished to add the session's notes instead.
  if (!m_session || m_session->LeftOver().isEmpty())
    return {};
  const QStringList paths = m_session->LeftOver();
  explorer::ExplorerSession again(m_profile, false);
  QString cause;
  QStringList kept;
  if (again.Login(&cause)) {
    for (const QString& path : paths)
      if (!again.Ftp().Delete(path)) {
        kept << path;
        // Only the cause of the last failed delete is kept for the message.
        cause = again.Ftp().LastErrorText();
      }
    again.Ftp().SetTimeout(5000);
    again.Ftp().Logout();
  } else {
    // A failed log-in reports every path as kept, with the log-in's cause.
    kept = paths;
  }
  if (kept.isEmpty())
    return L("The temporary file was deleted over a new connection: ") + paths.join(L(", "));
  return L("The temporary file could not be deleted over a new connection either: ") +
         kept.join(L(", ")) + L(" (") +
         QString(cause).replace(QLatin1Char('|'), QLatin1Char(' ')).simplified() + L(")");
}

void UploadTransfer::LogOutcome(bool ok, const QStringList& lines) {
  const QLocale locale;
  const QStringList arrived = Arrived();
  if (ok) {
    const qint64 bytes = m_source.TotalBytes();
    m_log.Comment(L("Upload Results..."), kIconInformation, CommentStyle().Bold().Separator());
    // The size is shown twice: in KB with no decimals and in bytes, both with the locale's digit
    // grouping.
    m_log.Comment(L("UPLOADED      : ") + locale.toString(double(bytes) / 1024.0, 'f', 0) +
                      L(" KB (") + locale.toString(bytes) + L(" bytes), ") +
                      QString::number(arrived.size()) + L(" files"),
                  kIconTreeBranch);
    m_log.Comment(L("AVERAGE SPEED : ") + m_figures.averageSpeed, kIconTreeBranch);
    m_log.Comment(L("TIME ELAPSED  : ") + m_figures.timeElapsed, kIconTreeEnd);
    return;
  }
  m_log.Comment(m_stopped ? L("Upload Stopped") : L("Upload Failed"),
                m_stopped ? kIconCancelled : kIconError, CommentStyle().Bold());
  for (const QString& line : lines)
    m_log.Comment(line, kIconTreeBranch);
  m_log.Comment(L("Arrived whole: ") + QString::number(arrived.size()) + L(" of ") +
                    QString::number(m_source.FileCount()) + L(" files"),
                arrived.isEmpty() ? kIconTreeEnd : kIconTreeBranch);
  for (qsizetype i = 0; i < arrived.size(); ++i)
    m_log.Comment(L("    ") + arrived[i], i + 1 == arrived.size() ? kIconTreeEnd : kIconTreeBranch);
}

void UploadTransfer::LogOut() {
  // After the session's own last call has returned.
  QTimer::singleShot(100, this, [this] {
    // The connection is checked again when the timer fires, since Cancel or the server may have
    // closed it in the meantime.
    if (!m_connection || !m_connection->Connected())
      return;
    m_connection->Ftp().SetTimeout(5000);
    m_connection->Ftp().Logout();
  });
}

}  // namespace tolvar::uploadwindow
