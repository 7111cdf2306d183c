// SPDX-License-Identifier: MIT
#pragma once
// A second start of the program hands its layout to the running one over a
// local socket in the user's runtime folder (owner-only), and learns whether
// it was taken. One line each way: the layout's absolute path, then "OK" or
// "ERROR <reason>".
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace tolvar {

// The socket's path in `folder` (the folder of the instance lock).
QString HandOverSocketPath(const QString& folder);

class LayoutHandOverServer : public QObject {
  Q_OBJECT
 public:
  // Why a layout cannot be taken now, or "" when it can.
  using Refusal = std::function<QString(const QString& layout)>;

  LayoutHandOverServer(Refusal refusal, QObject* parent = nullptr);
  ~LayoutHandOverServer() override;

  // Listens at socketPath, replacing a socket left by a program that died
  // (the caller holds the instance lock). False when it cannot listen.
  bool Listen(const QString& socketPath);

 signals:
  // Sent after the answer, for a layout that was taken.
  void layoutHandedOver(const QString& layout);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  Refusal m_refusal;
  QLocalServer* m_server;
};

// Hands layout (as given on the command line, relative to the current
// folder) to the program listening at socketPath. "" when it was taken;
// otherwise the one line the second start prints.
QString HandOverLayout(const QString& socketPath, const QString& layout);

}  // namespace tolvar
