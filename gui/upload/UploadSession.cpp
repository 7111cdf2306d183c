// SPDX-License-Identifier: MIT
#include "gui/upload/UploadSession.h"

#include <QRandomGenerator>
#include <QTimer>

#include "gui/remote/ConsoleName.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrors.h"

namespace tolvar::upload {
namespace {

using remote::FtpClient;
namespace FtpErrors = remote::FtpErrors;

// A console folder nests far less deeply; a listing that goes on below this
// comes from a server that is not describing a real disk.
constexpr int kMaxClearDepth = 64;
// The speed is measured over spans of at least this long.
constexpr qint64 kSpeedSpanMs = 500;

// Keeps the trailing '/': "a/b/c.bin" gives "a/b/", and a top-level "c.bin" gives "".
// ParentOf(path) plus a name is therefore again an item path.
QString ParentOf(const QString& itemPath) {
  const qsizetype cut = itemPath.lastIndexOf(QLatin1Char('/'));
  return cut < 0 ? QString() : itemPath.left(cut + 1);
}

}  // namespace

UploadSession::UploadSession(FtpClient& ftp, const UploadSource& source,
                             const QString& targetFolder, TargetMode mode, QObject* parent)
    : QObject(parent),
      m_ftp(ftp),
      m_source(source),
      m_target(targetFolder.trimmed()),
      m_mode(mode),
      m_tag(QRandomGenerator::global()->generate()) {
  // Trailing slashes are dropped so RemotePath joins with exactly one '/': "/F/Games/" becomes
  // "/F/Games". A lone "/" is kept.
  while (m_target.size() > 1 && m_target.endsWith(QLatin1Char('/')))
    m_target.chop(1);
  // Progress from every client operation arrives here; OnStoreProgress keeps only that of this
  // session's Store.
  connect(&m_ftp, &FtpClient::Progress, this, &UploadSession::OnStoreProgress);
}

// The shared flag is cleared first. A method still on the stack holds its own copy of the pointer,
// sees false after a signal handler deleted the session, and stops touching members.
UploadSession::~UploadSession() {
  *m_alive = false;
  // Disconnecting before Abort keeps the client's signals from reaching this half-destroyed
  // object.
  m_ftp.disconnect(this);
  if (m_storing)
    m_ftp.Abort();
  if (m_running)
    m_ftp.SetTimeout(m_savedTimeout);
}

QString UploadSession::TemporaryName(int index) const {
  // The tag plus the index, wrapping in 32 bits, written as 8 zero-padded hex digits between
  // "~tlv" and ".tmp": 16 characters.
  return QStringLiteral("~tlv%1.tmp").arg(quint32(m_tag + quint32(index)), 8, 16, QLatin1Char('0'));
}

void UploadSession::Start() {
  if (m_running || m_ended)
    return;
  m_running = true;
  // A zero timer defers Run, so Start returns before any blocking FTP call.
  QTimer::singleShot(0, this, &UploadSession::Run);
}

void UploadSession::Stop() {
  // Before Start, after the end, or a second time, it does nothing.
  if (!m_running || m_stopped)
    return;
  m_stopped = true;
  // Only the transfer is cut short; a short command is let finish, so the
  // session knows what the console holds.
  if (m_storing)
    m_ftp.Abort();
}

QString UploadSession::RemotePath(const QString& itemPath) const {
  return itemPath.isEmpty() ? m_target : m_target + QLatin1Char('/') + itemPath;
}

void UploadSession::Run() {
  const std::shared_ptr<bool> alive = m_alive;
  // Kept so End can put it back; 0 means the client has none, and the session's default applies
  // while it runs.
  m_savedTimeout = m_ftp.Timeout();
  if (m_savedTimeout == 0)
    m_ftp.SetTimeout(kDefaultTimeout);
  m_filesLeft = m_source.FileCount();
  m_bytesLeft = m_source.TotalBytes();
  m_clock.start();
  // Send's blocking calls may run signal handlers that delete this session; `alive` outlives it
  // and is checked before any member is touched.
  const bool ok = Send();
  if (!*alive)
    return;
  if (ok) {
    End(true, tr("%n file(s) sent to %1.", nullptr, int(m_arrived.size())).arg(m_target));
  } else {
    // A stop with no recorded failure gets the stop message; a failure recorded before or during
    // the stop is reported instead.
    End(false, m_stopped && m_failure.isEmpty() ? tr("The upload was stopped.") : m_failure);
  }
}

bool UploadSession::Send() {
  const std::shared_ptr<bool> alive = m_alive;
  if (m_stopped)
    return false;
  if (m_ftp.State() == remote::FtpState::kDisconnected) {
    m_failure = tr("Not connected to the console.");
    return false;
  }
  // Only kNew requires MKD to succeed; in kMerge, MakeFolder also notes the existing files.
  if (!MakeFolder(m_target, m_mode != TargetMode::kNew))
    return false;
  if (m_mode == TargetMode::kReplace && !ClearFolder(m_target, 0))
    return false;
  const std::vector<UploadItem>& items = m_source.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (m_stopped)
      return false;
    // Subfolders may already exist only when merging: in kReplace the target was emptied, and in
    // kNew it was just made.
    const bool sent = items[i].folder
                          ? MakeFolder(RemotePath(items[i].path), m_mode == TargetMode::kMerge)
                          : SendFile(int(i));
    if (!sent || !*alive)
      return false;
  }
  // A Stop that came during the last item still fails the upload.
  return !m_stopped;
}

