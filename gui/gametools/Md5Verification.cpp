// SPDX-License-Identifier: MIT
#include "gui/gametools/Md5Verification.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

#include "digest/tolvarmd5.h"
#include "gui/core/Hex.h"
#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/gametools/BackgroundStep.h"
#include "gui/gametools/DigestLibrary.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/ContentFile.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FolderInfo.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpErrors.h"
#include "gui/remote/FtpPaths.h"
#include "gui/remote/FtpReply.h"

namespace tolvar {

namespace {

// The reply of a console's MD5 command for a file it does not have.
constexpr int kNoSuchFile = 550;

// Carries the library result from the worker thread back to the owner thread by value.
struct DigestOutcome {
  int result = 0;
  QString loadProblem;
};

}  // namespace

// A cancellation gives just "MD5 Cancelled|". Every other code gives "MD5 DLL Error: [n]|Fatal
// Internal DLL Error|" plus a detail, and a code not listed below gets the ERR_UNKNOWN detail.
QString DigestErrorText(int result) {
  if (result == kDigestCancelled)
    return L("MD5 Cancelled|");
  QString detail;
  switch (result) {
    case kDigestNoFolder:
      detail = L("[ERR_NOPCPATHSPECIFIED] No base path specified");
      break;
    case kDigestNoOutputFile:
      detail = L("[ERR_NOFILESPECIFIED] No output file specified");
      break;
    case kDigestCannotWriteOutput:
      detail = L("[ERR_INVALIDFILE] Cannot open or create output file");
      break;
    case kDigestCannotGetSize:
      detail = L("[ERR_CANTGETSIZE] Error retrieving file size");
      break;
    case kDigestCannotReadFile:
      detail = L("[ERR_CANTOPENFILE] Error opening file");
      break;
    default:
      detail = L("[ERR_UNKNOWN] Unknown error");
  }
  return L("MD5 DLL Error: [") + QString::number(result) + L("]|Fatal Internal DLL Error|") +
         detail;
}

// Records are collected in a local vector and moved out only on success, so any failure leaves
// `records` empty.
bool ReadDigestFile(const QString& digestFile, std::vector<std::pair<QString, QString>>* records,
                    QString* error) {
  std::vector<std::pair<QString, QString>> digests;
  records->clear();
  const QString parsingError = L("MD5 Parsing Error|");
  const QString tail = L("|There was an error while parsing|") + digestFile;
  QFile file(digestFile);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = parsingError + L("Cannot open file") + tail;
    return false;
  }
  const QByteArray bytes = file.readAll();
  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype left = bytes.size() - at;
    // Each record is a 16-byte digest, one length byte, then that many path bytes. A record with
    // length 10 takes 27 bytes. A short header, a zero length or a cut-short path fails the whole
    // file.
    const int length = left > 16 ? quint8(bytes[at + 16]) : 0;
    if (left < 17 || length == 0 || left < 17 + length) {
      *error = parsingError + L("Structure mismatch") + tail;
      return false;
    }
    digests.emplace_back(remote::DecodeWire(bytes.mid(at + 17, length)),
                         BytesToHex(bytes.mid(at, 16)));
    at += 17 + length;
  }
  if (digests.empty()) {
    *error = parsingError + L("No content") + tail;
    return false;
  }
  *records = std::move(digests);
  return true;
}

// Both children are owned by this object through Qt parenting. The cancel flag is shared so the
// worker can still read it after this object is gone.
Md5Verification::Md5Verification(ConnectionProfile& profile, LogModel& log,
                                 const QString& libraryFolder, const QString& digestFile,
                                 QObject* parent)
    : QObject(parent),
      m_profile(profile),
      m_log(log),
      m_libraryFolder(libraryFolder),
      m_digestFile(digestFile),
      m_ftp(new remote::FtpClient(this)),
      m_step(new BackgroundStep(this)),
      m_digestCancel(std::make_shared<std::atomic<bool>>(false)) {
  // Only operation, status and text matter here. The two byte counts are ignored.
  connect(m_ftp, &remote::FtpClient::Progress, this,
          [this](int operation, int status, const QString& text, qint64, qint64) {
            OnProgress(operation, status, text);
          });
  connect(m_ftp, &remote::FtpClient::StateChanged, this, &Md5Verification::OnStateChanged);
}

