// SPDX-License-Identifier: MIT
#include "gui/download/DownloadSession.h"
#include "gui/core/Literal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "gui/core/LogModel.h"
#include "gui/download/StreamWriter.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/ConsoleName.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpErrors.h"
#include "gui/remote/FtpPaths.h"
#include "gui/remote/FetchSink.h"
#include "gui/remote/TcpClient.h"

namespace tolvar::download {

namespace {

// 1048576 bytes is 1 MiB; the constructor gives it to the boost socket as its receive buffer.
constexpr qint64 kReceiveBuffer = 1048576;
// After the last byte the console closes the stream; bytes beyond the list
// that come meanwhile are an error, silence this long is taken as the end.
constexpr int kStreamEndGraceMs = 1000;

// Turns bytes per second into whole kilobytes with locale grouping. For example, 2,097,152 B/s
// reads "2,048 KB/s".
QString Kilobytes(double bytes) {
  return QLocale().toString(bytes / 1024.0, 'f', 0) + L(" KB/s");
}

// A boost stream that went wrong once it ran: the catalogue's boost text
// speaks of starting the mode, which would point the wrong way.
QString BoostStreamError(const QString& what, const QString& detail) {
  // Joins the parts with '|': the "FTP Boost Error" heading, the what text, an empty part, then
  // the detail.
  return L("FTP Boost Error|") + what + L("||") + detail;
}

}  // namespace

// A normal fetch's bytes go to the writer, as the boost stream's do.
class DownloadSession::FetchTarget final : public remote::FetchSink {
 public:
  // The fetch sink for normal mode. Write passes bytes through TakeFetchedBytes, which returns
  // false once the writer has failed. Commit finishes the writer's open file and reports failure
  // if the writer failed. ErrorText gives the writer's failure text.
  explicit FetchTarget(DownloadSession& session) : m_session(session) {}
  bool Write(const QByteArray& bytes) override { return m_session.TakeFetchedBytes(bytes); }
  bool Commit() override {
    m_session.m_writer->Commit();
    return !m_session.m_writer->Failed();
  }
  QString ErrorText() const override { return m_session.m_writer->FailureText(); }