bool UploadSession::MakeFolder(const QString& folder, bool mayExist) {
  const std::shared_ptr<bool> alive = m_alive;
  if (m_ftp.MakeFolder(folder))
    return *alive;
  if (!*alive)
    return false;
  const QString refusal = m_ftp.LastErrorText();
  // Only an FTP reply code from 400 to 599 counts as a refusal; any other error fails at once.
  const bool serverSaidNo = m_ftp.LastError() >= 400 && m_ftp.LastError() < 600;
  // An existing folder answers MKD as a refusal; going into it tells the two apart.
  if (mayExist && serverSaidNo && m_ftp.SetCurrentFolder(folder)) {
    if (!*alive)
      return false;
    // SetCurrentFolder has just entered the folder, so NoteExisting's List lists that folder.
    return m_mode != TargetMode::kMerge || NoteExisting(folder);
  }
  if (!*alive)
    return false;
  m_failure = tr("%1: the console did not create the folder: %2").arg(folder, refusal);
  return false;
}

bool UploadSession::NoteExisting(const QString& folder) {
  const std::shared_ptr<bool> alive = m_alive;
  if (!m_ftp.List()) {
    if (*alive)
      m_failure = tr("%1: the folder cannot be listed: %2").arg(folder, m_ftp.LastErrorText());
    return false;
  }
  if (!*alive)
    return false;
  for (const remote::FtpListingEntry& entry : m_ftp.Listing().entries) {
    // Type "D" entries are folders. Every other entry is keyed by its case-folded path, so an item
    // that differs only in letter case still finds it: "/F/G/Save.dat" is keyed "/f/g/save.dat".
    if (entry.type == QLatin1String("D"))
      continue;
    const QString path = folder + QLatin1Char('/') + entry.name;
    m_existing.insert(path.toCaseFolded(), path);
  }
  return true;
}

