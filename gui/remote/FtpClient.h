// SPDX-License-Identifier: MIT
#pragma once
// The FTP object every console window owns: one control connection to the
// console's FTP server and, for listings, file fetches and stores, a passive
// or active data connection.
//
// Calls block or not, by Timeout. With Timeout above 0 a call returns when
// it is done, or fails with FtpErrors::kTimedOut once the server has been
// silent that long, or has not completed a reply within kDeadlineFactor
// times that long (the connection is then dropped); the bytes of a file
// fetch are held to the silence rule alone. User-interface events
// keep running meanwhile, so a window can Abort or Close from its Cancel
// button. With Timeout 0 a call only starts the work and returns true; the
// outcome arrives as a Progress notice of status 0 (done) or 2 (failed).
// Progress notices come in both modes, on the thread that owns the object.
//
// Text on the wire is Windows-1252. A command whose text holds CR or LF, or
// a character that code page cannot hold, is refused before anything is
// sent (FtpErrors::kInvalidArgument); SendText is the one raw exception.
// So is a folder or file path that ConsolePathProblem refuses.
//
// What the server sends is bounded: replies by FtpReplyLimits, listings by
// FtpListingLimits, a fetched file by the size announced for it; passing a
// limit fails the call with FtpErrors::kOverLimit.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "gui/remote/FtpListing.h"
#include "gui/remote/FtpReply.h"

namespace tolvar {
class ByteSource;
}

class QEventLoop;
class QTcpSocket;
class QTimer;

namespace tolvar::remote {

class FetchSink;
class FtpDataListener;
class FtpDataSocket;

// Values of the `operation` argument of Progress.
namespace FtpOperation {
constexpr int kLogin = 1;
constexpr int kLogout = 2;
constexpr int kChangeFolder = 3;
constexpr int kList = 5;
constexpr int kSystem = 6;
constexpr int kFetch = 14;
constexpr int kStore = 15;
constexpr int kMakeFolder = 16;
constexpr int kRemoveFolder = 17;
constexpr int kDelete = 18;
constexpr int kRename = 19;
constexpr int kCommand = 29;
constexpr int kSendText = 30;
}  // namespace FtpOperation

// Values of the `status` argument of Progress.
namespace FtpStatus {
constexpr int kDone = 0;
constexpr int kUnderWay = 1;
constexpr int kFailed = 2;
}  // namespace FtpStatus

// Values of State().
namespace FtpState {
constexpr int kDisconnected = 0;
constexpr int kConnecting = 1;
constexpr int kIdle = 2;  // connected (and logged in, when a user was given), nothing running
constexpr int kBusy = 3;
}  // namespace FtpState

class FtpClient : public QObject {
  Q_OBJECT

 public:
  // A reply (or a listing) must be complete within this many Timeouts of the
  // command, so a server that sends a byte now and then cannot hold a call
  // forever; a console answers in well under one Timeout.
  static constexpr int kDeadlineFactor = 4;

  explicit FtpClient(QObject* parent = nullptr);
  ~FtpClient() override;
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Milliseconds a blocking call waits for the server; 0: calls do not block.
  int Timeout() const { return m_timeout; }
  void SetTimeout(int milliseconds);
  bool PassiveTransfers() const { return m_passive; }
  void SetPassiveTransfers(bool passive) { m_passive = passive; }
  // 0: text (TYPE A), 1: byte-exact (TYPE I); applies to the next Fetch.
  int TransferMode() const { return m_transferMode; }
  void SetTransferMode(int mode) { m_transferMode = mode; }

  // Connects, reads the greeting and, when `user` is not empty, logs in
  // (ACCT with `account` only when the server asks) and reads SYST. A
  // log-in the server refuses fails with kConnectionReset and the server's
  // reply as description, and the connection is dropped.
  bool Login(const QString& server, const QString& user, const QString& password,
             const QString& account, int port);
  // Reply to SYST, lines joined by CR LF; asked once per connection.
  QString SystemReply();
  // The folder the server last reported as current ("" before any change).
  QString CurrentFolder() const { return m_currentFolder; }
  // CWD; fails with the server's reply code when refused, and with
  // FtpErrors::kProtocol when the folder the server then reports (PWD) is
  // not a path ConsolePathProblem accepts; CurrentFolder stays as it was.
  bool SetCurrentFolder(const QString& folder);
  // Lists the working folder; the result is in Listing().
  bool List();
  const FtpListing& Listing() const { return m_listing; }
  // One command line; `reply` gets the final reply, lines joined by CR LF.
  // Preliminary (1xx) reply lines come as Progress(kCommand, 1, line + CR LF).
  // A 4xx or 5xx reply fails the call with its code; `reply` is set anyway.
  bool Command(const QString& text, QString* reply = nullptr);
  // Raw text on the control connection (a CR LF is added unless it ends in
  // one); `reply` gets the next final reply. Callers own what they send.
  bool SendText(const QString& text, QString* reply = nullptr);
  // Copies a remote file to `localFile`. The copy goes to a sibling file that
  // replaces the target only when the transfer is complete, so a failed
  // fetch leaves any earlier file untouched. In byte-exact mode the bytes
  // must match the size the server announced (SIZE, or the 150 reply): more
  // fail at once with kOverLimit, fewer with kShortTransfer; a reset data
  // connection fails with kConnectionReset.
  bool Fetch(const QString& remoteFile, const QString& localFile);
  // The same, with the bytes handed to `sink` (which must outlive the call)
  // as they come.
  bool Fetch(const QString& remoteFile, FetchSink& sink);
  // Sends `size` bytes of `source`, from byte `from` on, as `remoteFile`
  // (STOR, always byte-exact) over the data connection a fetch uses. Once
  // the bytes flow they are held to the silence rule alone: a server that
  // takes none for Timeout fails the call with kTimedOut. The server must
  // then confirm the whole file within the reply deadline. A data
  // connection the server ends or resets early fails the call (with the
  // server's refusal when it gives one, such as 552), as does a source that
  // cannot be read (kLocalFile, the system's text) or ends early
  // (kShortTransfer). Progress(kStore, 1, "", sent, size) as bytes go.
  bool Store(const QString& remoteFile, ByteSource& source, qint64 size, qint64 from = 0);
  // MKD, RMD and DELE of one path.
  bool MakeFolder(const QString& folder);
  bool RemoveFolder(const QString& folder);
  bool Delete(const QString& file);
  // RNFR `from` (350), then RNTO `to`.
  bool Rename(const QString& from, const QString& to);
  // Stops taking the running fetch's bytes off the data connection until
  // released, for a sink that cannot keep up; the server waits meanwhile.
  // Each Fetch starts released.
  void HoldData(bool hold);
  // Ends the running call with kCancelled; the connection stays usable.
  void Abort();
  // QUIT, then closes. Not connected: fails with kNotConnected.
  bool Logout();
  // Drops the connection at once; a running call fails with kCancelled.
  void Close();