 private:
  DownloadSession& m_session;
};

// One decimal place of MiB; for example, 5,242,880 bytes reads "5.0 MB".
QString MegabytesText(qint64 bytes) {
  return QLocale().toString(double(bytes) / 1048576.0, 'f', 1) + L(" MB");
}

// Negative values count as zero. Minutes are not folded into hours: 125 gives "2:05" and 3725
// gives "62:05".
QString MinutesSecondsText(qint64 seconds) {
  if (seconds < 0)
    seconds = 0;
  return QString::number(seconds / 60) + QLatin1Char(':') +
         QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The FTP client, socket and timer are children of the session. The writer is only made in Start.
// The last argument of Progress is dropped, and a socket state of 0 is treated as the boost stream
// closing.
DownloadSession::DownloadSession(ConnectionProfile& profile, LogModel& log, QObject* parent)
    : QObject(parent),
      m_profile(profile),
      m_log(log),
      m_ftp(new remote::FtpClient(this)),
      m_tcp(new remote::TcpClient(this)),
      m_tick(new QTimer(this)),
      m_fetchTarget(std::make_unique<FetchTarget>(*this)),
      m_writerQueueBytes(StreamWriter::kMaxQueuedBytes) {
  m_tcp->SetReceiveBufferSize(kReceiveBuffer);
  connect(m_tick, &QTimer::timeout, this, &DownloadSession::Tick);
  connect(m_ftp, &remote::FtpClient::Progress, this,
          [this](int operation, int status, const QString& text, qint64 count, qint64) {
            OnFetchProgress(operation, status, text, count);
          });
  connect(m_tcp, &remote::TcpClient::DataArrived, this, &DownloadSession::OnStreamData);
  connect(m_tcp, &remote::TcpClient::StateChanged, this, [this](int state) {
    if (state == 0)
      OnStreamClosed();
  });
}

// Cuts the children's signals first, so anything they emit while being destroyed cannot reach a
// half-destroyed session.
DownloadSession::~DownloadSession() {
  m_tcp->disconnect(this);
  m_ftp->disconnect(this);
}

// True while either the FTP control link or the boost socket is not fully down.
bool DownloadSession::Connected() const {
  return m_ftp->State() != remote::FtpState::kDisconnected || m_tcp->State() != remote::TcpClient::kUnconnected;
}

void DownloadSession::SetTask(const QString& task) {
  m_task = task;
  emit taskChanged(task);
}

// The steps run in a fixed order: normalise both base paths, build and check the list, check and
// create the local target, log in, publish the first figures, create the writer, then start the
// transfer. A step that fails has already reported through Fail or FailLocal, so Start just
// returns.
void DownloadSession::Start(const DownloadJob& job) {
  m_ftpBase = job.folderFtp;
  // Only one trailing backslash is removed. The PC base is cleaned and given a single trailing '/'
  // so names can be appended to it.
  if (m_ftpBase.endsWith(QLatin1Char('\\')))
    m_ftpBase.chop(1);
  m_pcBase = QDir::cleanPath(job.folderPc) + QLatin1Char('/');
  SetTask(L("Parsing Folder Info..."));
  if (!BuildList(job))
    return;
  // The target is a folder of its own: never a file, never a link elsewhere.
  const QFileInfo target(QDir::cleanPath(job.folderPc));
  if (target.isSymLink() || (target.exists() && !target.isDir()))
    return FailLocal(L("The download folder is not a folder:"), target.filePath());
  if (!QDir().mkpath(target.filePath()))
    return FailLocal(L("Unable to create folder:"), target.filePath());
  // canonicalFilePath is empty for a path that does not exist, so it is taken only after mkpath
  // succeeded. OpenFolder compares every folder against it.
  m_pcBaseCanonical = QFileInfo(target.filePath()).canonicalFilePath();

  if (!LogIn())
    return;
  m_remaining = m_list.totalBytes;
  m_downloaded = 0;
  m_figures.filesRemaining = QString::number(m_list.Count());
  m_figures.sizeRemaining = MegabytesText(m_remaining);
  m_figures.totalSize = MegabytesText(m_list.totalBytes);
  m_figures.progressValue = 0;
  // A known byte total gives a 0..100 percentage bar. Without one the bar counts entries: three
  // entries of zero size give a maximum of 4, and UpdateFigures then uses m_index as the value.
  m_figures.progressMax = m_list.totalBytes > 0 ? 100 : m_list.Count() + 1;
  emit figuresChanged();
  m_writer = std::make_unique<StreamWriter>(m_beforeWrite, m_writerQueueBytes);
  connect(m_writer.get(), &StreamWriter::room, this, &DownloadSession::OnWriterRoom);
  connect(m_writer.get(), &StreamWriter::failed, this, &DownloadSession::FailWrite);
  // drained only leads to Finish after Finish itself has set m_finishing, so a queue that empties
  // mid-transfer does nothing.
  connect(m_writer.get(), &StreamWriter::drained, this, [this] {
    if (m_finishing)
      Finish();
  });
  // Boost mode needs all three: the kAvalaunch dashboard, boost enabled in the profile, and at
  // least one byte to send. Otherwise each file is fetched over FTP.
  if (m_session.dashboard == remote::Dashboard::kAvalaunch && m_profile.BoostMode() &&
      m_list.totalBytes > 0)
    StartBoost();
  else
    StartNormal();
}

// The list comes from counting the layout entries or from parsing the content file. An unreadable
// file, or a cancel during parsing, becomes a parse error. The list is then checked against the
// FTP base, and any problem fails the session with a parsing error and returns false.
bool DownloadSession::BuildList(const DownloadJob& job) {
  EntryListResult result;
  if (job.layoutOnly) {
    result = CountEntries(job.layoutEntries);
  } else {
    QFile content(job.contentFile);
    if (!content.open(QIODevice::ReadOnly))
      result.problem = L("||[ERR_PARSEERROR]");
    else
      result = ParseContentFile(content.readAll());
  }
  if (m_cancelled)
    result.problem = L("||[ERR_PARSEERROR]");
  if (!result.Ok()) {
    Fail(remote::FtpErrorText(remote::FtpFailure::kParsingError, result.problem));
    return false;
  }
  m_list = result.list;
  const QString problem = VerifyEntryList(m_list, m_ftpBase);
  if (!problem.isEmpty()) {
    Fail(remote::FtpErrorText(remote::FtpFailure::kParsingError, problem));
    return false;
  }
  return true;
}

// A failed login reports nothing when the message is empty or the user cancelled. The connection
// label uses non-breaking spaces (U+00A0) so it stays on one line, and the tooltip is the first
// line of the system reply. If the folder cannot be entered, the session fails and logs out with a
// 5 s timeout.
bool DownloadSession::LogIn() {
  QString message;
  if (!remote::ConsoleLogin(*m_ftp, m_profile, remote::LoginRules::kDownload, m_session, nullptr,
                            &message)) {
    if (!message.isEmpty() && !m_cancelled)
      Fail(message);
    return false;
  }
  QString label = m_profile.Connection();
  label.replace(QLatin1Char(' '), QChar(0xA0));
  emit connectionShown(label, m_ftp->SystemReply().section(L("\r\n"), 0, 0));
  if (!m_ftp->SetCurrentFolder(remote::ToFtpPath(m_ftpBase, m_session.pathFormat))) {
    if (!m_cancelled)
      Fail(remote::FtpErrorText(remote::FtpFailure::kDirectoryNotFound, L("||") + m_ftpBase));
    m_ftp->SetTimeout(5000);
    m_ftp->Logout();
    return false;
  }
  return true;
}

// m_stallBytes starts at -1, which no byte count can equal, so the first Tick always records a
// fresh sample instead of counting a stall.
void DownloadSession::BeginTransfer(const QString& task) {
  SetTask(task);
  m_figures.currentSpeed = L("Calculating");
  emit figuresChanged();
  m_clock.start();
  m_sampleBytes = 0;
  m_sampleSeconds = 0;
  m_stall = 0;
  m_stallBytes = -1;
  m_transferring = true;
  m_tick->start(m_tickMs);
}

// Walk fetches only the first non-empty file here; each later one is started from OnFetchProgress
// when the previous fetch reports done.
void DownloadSession::StartNormal() {
  BeginTransfer(L("Downloading Files..."));
  m_ftp->SetTransferMode(1);
  m_ftp->SetTimeout(0);
  Walk();
}

// Logs out and clears the FTP error before reporting, so the boost error is the one shown.
void DownloadSession::BoostFailed(const QString& detail) {
  m_ftp->SetTimeout(5000);
  m_ftp->Logout();
  m_ftp->ClearError();
  Fail(remote::FtpErrorText(remote::FtpFailure::kBoostError, detail));
}

// The console gets the entry count, then the list lines joined by CRLF. It must reply with exactly
// four space-separated words, the third equal to the count and the fourth a port from 1 to 65535.
// With 12 entries, a reply whose words[2] is "12" and words[3] is "50000" connects to port 50000.
void DownloadSession::StartBoost() {
  m_boost = true;
  SetTask(L("Initiating Boost Mode..."));
  if (!m_ftp->Command(L("BOOST START DOWNLOAD ") + QString::number(m_list.Count())))
    return m_cancelled ? void() : BoostFailed(L("||[ERR_BOOSTSTARTDOWNLOAD]"));
  QString reply;
  if (!m_ftp->SendText(m_list.Lines().join(L("\r\n")), &reply))
    return m_cancelled ? void() : BoostFailed(L("||[ERR_BOOSTSTARTDOWNLOADSEND]"));
  const QStringList words = reply.split(QLatin1Char(' '));
  if (words.size() != 4)
    return BoostFailed(L("||[ERR_BOOSTSTARTDOWNLOADRESULT] Unrecognized reply"));
  bool countOk = false;
  if (words[2].toLongLong(&countOk) != m_list.Count() || !countOk)
    return BoostFailed(L("||[ERR_BOOSTSTARTDOWNLOADRESULT] Count mismatch"));
  bool portOk = false;
  const int port = words[3].toInt(&portOk);
  if (!portOk || port < 1 || port > 65535)
    return BoostFailed(L("||[ERR_BOOSTSTARTDOWNLOADRESULT] Unrecognized port"));

  BeginTransfer(L("Downloading Files Using Boost Mode..."));
  // Walk runs before the socket connects. It opens any leading folders and empty files and stops
  // at the first non-empty file, so Place has a file open when the first bytes arrive.
  Walk();
  if (m_failed)
    return;
  m_tcp->SetTimeout(5000);
  if (!m_tcp->Connect(m_profile.IPAddress(), port)) {
    if (m_cancelled)
      return;
    m_tick->stop();
    const QString message = remote::FtpErrorText(
        m_tcp->LastError(), m_tcp->LastErrorText() + L("||[ERR_BOOSTSTARTDOWNLOADCONNECT] Error "
                                                       "connecting to socket"));
    m_tcp->Close();
    m_ftp->Close();
    Fail(message);
    return;
  }
  m_tcp->SetTimeout(0);
  OnStreamData();  // bytes that came with the connection
}

// The folder is created, then its canonical path must equal the base or start with base + '/'. The
// '/' keeps a sibling such as /dl2 from passing as being inside /dl.
bool DownloadSession::OpenFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) {
    FailLocal(L("Unable to create folder:"), folder);
    return false;
  }
  // A link below the target would carry files elsewhere.
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  if (canonical != m_pcBaseCanonical &&
      !canonical.startsWith(m_pcBaseCanonical + QLatin1Char('/'))) {
    FailLocal(L("The folder leads outside the download folder:"), folder);
    return false;
  }
  return true;
}