// Raising the flag makes a running digest stop at its next callback, before m_step's destructor
// waits for the worker. Disconnecting keeps m_ftp, destroyed later as a child, from reaching this
// object's slots while it is torn down.
Md5Verification::~Md5Verification() {
  m_digestCancel->store(true);
  m_ftp->disconnect(this);
}

void Md5Verification::SetTask(const QString& task) {
  m_task = task;
  emit taskChanged(task);
}

void Md5Verification::CompareFolders(const QString& folderPc, const QString& folderFtp) {
  m_folderPc = folderPc;
  m_folderFtp = folderFtp;
  m_busy = true;
  SetTask(L("Creating MD5 Info..."));
}

// Clears the flag so a cancel from an earlier run does not stop this one.
void Md5Verification::Start() {
  m_digestCancel->store(false);
  // The worker ends before this object goes (BackgroundStep waits), so it
  // may post to it.
  Md5Verification* target = this;
  auto cancel = m_digestCancel;
  const QString library = m_libraryFolder;
  const QString output = m_digestFile;
  const QString folder = m_folderPc;
  // The work captures copies only and never reads members. Progress reaches this object through
  // queued calls, so m_digestTotal and the signals are touched only on the owner thread.
  std::function<DigestOutcome()> work = [target, cancel, library, output, folder] {
    const auto progress = [target](int kind, int value) {
      QMetaObject::invokeMethod(
          target,
          [target, kind, value] {
            // A kind-0 report carries the total. It is kept as the maximum for the following (1,
            // done) reports.
            if (kind == 0)
              target->m_digestTotal = value;
            emit target->progressChanged(kind == 0 ? 0 : value, target->m_digestTotal);
          },
          Qt::QueuedConnection);
    };
    const DigestRunResult run =
        RunFolderDigest(library, output, folder, progress, [cancel] { return cancel->load(); });
    return DigestOutcome{run.result, run.loadProblem};
  };
  m_step->Start<DigestOutcome>(std::move(work), [this](DigestOutcome outcome) {
    OnDigestDone(outcome.result, outcome.loadProblem);
  });
}

// A digest that finished after a cancel was asked for still counts as cancelled.
void Md5Verification::OnDigestDone(int result, const QString& loadProblem) {
  if (result == kDigestOk && !m_cancelRequested)
    return CompareWithXbox();
  if (result == kDigestLibraryMissing) {
    m_errorCode = Md5Outcome::kDigestError;
    ShowResult(L("MD5 DLL Error|The digest library tolvarmd5 could not be loaded.|") + loadProblem);
  } else if (result == kDigestCancelled || m_cancelRequested) {
    m_errorCode = Md5Outcome::kCancelled;
    ShowResult(DigestErrorText(kDigestCancelled));
  } else {
    m_errorCode = Md5Outcome::kDigestError;
    ShowResult(DigestErrorText(result));
  }
  EndRun();
}

// The window closes itself kUnloadDelayMs after the run ends when a close was asked for, or after
// a run with no differences.
void Md5Verification::EndRun() {
  m_busy = false;
  if (m_closeRequested)
    QTimer::singleShot(kUnloadDelayMs, this, &Md5Verification::windowClosing);
}

void Md5Verification::CompareWithXbox() {
  QString error;
  const bool read = ReadDigestFile(m_digestFile, &m_digests, &error);
  // A cancel that came while the file was read wins over any read error.
  if (m_cancelRequested) {
    m_errorCode = Md5Outcome::kCancelled;
    ShowResult(DigestErrorText(kDigestCancelled));
    return EndRun();
  }
  if (!read) {
    m_errorCode = Md5Outcome::kDigestFileError;
    ShowResult(error);
    return EndRun();
  }
  m_position = 0;
  // The maximum is twice the record count. Each answered file then moves the bar two steps.
  emit progressChanged(0, int(m_digests.size()) * 2);
  SetTask(L("Comparing MD5 Info..."));
  if (!Login()) {
    // A failed log-in may leave no state change behind: the run ends here.
    if (m_ftp->State() == remote::FtpState::kDisconnected)
      EndRun();
    return;
  }
  m_log.Comment(L("Verifying MD5..."), kIconSearch, CommentStyle().Bold().Separator());
  if (!FindFilesOnlyOnXbox())
    return;  // the connection went: its state change ends the run
  // The zero timeout also tells CancelRun that the MD5 commands are under way.
  m_ftp->SetTimeout(0);
  m_comparing = true;
  RequestNextDigest();
}

