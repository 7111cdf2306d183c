// SPDX-License-Identifier: MIT
#include "gui/remote/FtpClient.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <limits>

#include "gui/remote/ConsoleName.h"
#include "gui/remote/FetchSink.h"
#include "gui/remote/FtpDataSocket.h"
#include "gui/remote/FtpErrors.h"
#include "gui/remote/FtpTransfer.h"
#include "gui/remote/PartFile.h"
#include "platform/Cp1252.h"

namespace tolvar::remote {
namespace {

// The shortest inactivity limit while the replies of a cancelled call are drained; FailAndResync
// uses the larger of it and m_timeout.
constexpr int kDrainMilliseconds = 5000;
// What the control socket holds unread; the reply reader takes it from there.
constexpr qint64 kControlReadBuffer = 64 * 1024;

// A fetch to a named file.
class FileSink : public FetchSink {
 public:
  // StartFetch opens the local file through openTarget before any command is sent, so a file that
  // cannot be opened refuses the fetch without touching the server.
  bool Open(const QString& path) { return m_file.Open(path); }
  bool Write(const QByteArray& bytes) override {
    return m_file.Write(bytes.constData(), bytes.size());
  }
  bool Commit() override { return m_file.Commit(); }
  QString ErrorText() const override { return m_file.ErrorText(); }