// m_index is the 1-based number of the last entry handled. Folders only set the current local and
// FTP folder, and empty files are opened and committed at once. The loop stops at the first
// non-empty file: normal mode starts its fetch, boost mode waits for the stream. Past the last
// entry m_walkEnded is set; only normal mode finishes here, while boost mode leaves that to the
// stream's end.
void DownloadSession::Walk() {
  while (!m_failed && !m_cancelled) {
    ++m_index;
    if (m_index > m_list.Count()) {
      m_walkEnded = true;
      if (!m_boost)
        Finish();
      return;
    }
    const ContentEntry& entry = m_list.entries[m_index - 1];
    if (entry.IsFolder()) {
      m_pcFolder = LocalFolderFor(entry.name, m_ftpBase, m_pcBase);
      m_ftpFolder = remote::ToFtpPath(entry.name, m_session.pathFormat);
      if (!OpenFolder(m_pcFolder))
        return;
      continue;
    }
    m_fileName = entry.name;
    m_fileSize = entry.size;
    m_written = 0;
    m_lastCount = 0;
    const QString local = m_pcFolder + m_fileName;
    if (QFileInfo(local).isDir())
      return FailLocal(L("A folder stands where a file is to go:"), local);
    m_writer->Open(local);
    if (m_fileSize == 0) {
      m_writer->Commit();
      continue;
    }
    m_fileOpen = true;
    if (m_boost)
      return;
    const QString remotePath = remote::ConsoleChildPath(m_ftpFolder, m_fileName);
    // A fetch that fails at once goes through the same failure path as one that fails later
    // through a progress report.
    if (!m_ftp->Fetch(remotePath, *m_fetchTarget))
      OnFetchProgress(remote::FtpOperation::kFetch, remote::FtpStatus::kFailed,
                      m_ftp->LastErrorText(), 0);
    return;
  }
}