bool Md5Verification::Login() {
  m_ftp->SetTimeout(5000);
  m_ftp->SetPassiveTransfers(m_profile.PassiveMode());
  m_ftp->SetTransferMode(0);
  // Close rather than Logout, since the log-in never completed. A requested cancel suppresses the
  // message but still records the FTP failure code.
  auto fail = [this](int number, const QString& description) {
    m_errorCode = Md5Outcome::kFtpFailure;
    if (!m_cancelRequested)
      ShowResult(remote::FtpErrorText(number, description));
    m_ftp->Close();
    return false;
  };
  if (!m_ftp->Login(m_profile.IPAddress(), QString(), QString(), QString(), m_profile.Port()))
    return fail(m_ftp->LastError(), m_ftp->LastErrorText());
  QString reply;
  if (!m_ftp->SendText(L("USER ") + m_profile.UserID(), &reply))
    return fail(m_ftp->LastError(), m_ftp->LastErrorText());
  // USER may be accepted outright (2xx) or answered with a request for the password (3xx).
  if (!reply.startsWith(QLatin1Char('2')) && !reply.startsWith(QLatin1Char('3')))
    return fail(remote::FtpErrors::kConnectionReset, reply);
  if (!m_ftp->SendText(L("PASS ") + m_profile.Password(), &reply))
    return fail(m_ftp->LastError(), m_ftp->LastErrorText());
  // A refused password would otherwise surface later as a missing folder.
  if (!reply.startsWith(QLatin1Char('2')))
    return fail(remote::FtpErrors::kConnectionReset, reply);
  // The first line of the system reply identifies the dashboard. Only two dashboards are accepted,
  // and the preset path format converts the console folder.
  const quint16 dashboard =
      remote::DashboardFromSystemReply(m_ftp->SystemReply().section(L("\r\n"), 0, 0));
  const quint16 pathFormat = remote::PresetPathFormat(dashboard);
  m_pathFormat = pathFormat;
  // Already logged in at this point, so the session is ended with Logout.
  auto logOut = [this](const QString& message) {
    m_errorCode = Md5Outcome::kFtpFailure;
    ShowResult(message);
    m_ftp->Logout();
    return false;
  };
  if (dashboard != remote::Dashboard::kAvalaunch && dashboard != remote::Dashboard::kUnleashX)
    return logOut(remote::FtpErrorText(remote::FtpFailure::kUnsupportedDashboard, QString()));
  if (!m_ftp->SetCurrentFolder(remote::ToFtpPath(m_folderFtp, pathFormat)))
    return logOut(
        remote::FtpErrorText(remote::FtpFailure::kDirectoryNotFound, L("||") + m_folderFtp));
  return true;
}

// Only one MD5 command is outstanding at a time. The next one is asked for from CheckReply or
// NoteMissingOnXbox once the previous reply is handled.
void Md5Verification::RequestNextDigest() {
  if (m_position < int(m_digests.size())) {
    QString folder = m_folderFtp;
    // A trailing backslash is dropped and the record's path is appended with no separator added.
    if (folder.endsWith(QLatin1Char('\\')))
      folder.chop(1);
    // A command that cannot be sent takes the same path as a failure the client reports.
    if (!m_ftp->Command(L("MD5 ") + folder + m_digests[size_t(m_position)].first))
      OnProgress(remote::FtpOperation::kCommand, remote::FtpStatus::kFailed,
                 m_ftp->LastErrorText());
    return;
  }
  // Any mismatch or one-sided file leads to the summary. A clean run instead asks for the window
  // to close once the logout ends it.
  if (m_mismatches > 0 || !m_onlyHere.isEmpty() || !m_onlyThere.isEmpty()) {
    ShowSummary();
  } else {
    m_log.Comment(L("OK"), kIconTreeEnd);
    m_closeRequested = true;
    SetTask(L("Done"));
    emit closeButtonShown();
  }
  LogoutLater();
}