bool UploadSession::ClearFolder(const QString& folder, int depth) {
  const std::shared_ptr<bool> alive = m_alive;
  const auto fail = [&](const QString& cause) {
    if (*alive)
      m_failure = tr("%1: the folder's content was not deleted: %2").arg(folder, cause);
    return false;
  };
  // Depth counts levels below the target, which is cleared at depth 0.
  if (depth > kMaxClearDepth)
    return fail(tr("it is nested more than %1 folders deep.").arg(kMaxClearDepth));
  if (!m_ftp.SetCurrentFolder(folder) || !*alive)
    return fail(m_ftp.LastErrorText());
  if (!m_ftp.List() || !*alive)
    return fail(m_ftp.LastErrorText());
  // Copied because the recursive calls below list other folders and replace the client's listing.
  const remote::FtpListing listing = m_ftp.Listing();
  // Deleting from a listing only partly understood could leave what it
  // missed mixed with the new files.
  if (listing.format == remote::FtpListing::kUnrecognised || !listing.unrecognised.isEmpty())
    return fail(tr("its listing cannot be read."));
  for (const remote::FtpListingEntry& entry : listing.entries) {
    if (entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
      continue;
    const QString path = remote::ConsoleChildPath(folder, entry.name);
    // An empty path means the listed name cannot form a console path; the entry's nameProblem
    // gives the cause.
    if (path.isEmpty())
      return fail(entry.name + QStringLiteral(": ") + entry.nameProblem);
    // m_failure stays empty, so Run reports the stop.
    if (m_stopped)
      return false;
    if (entry.type == QLatin1String("D")) {
      // The subfolder is emptied by recursion before its RMD.
      if (!ClearFolder(path, depth + 1))
        return false;
      if (!m_ftp.RemoveFolder(path) || !*alive)
        return fail(path + QStringLiteral(": ") + m_ftp.LastErrorText());
    } else if (!m_ftp.Delete(path) || !*alive) {
      return fail(path + QStringLiteral(": ") + m_ftp.LastErrorText());
    }
  }
  return true;
}

bool UploadSession::SendFile(int index) {
  const std::shared_ptr<bool> alive = m_alive;
  const UploadItem& item = m_source.Items()[size_t(index)];
  m_file = item.path;
  // Reset so the first Progress shows the new file with none of its bytes sent.
  m_fileSent = 0;
  EmitProgress();
  if (!*alive)
    return false;
  QString openError;
  const std::unique_ptr<UploadReader> reader = m_source.Open(index, &openError);
  if (!reader) {
    m_failure = tr("%1 was not sent: %2").arg(item.path, openError);
    return false;
  }
  const QString real = RemotePath(item.path);
  // The temporary lies in the same folder as the real file: "a/b.xbe" is stored as "<target>/a/"
  // plus the temporary name.
  const QString temporary = RemotePath(ParentOf(item.path) + TemporaryName(index));
  // Lets Stop and the destructor abort this transfer, and lets OnStoreProgress take its progress.
  m_storing = true;
  const bool stored = m_ftp.Store(temporary, *reader, item.size);
  // If the session was deleted during Store, nothing may be touched, not even m_storing.
  if (!*alive)
    return false;
  m_storing = false;
  if (!stored || m_stopped) {
    if (!m_stopped)
      m_failure = tr("%1 was not sent: %2").arg(item.path, StoreFailure(*reader));
    // A STOR the server refused before any byte created no file; the DELE
    // is still tried, but its refusal then means nothing is left.
    const int error = m_ftp.LastError();
    // For example, a 550 with no bytes counted means a refused DELE is ignored. A 552 after bytes
    // were sent means a partial file may remain, so a refused DELE is noted.
    const bool refusedOutright = m_fileSent == 0 && error >= 400 && error < 600;
    DeleteTemporary(temporary, !refusedOutright);
    return false;
  }
  // The console's file system does not rename over a file: the one being
  // replaced goes first, while the new one waits whole under its temporary name.
  if (const QString existing = m_existing.value(real.toCaseFolded()); !existing.isEmpty()) {
    // Deletes the name as listed, not `real`, so a file listed in another letter case is still
    // removed.
    if (!m_ftp.Delete(existing)) {
      if (!*alive)
        return false;
      m_failure = tr("%1 was not replaced: %2").arg(item.path, m_ftp.LastErrorText());
      DeleteTemporary(temporary, true);
      return false;
    }
    // That listed file no longer exists, so its key is dropped.
    m_existing.remove(real.toCaseFolded());
  }
  if (!m_ftp.Rename(temporary, real)) {
    if (!*alive)
      return false;
    m_failure = tr("%1 was sent but not given its name: %2").arg(item.path, m_ftp.LastErrorText());
    // The temporary holds the whole file but is still removed, since the item counts as not sent.
    DeleteTemporary(temporary, true);
    return false;
  }
  if (!*alive)
    return false;
  // The counters drop only after the rename, so while a file is sent they still include it.
  m_arrived << item.path;
  --m_filesLeft;
  m_bytesLeft -= item.size;
  // Zeroed before this Progress so the file's bytes, already taken off m_bytesLeft, are not
  // counted twice.
  m_fileSent = 0;
  EmitProgress();
  return *alive;
}

QString UploadSession::StoreFailure(const UploadReader& reader) const {
  const int error = m_ftp.LastError();
  const QString text = m_ftp.LastErrorText();
  // Codes the client sets itself come first; 552 is the FTP reply for exceeded storage. Other
  // 4xx/5xx replies are refusals, and anything else shows the client's text as is.
  switch (error) {
    case FtpErrors::kLocalFile:
      return reader.Problem();
    case 552:
      return tr("the console's disk is full (%1).").arg(text);
    case FtpErrors::kTimedOut:
      return tr("the console stopped responding: %1").arg(text);
    case FtpErrors::kConnectionReset:
    case FtpErrors::kNotConnected:
      return tr("the connection to the console was lost: %1").arg(text);
    default:
      break;
  }
  if (error >= 400 && error < 600)
    return tr("the console refused the file: %1").arg(text);
  return text;
}

void UploadSession::DeleteTemporary(const QString& path, bool mayExist) {
  const std::shared_ptr<bool> alive = m_alive;
  QString cause;
  // A closed connection cannot take a DELE, so the path is recorded as left over.
  if (m_ftp.State() == remote::FtpState::kDisconnected) {
    cause = tr("the connection is closed.");
  } else if (!m_ftp.Delete(path)) {
    if (!*alive)
      return;
    const bool refused = m_ftp.LastError() >= 400 && m_ftp.LastError() < 600;
    // When no file can have been made, a refused DELE only confirms that nothing is there, so
    // nothing is noted.
    if (!mayExist && refused)
      return;
    cause = m_ftp.LastErrorText();
  }
  // An empty cause means the DELE succeeded.
  if (!*alive || cause.isEmpty())
    return;
  m_leftOver << path;
  m_notes << tr("The temporary file %1 could not be deleted: %2").arg(path, cause);
}

void UploadSession::OnStoreProgress(int operation, int status, const QString&, qint64 count,
                                    qint64) {
  // The client reports all of its operations; only its Store counts, and only while this session
  // runs one.
  if (operation != remote::FtpOperation::kStore || !m_storing)
    return;
  m_fileSent = count;
  // Other statuses only record the count, which the next EmitProgress picks up.
  if (status == remote::FtpStatus::kUnderWay)
    EmitProgress();
}

void UploadSession::EmitProgress() {
  // Bytes of arrived files plus the current file's: total 1000, 600 left and 100 of the current
  // file sent give 500.
  const qint64 sent = m_source.TotalBytes() - m_bytesLeft + m_fileSent;
  const qint64 now = m_clock.elapsed();
  // The speed is recomputed only after a span of at least 500 ms and kept in between: 300000 more
  // bytes over 600 ms give 500000 bytes per second.
  if (now - m_sampleStart >= kSpeedSpanMs) {
    m_speed = (sent - m_sampleBytes) * 1000 / (now - m_sampleStart);
    m_sampleStart = now;
    m_sampleBytes = sent;
  }
  emit Progress(m_file, m_filesLeft, m_bytesLeft - m_fileSent, m_speed);
}

void UploadSession::End(bool ok, const QString& message) {
  // Runs once. m_storing is cleared so later progress signals are ignored.
  if (m_ended)
    return;
  m_ended = true;
  m_running = false;
  m_storing = false;
  m_ftp.SetTimeout(m_savedTimeout);
  QString text = message;
  // Cleanup problems follow the message, one per line.
  if (!m_notes.isEmpty())
    text += QLatin1Char('\n') + m_notes.join(QLatin1Char('\n'));
  emit Finished(ok, text);
}

}  // namespace tolvar::upload