// Counts are cumulative for each file, so only the delta is added; counts of 4096 then 10000 add
// 4096 then 5904. When a fetch is done and its last count fell short of the file size, the missing
// bytes are added. Not-connected or cancelled errors after a user cancel are ignored.
void DownloadSession::OnFetchProgress(int operation, int status, const QString& text,
                                      qint64 count) {
  if (operation != remote::FtpOperation::kFetch || m_boost || !m_transferring || m_failed)
    return;
  if (m_writer->Failed())
    return FailWrite();  // whatever the fetch made of it, the disk was the cause
  if (status == remote::FtpStatus::kUnderWay) {
    const qint64 delta = count - m_lastCount;
    m_downloaded += delta;
    m_remaining -= delta;
    m_lastCount = count;
  } else if (status == remote::FtpStatus::kDone) {
    // A fetch reports its last bytes with the done notice.
    if (m_fileSize > m_lastCount) {
      m_downloaded += m_fileSize - m_lastCount;
      m_remaining -= m_fileSize - m_lastCount;
    }
    m_lastCount = 0;
    m_fileOpen = false;
    // Let the client finish the call it is reporting before the next starts.
    QTimer::singleShot(0, this, &DownloadSession::Walk);
  } else if (status == remote::FtpStatus::kFailed) {
    const int error = m_ftp->LastError();
    if ((error == remote::FtpErrors::kNotConnected || error == remote::FtpErrors::kCancelled) &&
        m_cancelled)
      return;
    m_tick->stop();
    const QString message = remote::FtpErrorTextWithCause(error, text) +
                            L("||Error downloading file:|") + m_ftpFolder + QLatin1Char('/') +
                            m_fileName;
    Fail(message);
    // Logs out only if the control link is still up after the failure.
    if (m_ftp->State() != remote::FtpState::kDisconnected) {
      m_ftp->SetTimeout(5000);
      m_ftp->Logout();
    }
  }
}