// False only when the run was cancelled or the connection went. A missing or unreadable file list
// is logged and the comparison goes on.
bool Md5Verification::FindFilesOnlyOnXbox() {
  remote::FtpSession session;
  session.pathFormat = m_pathFormat;
  const QString content = QFileInfo(m_digestFile).dir().filePath(L("MD5_Xbox.txt"));
  const remote::FolderInfoFailure failure =
      remote::FetchContentFile(*m_ftp, session, m_folderFtp, content);
  // Restores the timeout and transfer mode the comparison and logout expect after the fetch.
  m_ftp->SetTimeout(5000);
  m_ftp->SetTransferMode(0);
  if (m_cancelRequested || m_ftp->State() == remote::FtpState::kDisconnected)
    return false;
  remote::EntryListResult tree;
  QFile file(content);
  if (failure.number == 0 && file.open(QIODevice::ReadOnly))
    tree = remote::ParseContentFile(file.readAll());
  if (failure.number != 0 || !file.isOpen() || !tree.Ok()) {
    m_ftp->ClearError();
    m_log.Comment(L("The Xbox gave no list of its files: files only on the Xbox are not known."),
                  kIconInformation);
    return true;
  }
  // The console's file system ignores letter case.
  QSet<QString> here;
  // Example: "\Media\A.XBE" on the console matches "\media\a.xbe" in the digest file.
  for (const auto& [path, digest] : m_digests)
    here.insert(path.toCaseFolded());
  for (const QString& path : remote::FilesBelow(tree.list, m_folderFtp)) {
    if (!here.contains(path.toCaseFolded()))
      m_onlyThere << path;
  }
  return true;
}

void Md5Verification::ShowSummary() {
  const auto listApart = [this](const QString& heading, const QStringList& paths) {
    if (paths.isEmpty())
      return;
    m_log.Comment(
        heading + QString::number(paths.size()) + (paths.size() == 1 ? L(" file") : L(" files")),
        kIconCancelled, CommentStyle().Bold());
    // The last path gets the tree-end icon, the others a branch.
    for (qsizetype i = 0; i < paths.size(); ++i)
      m_log.Comment(paths[i], i + 1 < paths.size() ? kIconTreeBranch : kIconTreeEnd);
  };
  listApart(L("Not on the Xbox: "), m_onlyHere);
  listApart(L("Not on this computer: "), m_onlyThere);
  QString summary;
  if (m_mismatches > 0) {
    m_log.Comment(L("WARNING: ") + QString::number(m_mismatches) + L(" Mismatch Errors Detected"),
                  kIconCancelled, CommentStyle().Bold());
    m_log.Comment(L("One or more files failed the MD5 match."), kIconTreeEnd);
    summary =
        L("MD5 Mismatch Errors|One or more files failed the MD5 match.|Refer to the log "
          "window for more info.");
  } else {
    summary =
        L("MD5 Files Missing|One or more files are on one side only.|Refer to the log "
          "window for more info.");
  }
  if (!m_onlyHere.isEmpty() || !m_onlyThere.isEmpty()) {
    // Example: 40 records with 3 that the console lacked gives 37 files compared.
    const qsizetype compared = qsizetype(m_digests.size()) - m_onlyHere.size();
    summary += L("||Files compared: ") + QString::number(compared) + L("|Mismatch errors: ") +
               QString::number(m_mismatches) + L("|Not on the Xbox: ") +
               QString::number(m_onlyHere.size()) + L("|Not on this computer: ") +
               QString::number(m_onlyThere.size());
  }
  ShowResult(summary);
}