  int State() const { return m_state; }
  int LastError() const { return m_error; }
  const QString& LastErrorText() const { return m_errorText; }
  void ClearError();

 signals:
  void Progress(int operation, int status, const QString& text, qint64 count, qint64 total);
  void StateChanged(int state);

 private:
  using ReplyHandler = std::function<void(const FtpReply&)>;
  struct Transfer;

  bool Start(int operation, const std::function<void()>& begin);
  bool Refuse(int error, const QString& text);
  static bool Encode(const QString& text, QByteArray* wire);
  void Send(const QByteArray& line, ReplyHandler onReply);
  void Finish(const QString& text, qint64 count = 0, qint64 total = 0);
  void Fail(int error, const QString& text);
  void FailOnReply(const FtpReply& reply);
  void FailAndResync(int error, const QString& text);
  void Complete(bool ok, const QString& text, qint64 count, qint64 total);
  void SetState(int state);
  void DropConnection();
  void Touch();
  void StartDeadline();
  void OnDeadline();

  void OnControlReadyRead();
  void OnControlError();
  void OnControlClosed();
  void HandleReply(const FtpReply& reply);
  void RefuseLogin(const FtpReply& reply);
  void AfterLogin();
  void AskSystem(const std::function<void()>& then);
  // Sends TYPE `type` unless the server has it already, then `then`.
  void WithType(char type, const std::function<void()>& then);
  void SendCommandLine(const QByteArray& wire);

  // Data transfers (FtpTransfer.cpp).
  void BeginTransfer(const QByteArray& command, std::unique_ptr<Transfer> transfer);
  void OnPassiveReply(const FtpReply& reply);
  void OnDataAccepted(qintptr descriptor);
  void WatchData();
  void OnDataBytes(const QByteArray& bytes);
  void OnDataClosed();
  void OnDataFailed(int error, const QString& text);
  void NoteTransferStart(const FtpReply& reply);
  void OnTransferReply(const FtpReply& reply);
  void CompleteTransferIfDone();
  void CloseData();
  // Upload side of a transfer (FtpStore.cpp).
  void SendData();
  void OnDataWritable();
  void OnStoreEnded(int error, const QString& text);
  // Checks and encodes a path argument; false refuses the call.
  bool PathWire(const QString& path, QByteArray* wire);
  bool PathCommand(int operation, const QByteArray& verb, const QString& path);

  int m_timeout = 5000;
  bool m_passive = true;
  int m_transferMode = 0;
  int m_state = FtpState::kDisconnected;
  int m_error = 0;
  QString m_errorText;

  QTcpSocket* m_control = nullptr;
  QTimer* m_inactivity = nullptr;
  QTimer* m_deadline = nullptr;
  FtpReplyReader m_reader;
  char m_serverType = 0;  // 'A' or 'I' once sent on this connection
  bool m_systemAsked = false;
  QString m_systemReply;
  QString m_currentFolder;
  FtpListing m_listing;

  // The running call.
  int m_operation = 0;
  bool* m_result = nullptr;  // where a blocking call waits for its outcome
  QEventLoop* m_wait = nullptr;
  ReplyHandler m_onReply;
  QString* m_replyOut = nullptr;
  // After Abort: replies are swallowed until this many 257 replies have
  // come (the PWD sent behind ABOR, and one the cancelled call still awaits).
  int m_draining = 0;
  bool m_awaitingPwd = false;
  std::function<void()> m_afterDrain;

  // `openTarget` readies the local target once the call may start; a
  // problem it returns refuses the call with kLocalFile.
  bool StartFetch(const QString& remoteFile, std::unique_ptr<Transfer> transfer,
                  const std::function<QString()>& openTarget);

  std::unique_ptr<Transfer> m_transfer;
  bool m_holdData = false;
  FtpDataSocket* m_data = nullptr;
  FtpDataListener* m_listener = nullptr;

  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tolvar::remote