// Returning false stops the fetch once the writer has failed. When the writer's queue is full, FTP
// data is held; OnWriterRoom releases it.
bool DownloadSession::TakeFetchedBytes(const QByteArray& bytes) {
  if (m_writer->Failed())
    return false;
  m_writer->Write(bytes, 0, bytes.size());
  m_written += bytes.size();
  if (!m_writer->HasRoom())
    m_ftp->HoldData(true);  // until room()
  return true;
}

// In normal mode room just resumes the held FTP data. In boost mode the bytes left waiting in the
// socket are read, and if the socket closed meanwhile, the stream is ended now.
void DownloadSession::OnWriterRoom() {
  if (m_failed || m_cancelled || m_complete)
    return;
  if (!m_boost)
    return m_ftp->HoldData(false);
  OnStreamData();
  if (m_streamClosed)
    EndStream();
}

// Acts only on a real writer failure, and only once. An empty reason gives the bare "Unable to
// write file:" text.
void DownloadSession::FailWrite() {
  if (m_failed || m_cancelled || !m_writer || !m_writer->Failed())
    return;
  const QString reason = m_writer->FailureText();
  FailLocal(reason.isEmpty() ? L("Unable to write file:") : L("Unable to write file: ") + reason,
            m_writer->FailedPath());
}

// Reads blocks until the socket is empty or the writer is full. m_waitingForRoom tells EndStream
// to leave the ending to OnWriterRoom.
void DownloadSession::OnStreamData() {
  m_waitingForRoom = false;
  while (!m_failed && !m_cancelled) {
    if (m_writer->Failed())
      return FailWrite();
    if (!m_writer->HasRoom()) {
      m_waitingForRoom = true;  // the rest waits in the socket until room()
      return;
    }
    if (m_tcp->Receive(&m_buffer) == 0)
      break;
    m_remaining -= m_buffer.size();
    m_downloaded += m_buffer.size();
    if (!Place(m_buffer))
      return;
    // The writer holds on to the block until it is on disk.
    m_buffer = m_writer->TakeFreeBuffer();
  }
}

// Splits one received block across the files by what each still needs. If the open file lacks 300
// bytes of a 1000-byte block, 300 go to it, it is committed, Walk opens the next file, and the
// other 700 continue. Bytes with no open file, or after the last file, fail the session as an
// overlong stream.
bool DownloadSession::Place(const QByteArray& block) {
  qint64 offset = 0;
  const qint64 size = block.size();
  while (offset < size) {
    if (!m_fileOpen || m_walkEnded) {
      Fail(BoostStreamError(L("The Xbox sent more data than the files hold."),
                            L("[ERR_BOOSTSTREAMTOOLONG] The stream went on after all ") +
                                QLocale().toString(m_list.totalBytes) + L(" bytes.")));
      DropConnections();
      return false;
    }
    // Takes whichever is smaller: what the file still needs or what is left of the block.
    const qint64 take = std::min(m_fileSize - m_written, size - offset);
    m_writer->Write(block, offset, take);
    m_written += take;
    offset += take;
    if (m_written == m_fileSize) {
      m_writer->Commit();
      m_fileOpen = false;
      Walk();
      if (m_failed || m_cancelled)
        return false;
    }
  }
  if (m_walkEnded)
    FinishWhenStreamEnds();
  return true;
}