// Records the current file as one the console lacks, then moves on exactly as an answered file
// does.
void Md5Verification::NoteMissingOnXbox() {
  m_onlyHere << m_digests[size_t(m_position)].first;
  ++m_position;
  emit progressChanged(m_position * 2, int(m_digests.size()) * 2);
  RequestNextDigest();
}

void Md5Verification::CheckReply(const QString& reply) {
  // Takes the 32 characters from offset 26 of the reply, upper-cased to match the hex from the
  // digest file.
  const QString received = reply.mid(26, 32).toUpper();
  const auto& [path, expected] = m_digests[size_t(m_position)];
  if (expected != received) {
    m_log.Comment(expected, kIconPatchError);
    m_log.Comment(received, kIconTreeBranch);
    m_log.Comment(path, kIconTreeEnd);
    ++m_mismatches;
  }
  ++m_position;
  emit progressChanged(m_position * 2, int(m_digests.size()) * 2);
  RequestNextDigest();
}

// Only command results during the comparison matter here. Log-in and file-list traffic is ignored.
void Md5Verification::OnProgress(int operation, int status, const QString& text) {
  if (operation != remote::FtpOperation::kCommand || !m_comparing)
    return;
  if (status == remote::FtpStatus::kDone) {
    // The client finishes the call it reports before the next one starts.
    QTimer::singleShot(0, this, [this, text] {
      if (m_comparing)
        CheckReply(text);
    });
  } else if (status == remote::FtpStatus::kFailed) {
    // A file the console does not have is one result among the others;
    // the files after it are still checked.
    if (m_ftp->State() == remote::FtpState::kIdle && m_ftp->LastError() == kNoSuchFile) {
      m_ftp->ClearError();
      QTimer::singleShot(0, this, [this] {
        if (m_comparing)
          NoteMissingOnXbox();
      });
      return;
    }
    m_errorCode = Md5Outcome::kFtpFailure;
    // A failure while the client is not idle is not shown here. A lost connection ends the run
    // through the state change instead.
    if (m_ftp->State() == remote::FtpState::kIdle) {
      ShowResult(L("FTP Error|") + text);
      LogoutLater();
    }
  }
}

// After kLogoutDelayMs the comparison stops and the session is ended, falling back to Close when
// Logout fails.
void Md5Verification::LogoutLater() {
  QTimer::singleShot(kLogoutDelayMs, this, [this] {
    m_comparing = false;
    m_ftp->SetTimeout(5000);
    if (!m_ftp->Logout())
      m_ftp->Close();
    m_ftp->ClearError();
  });
}

// Ends a busy run on any disconnect: a cancel's Close, a lost connection or the final logout.
void Md5Verification::OnStateChanged(int state) {
  if (state == remote::FtpState::kDisconnected && m_busy)
    EndRun();
}

void Md5Verification::ShowResult(const QString& text) {
  emit resultShown(text);
  emit closeButtonShown();
}

bool Md5Verification::CancelRun(bool closing) {
  if (m_ftp->State() != remote::FtpState::kDisconnected) {
    m_cancelRequested = true;
    m_closeRequested = m_closeRequested || closing;
    // Only a cancel during the MD5 commands is logged and shown here. A failing log-in reports for
    // itself.
    if (m_ftp->Timeout() == 0) {
      m_log.Comment(L("Cancelled"), kIconTreeEnd);
      m_errorCode = Md5Outcome::kCancelled;
      ShowResult(remote::FtpErrorText(remote::FtpErrors::kCancelled, QString()));
    }
    m_comparing = false;
    m_ftp->Close();
    return false;
  }
  // During the digest stage no connection exists. The shared flag makes the library's callback
  // stop it, and OnDigestDone then reports the cancellation.
  if (m_busy) {
    m_cancelRequested = true;
    m_closeRequested = m_closeRequested || closing;
    m_digestCancel->store(true);
    return false;
  }
  // Nothing is running, so the window may close at once.
  return true;
}

bool Md5Verification::Cancel() {
  return CancelRun(false);
}

bool Md5Verification::RequestClose() {
  return CancelRun(true);
}

}  // namespace tolvar