 private:
  PartFile m_file;
};

// A CR or LF inside a text would end the command line early and let the rest reach the server as a
// further command, so every text put on the control line is checked first.
bool HoldsLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The folder of a 257 reply: the text between the first double quote and
// its partner, where two double quotes stand for one.
QString QuotedFolder(const FtpReply& reply) {
  // Reads the text up to the closing quote, turning a doubled quote into one: 257 "/F:/a""b" is
  // current gives /F:/a"b. With no quote, indexOf gives -1, so i starts at 0 and the loop does not
  // run; an unclosed quote also gives an empty result.
  const QString line = reply.lines.value(0);
  QString folder;
  for (qsizetype i = line.indexOf(QLatin1Char('"')) + 1; i > 0 && i < line.size(); ++i) {
    if (line[i] != QLatin1Char('"')) {
      folder += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
      folder += line[++i];
    } else {
      return folder;
    }
  }
  return QString();
}

}  // namespace

// Uses two timers: m_inactivity restarts on each control-socket event through Touch, while
// m_deadline bounds every awaited reply at m_timeout times kDeadlineFactor.
FtpClient::FtpClient(QObject* parent) : QObject(parent) {
  m_inactivity = new QTimer(this);
  m_inactivity->setSingleShot(true);
  connect(m_inactivity, &QTimer::timeout, this, [this] {
    // Both flags are read before DropConnection, which closes the data connection. A timeout with
    // no call pending, such as during a drain, only drops the connection.
    const bool pending = m_operation != 0;
    const bool storing = m_transfer && m_transfer->source != nullptr && m_transfer->dataFlowing &&
                         !m_transfer->allSent;
    DropConnection();
    if (!pending)
      return;
    Fail(FtpErrors::kTimedOut,
         storing ? tr("The server stopped taking the file's bytes for %1 ms.").arg(m_timeout)
                 : tr("The server did not answer in time."));
  });
  m_deadline = new QTimer(this);
  m_deadline->setSingleShot(true);
  connect(m_deadline, &QTimer::timeout, this, &FtpClient::OnDeadline);
}

FtpClient::~FtpClient() {
  *m_alive = false;
  if (m_wait != nullptr)
    m_wait->quit();
}

void FtpClient::SetTimeout(int milliseconds) {
  // A negative value counts as 0: Start then returns as soon as the call is sent, and the result
  // comes only through Progress.
  m_timeout = milliseconds > 0 ? milliseconds : 0;
}

void FtpClient::ClearError() {
  m_error = 0;
  m_errorText.clear();
}

// Records an error without starting an operation or emitting Progress.
bool FtpClient::Refuse(int error, const QString& text) {
  m_error = error;
  m_errorText = text;
  return false;
}

// Any character that Windows-1252 cannot hold fails the conversion, and each caller turns that
// failure into kInvalidArgument.
bool FtpClient::Encode(const QString& text, QByteArray* wire) {
  const QByteArray utf8 = text.toUtf8();
  const std::optional<std::string> bytes =
      Cp1252FromUtf8(std::string_view(utf8.constData(), utf8.size()));
  if (!bytes)
    return false;
  *wire = QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
  return true;
}

// Refuses while a call runs, or when no connection exists except for a login. It then starts the
// timers and runs `begin` now, or after a drain. It returns at once if `begin` already completed
// the call, returns true without waiting when m_timeout is 0, and otherwise runs a nested event
// loop until Complete quits it.
bool FtpClient::Start(int operation, const std::function<void()>& begin) {
  if (m_operation != 0)
    return Refuse(FtpErrors::kInProgress, tr("Another call is still running."));
  if (operation != FtpOperation::kLogin && m_control == nullptr) {
    return Refuse(FtpErrors::kNotConnected, tr("Not connected to a server."));
  }
  ClearError();
  m_operation = operation;
  bool result = false;
  // m_result points at this stack variable; Complete writes it, and the no-wait branch clears it
  // before returning.
  m_result = &result;
  SetState(operation == FtpOperation::kLogin ? FtpState::kConnecting : FtpState::kBusy);
  if (m_timeout > 0)
    m_inactivity->start(m_timeout);
  StartDeadline();
  // While a cancelled call's replies are still drained, `begin` waits for HandleReply to run it
  // once the awaited 257 comes.
  if (m_draining) {
    m_afterDrain = begin;
  } else {
    begin();
  }
  if (m_operation == 0)
    return result;  // done at once
  if (m_timeout == 0) {
    m_result = nullptr;
    return true;
  }
  QEventLoop loop;
  m_wait = &loop;
  // Copied before exec, since the client may be destroyed inside the loop; `result` lives on this
  // stack and stays readable.
  const std::shared_ptr<bool> alive = m_alive;
  loop.exec();
  return *alive && result;
}

void FtpClient::Finish(const QString& text, qint64 count, qint64 total) {
  Complete(true, text, count, total);
}

void FtpClient::Fail(int error, const QString& text) {
  m_error = error;
  m_errorText = text;
  // Count and total are read now, because Complete resets m_transfer.
  const qint64 count = m_transfer ? m_transfer->received : 0;
  const qint64 total = m_transfer ? m_transfer->total : 0;
  Complete(false, text, count, total);
}

void FtpClient::FailOnReply(const FtpReply& reply) {
  if (m_replyOut != nullptr)
    *m_replyOut = reply.Text();
  Fail(reply.code, reply.Text());
}

// A second completion finds m_operation at 0 and does nothing. The per-call handlers are cleared
// so late replies reach none of them, and Progress is emitted last so a slot can start the next
// call.
void FtpClient::Complete(bool ok, const QString& text, qint64 count, qint64 total) {
  const int operation = m_operation;
  if (operation == 0)
    return;
  m_operation = 0;
  if (m_result != nullptr)
    *m_result = ok;
  m_result = nullptr;
  m_onReply = nullptr;
  m_replyOut = nullptr;
  m_afterDrain = nullptr;
  m_transfer.reset();
  m_deadline->stop();
  // During a drain the inactivity timer keeps bounding it.
  if (!m_draining)
    m_inactivity->stop();
  if (m_control != nullptr)
    SetState(m_draining ? FtpState::kBusy : FtpState::kIdle);
  if (m_wait != nullptr) {
    m_wait->quit();
    m_wait = nullptr;
  }
  emit Progress(operation, ok ? FtpStatus::kDone : FtpStatus::kFailed, text, count, total);
}

void FtpClient::SetState(int state) {
  if (state == m_state)
    return;
  m_state = state;
  emit StateChanged(state);
}

void FtpClient::Touch() {
  // Restarts only a running timer, with its last interval, so activity after completion cannot arm
  // an idle timer.
  if (m_inactivity->isActive())
    m_inactivity->start();
}

void FtpClient::StartDeadline() {
  // Restarted for each command sent; the limit is clamped so a large timeout cannot overflow
  // QTimer's int interval.
  if (m_timeout <= 0 || m_operation == 0)
    return m_deadline->stop();
  const qint64 limit = qint64(m_timeout) * kDeadlineFactor;
  m_deadline->start(static_cast<int>(qMin<qint64>(limit, std::numeric_limits<int>::max())));
}

void FtpClient::OnDeadline() {
  if (m_operation == 0)
    return;
  const qint64 limit = qint64(m_timeout) * kDeadlineFactor;
  // A store whose data connection broke keeps that cause when no reply follows.
  const int dataError = m_transfer ? m_transfer->dataError : 0;
  const QString dataText = m_transfer ? m_transfer->dataText : QString();
  DropConnection();
  if (dataError != 0)
    return Fail(dataError, dataText);
  Fail(FtpErrors::kTimedOut, tr("The server did not complete its reply within %1 ms.").arg(limit));
}

void FtpClient::Send(const QByteArray& line, ReplyHandler onReply) {
  StartDeadline();
  m_onReply = std::move(onReply);
  // Records whether a 257 is owed to this command, which FailAndResync needs to count the replies
  // to drain.
  m_awaitingPwd = line == "PWD";
  m_control->write(line + "\r\n");
}

void FtpClient::DropConnection() {
  CloseData();
  if (m_control != nullptr) {
    // Signals are detached before abort, so abort does not re-enter OnControlError or
    // OnControlClosed, and deleteLater is used because this may run inside one of the socket's own
    // slots. m_operation is left set, so callers call Fail afterwards.
    m_control->disconnect(this);
    m_control->abort();
    m_control->deleteLater();
    m_control = nullptr;
  }
  m_reader.Reset();
  m_draining = 0;
  m_afterDrain = nullptr;
  m_onReply = nullptr;
  m_inactivity->stop();
  m_deadline->stop();
  SetState(FtpState::kDisconnected);
}

// --- calls

bool FtpClient::Login(const QString& server, const QString& user, const QString& password,
                      const QString& account, int port) {
  // Checked here because Start skips its connection check for logins and because a running call's
  // connection is about to be dropped.
  if (m_operation != 0)
    return Refuse(FtpErrors::kInProgress, tr("Another call is still running."));
  QByteArray userWire, passwordWire, accountWire;
  // All three texts are checked before connecting, so a text that cannot be sent fails without any
  // network traffic.
  if (HoldsLineBreak(user) || HoldsLineBreak(password) || HoldsLineBreak(account) ||
      !Encode(user, &userWire) || !Encode(password, &passwordWire) ||
      !Encode(account, &accountWire)) {
    return Refuse(FtpErrors::kInvalidArgument,
                  tr("The log-in name, password or account cannot be sent."));
  }
  if (port < 1 || port > 65535) {
    return Refuse(FtpErrors::kInvalidArgument, tr("The port must lie in 1 to 65535."));
  }
  if (m_control != nullptr)
    DropConnection();
  return Start(FtpOperation::kLogin, [=, this] {
    m_control = new QTcpSocket(this);
    m_control->setReadBufferSize(kControlReadBuffer);
    connect(m_control, &QTcpSocket::connected, this, &FtpClient::Touch);
    connect(m_control, &QTcpSocket::readyRead, this, &FtpClient::OnControlReadyRead);
    connect(m_control, &QTcpSocket::errorOccurred, this, &FtpClient::OnControlError);
    connect(m_control, &QTcpSocket::disconnected, this, &FtpClient::OnControlClosed);
    // A new connection must learn the server's type, its SYST text and the current folder afresh.
    m_serverType = 0;
    m_systemAsked = false;
    m_systemReply.clear();
    m_currentFolder.clear();
    // Installed before connecting, because the first reply is the greeting. With an empty user the
    // greeting ends the call without logging in; otherwise USER gives 230 (done) or 331, PASS
    // gives 230 or 202 (done) or 332, and ACCT follows.
    m_onReply = [=, this](const FtpReply& greeting) {
      if (greeting.code != 220)
        return RefuseLogin(greeting);
      if (user.isEmpty())
        return Finish(greeting.Text());
      Send("USER " + userWire, [=, this](const FtpReply& r) {
        if (r.code == 230)
          return AfterLogin();
        if (r.code != 331)
          return RefuseLogin(r);
        Send("PASS " + passwordWire, [=, this](const FtpReply& p) {
          if (p.code == 230 || p.code == 202)
            return AfterLogin();
          if (p.code != 332)
            return RefuseLogin(p);
          Send("ACCT " + accountWire, [this](const FtpReply& a) {
            if (a.code == 230 || a.code == 202)
              return AfterLogin();
            RefuseLogin(a);
          });
        });
      });
    };
    m_control->connectToHost(server, static_cast<quint16>(port));
  });
}

// Drops the connection before failing so no half-logged-in session remains. The error is
// kConnectionReset whatever the reply's code was, while its text is kept.
void FtpClient::RefuseLogin(const FtpReply& reply) {
  DropConnection();
  Fail(FtpErrors::kConnectionReset, reply.Text());
}

void FtpClient::AfterLogin() {
  // The SYST text becomes the login's result; a refused SYST still counts as a login, with empty
  // text.
  AskSystem([this] { Finish(m_systemReply); });
}

void FtpClient::AskSystem(const std::function<void()>& then) {
  Send("SYST", [=, this](const FtpReply& r) {
    m_systemAsked = true;
    m_systemReply = r.IsPositive() ? r.Text() : QString();
    then();
  });
}

// Asks SYST only once, and only when connected and idle; with timeout 0 it waits up to 5000 ms so
// that it has an answer to return. Otherwise it returns the stored text, possibly empty.
QString FtpClient::SystemReply() {
  if (!m_systemAsked && m_control != nullptr && m_operation == 0) {
    const int saved = m_timeout;
    if (m_timeout == 0)
      m_timeout = 5000;
    Start(FtpOperation::kSystem, [this] { AskSystem([this] { Finish(m_systemReply); }); });
    m_timeout = saved;
  }
  return m_systemReply;
}

bool FtpClient::SetCurrentFolder(const QString& folder) {
  QByteArray wire;
  if (HoldsLineBreak(folder) || !Encode(folder, &wire)) {
    return Refuse(FtpErrors::kInvalidArgument, tr("The folder name cannot be sent."));
  }
  if (const QString problem = ConsolePathProblem(folder); !problem.isEmpty())
    return Refuse(FtpErrors::kInvalidArgument, folder + QStringLiteral(": ") + problem);
  return Start(FtpOperation::kChangeFolder, [=, this] {
    Send("CWD " + wire, [=, this](const FtpReply& r) {
      if (!r.IsPositive())
        return FailOnReply(r);
      Send("PWD", [=, this](const FtpReply& p) {
        // Any reply other than a parsable 257 leaves `reported` empty, and the requested folder is
        // kept instead.
        const QString reported = p.code == 257 ? QuotedFolder(p) : QString();
        // The reported folder becomes paths of later commands and, through
        // ToXboxPath, of the user's profiles: it must pass the name rule.
        if (const QString problem = ConsolePathProblem(reported);
            !reported.isEmpty() && !problem.isEmpty()) {
          return Fail(FtpErrors::kProtocol,
                      tr("The server reported a current folder that cannot be used: ") + problem);
        }
        m_currentFolder = reported.isEmpty() ? folder : reported;
        // The call's text is the CWD reply, not the PWD one.
        Finish(r.Text());
      });
    });
  });
}

bool FtpClient::Command(const QString& text, QString* reply) {
  QByteArray wire;
  if (HoldsLineBreak(text) || !Encode(text, &wire)) {
    return Refuse(FtpErrors::kInvalidArgument, tr("The command cannot be sent."));
  }
  return Start(FtpOperation::kCommand, [=, this] {
    // The reply is stored only when Start waits, because with timeout 0 the call returns before
    // the reply comes.
    m_replyOut = m_timeout > 0 ? reply : nullptr;
    SendCommandLine(wire + "\r\n");
  });
}

bool FtpClient::SendText(const QString& text, QString* reply) {
  QByteArray wire;
  if (!Encode(text, &wire))
    return Refuse(FtpErrors::kInvalidArgument, tr("The text cannot be sent."));
  // Line breaks are allowed here, unlike in Command, so several lines may go out; only the first
  // final reply completes the call, and later ones find no handler.
  if (!wire.endsWith('\n'))
    wire += "\r\n";
  return Start(FtpOperation::kSendText, [=, this] {
    m_replyOut = m_timeout > 0 ? reply : nullptr;
    SendCommandLine(wire);
  });
}

void FtpClient::SendCommandLine(const QByteArray& wire) {
  m_onReply = [this](const FtpReply& r) {
    if (m_replyOut != nullptr)
      *m_replyOut = r.Text();
    if (r.IsPositive())
      return Finish(r.Text());
    FailOnReply(r);
  };
  const QByteArray verb = wire.trimmed().toUpper();
  // PWD and XPWD owe a 257, which the drain count in FailAndResync must allow for.
  m_awaitingPwd = verb.startsWith("PWD") || verb.startsWith("XPWD");
  StartDeadline();
  m_control->write(wire);
}

bool FtpClient::List() {
  return Start(FtpOperation::kList, [this] {
    m_listing = FtpListing();
    BeginTransfer("LIST", std::make_unique<Transfer>());
  });
}

bool FtpClient::Fetch(const QString& remoteFile, const QString& localFile) {
  auto file = std::make_unique<FileSink>();
  FileSink* target = file.get();
  auto transfer = std::make_unique<Transfer>();
  transfer->sink = target;
  transfer->ownSink = std::move(file);
  // openTarget runs in StartFetch after the name checks and before Start, so a local file is
  // opened only for a fetch that will be sent.
  return StartFetch(remoteFile, std::move(transfer), [target, localFile]() -> QString {
    return target->Open(localFile) ? QString()
                                   : localFile + QStringLiteral(": ") + target->ErrorText();
  });
}

bool FtpClient::Fetch(const QString& remoteFile, FetchSink& sink) {
  auto transfer = std::make_unique<Transfer>();
  // The transfer keeps only the sink's address: the sink must outlive the call, which with timeout
  // 0 ends after Fetch returns.
  transfer->sink = &sink;
  return StartFetch(remoteFile, std::move(transfer), [] { return QString(); });
}

bool FtpClient::StartFetch(const QString& remoteFile, std::unique_ptr<Transfer> transfer,
                           const std::function<QString()>& openTarget) {
  QByteArray wire;
  if (HoldsLineBreak(remoteFile) || !Encode(remoteFile, &wire)) {
    return Refuse(FtpErrors::kInvalidArgument, tr("The file name cannot be sent."));
  }
  if (const QString problem = ConsolePathProblem(remoteFile); !problem.isEmpty())
    return Refuse(FtpErrors::kInvalidArgument, remoteFile + QStringLiteral(": ") + problem);
  if (m_operation != 0)
    return Refuse(FtpErrors::kInProgress, tr("Another call is still running."));
  if (m_control == nullptr)
    return Refuse(FtpErrors::kNotConnected, tr("Not connected to a server."));
  if (const QString problem = openTarget(); !problem.isEmpty())
    return Refuse(FtpErrors::kLocalFile, problem);
  m_holdData = false;
  // Transfer mode 1 is binary (TYPE I); any other mode is ASCII (TYPE A).
  const char type = m_transferMode == 1 ? 'I' : 'A';
  transfer->byteExact = type == 'I';
  // std::function needs copyable lambdas, so the move-only transfer is shared and moved out once,
  // when RETR is sent.
  auto shared = std::make_shared<std::unique_ptr<Transfer>>(std::move(transfer));
  return Start(FtpOperation::kFetch, [=, this] {
    auto retrieve = [=, this] {
      // SIZE is only meaningful for byte-exact transfers; a refusal leaves the total unknown.
      if (type != 'I')
        return BeginTransfer("RETR " + wire, std::move(*shared));
      Send("SIZE " + wire, [=, this](const FtpReply& r) {
        bool ok = false;
        // "213 12345" minus the code and space gives 12345; the total is set only on a 213 holding
        // a valid number.
        const qint64 size = r.lines.value(0).mid(4).trimmed().toLongLong(&ok);
        if (r.code == 213 && ok)
          (*shared)->total = size;
        BeginTransfer("RETR " + wire, std::move(*shared));
      });
    };
    WithType(type, retrieve);
  });
}

void FtpClient::WithType(char type, const std::function<void()>& then) {
  // TYPE is sent only when the server's type differs; login resets m_serverType to 0, so the first
  // fetch on a new connection always sends it.
  if (m_serverType == type)
    return then();
  Send(QByteArray("TYPE ") + type, [=, this](const FtpReply& r) {
    if (!r.IsPositive())
      return FailOnReply(r);
    m_serverType = type;
    then();
  });
}

void FtpClient::Abort() {
  if (m_operation == 0)
    return;
  // Login and logout cannot be resynchronised, so their connection is dropped; other calls keep it
  // and drain instead.
  if (m_operation == FtpOperation::kLogin || m_operation == FtpOperation::kLogout) {
    DropConnection();
    Fail(FtpErrors::kCancelled, tr("The operation was cancelled."));
    return;
  }
  FailAndResync(FtpErrors::kCancelled, tr("The operation was cancelled."));
}

void FtpClient::FailAndResync(int error, const QString& text) {
  CloseData();
  if (m_control != nullptr && !m_draining) {
    // Whatever the server still answers to the cancelled call is swallowed
    // up to the reply to this PWD, so the next call reads its own reply.
    m_draining = m_onReply && m_awaitingPwd ? 2 : 1;
    m_control->write("ABOR\r\nPWD\r\n");
    m_inactivity->start(qMax(m_timeout, kDrainMilliseconds));
  }
  // Failing after the drain has started lets Complete see m_draining, keep the state kBusy and
  // leave the inactivity timer running.
  Fail(error, text);
}

bool FtpClient::Logout() {
  if (m_control == nullptr)
    return Refuse(FtpErrors::kNotConnected, tr("Not connected to a server."));
  return Start(FtpOperation::kLogout, [this] {
    // If the server closes before this reply arrives, OnControlClosed completes the logout with
    // empty text.
    Send("QUIT", [this](const FtpReply& r) {
      DropConnection();
      Finish(r.Text());
    });
  });
}

void FtpClient::Close() {
  const bool pending = m_operation != 0;
  DropConnection();
  if (pending)
    Fail(FtpErrors::kCancelled, tr("The connection was closed."));
}

// --- control connection

void FtpClient::OnControlReadyRead() {
  Touch();
  const std::vector<FtpReply> replies = m_reader.Feed(m_control->readAll());
  for (const FtpReply& reply : replies) {
    // A handler may drop the connection, as RefuseLogin does; the replies left in this batch are
    // then discarded.
    if (m_control == nullptr)
      return;
    HandleReply(reply);
  }
  if (m_control == nullptr || m_reader.Problem().isEmpty())
    return;
  // The replies cannot be framed any more: the connection is of no further use.
  const QString problem = m_reader.Problem();
  const bool pending = m_operation != 0;
  DropConnection();
  if (pending) {
    Fail(FtpErrors::kOverLimit, problem);
  } else {
    // With no call pending, the error is only recorded.
    Refuse(FtpErrors::kOverLimit, problem);
  }
}

void FtpClient::HandleReply(const FtpReply& reply) {
  if (m_draining > 0) {
    // Every reply but a 257 is swallowed. With m_draining at 2, the first 257 brings it to 1 and
    // is swallowed too; the second brings it to 0 and ends the drain.
    if (reply.code != 257 || --m_draining > 0)
      return;
    if (m_afterDrain) {
      // Runs the call that Start held back, with fresh timers, now that its replies can no longer
      // mix with the old ones.
      const std::function<void()> begin = std::move(m_afterDrain);
      m_afterDrain = nullptr;
      if (m_timeout > 0)
        m_inactivity->start(m_timeout);
      else
        m_inactivity->stop();
      StartDeadline();
      begin();
    } else {
      m_inactivity->stop();
      SetState(FtpState::kIdle);
    }
    return;
  }
  // A 1xx reply never completes a call. Commands see each of its lines as kUnderWay progress, and
  // after every emit the loop checks again that the client still exists and the call is still the
  // same one.
  if (reply.IsPreliminary()) {
    if (m_transfer)
      NoteTransferStart(reply);
    if (m_operation == FtpOperation::kCommand || m_operation == FtpOperation::kSendText) {
      const int operation = m_operation;
      const std::shared_ptr<bool> alive = m_alive;
      for (const QString& line : reply.lines) {
        emit Progress(operation, FtpStatus::kUnderWay, line + QStringLiteral("\r\n"), 0, 0);
        if (!*alive || m_operation != operation)
          return;
      }
    }
    return;
  }
  if (m_onReply) {
    // Moved out first so the handler can install the next one through Send without it being
    // cleared afterwards.
    ReplyHandler handler = std::move(m_onReply);
    m_onReply = nullptr;
    handler(reply);
  }
}

void FtpClient::OnControlError() {
  if (m_control == nullptr)
    return;
  const QAbstractSocket::SocketError error = m_control->error();
  // The replies sent with the close are read in OnControlClosed, so none is lost here.
  if (error == QAbstractSocket::RemoteHostClosedError)
    return;  // OnControlClosed follows
  const QString text = m_control->errorString();
  const bool pending = m_operation != 0;
  DropConnection();
  if (pending) {
    Fail(FtpErrors::FromSocketError(error), text);
  } else {
    Refuse(FtpErrors::FromSocketError(error), text);
  }
}

void FtpClient::OnControlClosed() {
  if (m_control == nullptr)
    return;
  // Replies that arrived with the close still count (a refusal, QUIT's 221).
  if (m_control->bytesAvailable() > 0)
    OnControlReadyRead();
  if (m_control == nullptr)
    return;
  const int operation = m_operation;
  DropConnection();
  // The server closing the connection completes a logout successfully; any other pending call
  // fails.
  if (operation == FtpOperation::kLogout) {
    Finish(QString());
  } else if (operation != 0) {
    Fail(FtpErrors::kConnectionReset, tr("The server closed the connection."));
  }
}

}  // namespace tolvar::remote