// Runs only once. If the socket is already closed it finishes at once. Otherwise it waits
// kStreamEndGraceMs (1 s): any byte in that time reaches Place after the walk ended and fails the
// session, while silence finishes it.
void DownloadSession::FinishWhenStreamEnds() {
  if (m_waitingForStreamEnd)
    return;
  m_waitingForStreamEnd = true;
  if (m_tcp->State() == remote::TcpClient::kUnconnected)
    return Finish();
  QTimer::singleShot(kStreamEndGraceMs, this, [this] {
    if (!m_failed && !m_cancelled && !m_complete)
      Finish();
  });
}

// Reached only during a live boost transfer. The socket is drained before the end is judged.
void DownloadSession::OnStreamClosed() {
  if (!m_boost || !m_transferring || m_failed || m_cancelled || m_complete)
    return;
  m_streamClosed = true;
  OnStreamData();  // what the socket still holds
  EndStream();
}

// If every file is placed and the grace wait is running, it finishes now. If bytes are still owed,
// the stream ended short and the session fails.
void DownloadSession::EndStream() {
  if (m_failed || m_complete || m_cancelled)
    return;
  if (m_waitingForRoom)
    return;  // room() reads the rest and comes back
  if (m_walkEnded && m_waitingForStreamEnd)
    return Finish();
  if (m_remaining > 0) {
    Fail(BoostStreamError(
        L("The Xbox ended the stream before every file had arrived."),
        L("[ERR_BOOSTSTREAMENDED] The stream ended after ") + BytesOfTotal(m_downloaded) + L(".")));
    DropConnections();
  }
}

// Safe to call more than once. While the writer still has queued data it returns with m_finishing
// set, and drained calls it again. Only then is the session marked complete, the socket aborted,
// the results logged, logout scheduled, and completed emitted.
void DownloadSession::Finish() {
  if (m_complete || m_failed || m_cancelled)
    return;
  // Complete only once every file is on disk under its name; drained()
  // comes back here.
  m_finishing = true;
  if (m_writer && m_writer->Failed())
    return FailWrite();
  if (m_writer && !m_writer->Idle())
    return;
  m_complete = true;
  m_transferring = false;
  m_tick->stop();
  if (m_tcp->State() != remote::TcpClient::kUnconnected)
    m_tcp->Abort();
  SetTask(L("Done"));
  UpdateFigures(true);
  // The elapsed time is measured from BeginTransfer; with no transfer started the clock is invalid
  // and the time is 0.
  const double seconds = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0;
  const QLocale locale;
  m_log.Comment(L("Download Results..."), kIconInformation, CommentStyle().Bold().Separator());
  m_log.Comment(L("DOWNLOADED    : ") + locale.toString(double(m_downloaded) / 1024.0, 'f', 0) +
                    L(" KB (") + locale.toString(m_downloaded) + L(" bytes)"),
                kIconTreeBranch);
  m_log.Comment(L("AVERAGE SPEED : ") + m_figures.averageSpeed, kIconTreeBranch);
  m_log.Comment(L("TIME ELLAPSED : ") + MinutesSecondsText(qRound64(seconds)), kIconTreeEnd);
  LogOutLater();
  emit completed();
}

// The logout is scheduled 100 ms later and skipped if the link is already down by then.
void DownloadSession::LogOutLater() {
  QTimer::singleShot(100, this, [this] {
    if (m_ftp->State() == remote::FtpState::kDisconnected)
      return;
    m_ftp->SetTimeout(5000);
    m_ftp->Logout();
  });
}

// Bytes the writer still puts on disk count as movement, so a slow disk is not taken for a stalled
// network. After kStallTicks ticks with no change, the session fails with a timed-out error that
// gives kStallTicks × m_tickMs / 1000 seconds, then drops both connections.
void DownloadSession::Tick() {
  if (!m_transferring)
    return;
  // Bytes still going to disk are no stall: the network waits for them.
  const qint64 moved = m_downloaded + (m_writer ? m_writer->WrittenBytes() : 0);
  if (moved == m_stallBytes) {
    if (++m_stall >= kStallTicks) {
      const QString seconds = QString::number(double(kStallTicks) * m_tickMs / 1000.0);
      Fail(remote::FtpErrorTextWithCause(remote::FtpErrors::kTimedOut,
                                         L("No data for ") + seconds +
                                             (m_boost ? L(" s; the boost stream stopped after ")
                                                      : L(" s; the transfer stopped after ")) +
                                             BytesOfTotal(m_downloaded) + L(".")));
      DropConnections();
      return;
    }
  } else {
    m_stall = 0;
    m_stallBytes = moved;
  }
  UpdateFigures(false);
}

QString DownloadSession::BytesOfTotal(qint64 bytes) const {
  const QLocale locale;
  return locale.toString(bytes) + L(" of ") + locale.toString(m_list.totalBytes) + L(" bytes");
}

// Progress is the share already received: 25 MB remaining of 100 MB gives 75. Files left counts
// the current entry, so with 5 entries at m_index 3 it shows 3. Current speed uses the bytes since
// the previous sample. Time remaining scales elapsed time: 30 MB in 60 s with 90 MB left gives 180
// s, shown as "3:00".
void DownloadSession::UpdateFigures(bool final) {
  const double elapsed = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0;
  if (m_list.totalBytes > 0)
    m_figures.progressValue =
        final ? 100
              : int(std::clamp(100.0 - double(m_remaining) / double(m_list.totalBytes) * 100.0, 0.0,
                               100.0));
  else
    m_figures.progressValue = std::min(m_index, m_figures.progressMax);
  const int filesLeft = final ? 0 : std::max(0, m_list.Count() + 1 - m_index);
  m_figures.filesRemaining = QString::number(filesLeft);
  m_figures.sizeRemaining = MegabytesText(std::max<qint64>(0, m_remaining));
  m_figures.timeElapsed = MinutesSecondsText(qRound64(elapsed));
  m_figures.averageSpeed = elapsed > 0 ? Kilobytes(double(m_downloaded) / elapsed) : L("0 KB/s");
  if (final) {
    m_figures.currentSpeed.clear();
    m_figures.timeRemaining.clear();
  } else {
    if (elapsed > m_sampleSeconds)
      m_figures.currentSpeed =
          Kilobytes(double(m_downloaded - m_sampleBytes) / (elapsed - m_sampleSeconds));
    m_sampleBytes = m_downloaded;
    m_sampleSeconds = elapsed;
    if (m_downloaded > 0)
      m_figures.timeRemaining = MinutesSecondsText(
          qRound64(double(std::max<qint64>(0, m_remaining)) / double(m_downloaded) * elapsed));
  }
  emit figuresChanged();
}

// Reports only the first failure. The partly written file is discarded before failed is emitted.
// Dropping the connections is left to the callers that need it.
void DownloadSession::Fail(const QString& message) {
  if (m_failed)
    return;
  m_failed = true;
  m_transferring = false;
  m_tick->stop();
  DiscardFileInHand();
  emit failed(message);
}

// Builds "Download Error|what|path" with the platform's separators, then drops both connections.
void DownloadSession::FailLocal(const QString& what, const QString& path) {
  Fail(L("Download Error|") + what + QLatin1Char('|') + QDir::toNativeSeparators(path));
  DropConnections();
}

void DownloadSession::DiscardFileInHand() {
  // An incomplete file never takes its name.
  if (m_writer)
    m_writer->Discard();
  m_fileOpen = false;
}

// Aborts the boost socket only if it is connected; the FTP link is always closed.
void DownloadSession::DropConnections() {
  if (m_tcp->State() != remote::TcpClient::kUnconnected)
    m_tcp->Abort();
  m_ftp->Close();
}

// Returns false when nothing is connected. The flags are set before the connections are dropped,
// so the errors the drop causes are taken as a cancel rather than reported as failures.
bool DownloadSession::Cancel() {
  if (!Connected())
    return false;
  m_cancelled = true;
  m_transferring = false;
  m_tick->stop();
  DiscardFileInHand();
  SetTask(L("Cancelled"));
  UpdateFigures(false);
  DropConnections();
  return true;
}

}  // namespace tolvar::download
