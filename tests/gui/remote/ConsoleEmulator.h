// SPDX-License-Identifier: MIT
#pragma once
// Python servers of tools/console_emulator for the tests, on 127.0.0.1 and
// free ports, ended when their object goes: the emulated console, and the
// hostile server that misbehaves by script.
#include <QProcess>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace tolvar::testing {

// One Python script of tools/console_emulator, started with
// --exit-with-stdin and an event log, its error output kept for Failure().
class PythonServer {
 public:
  ~PythonServer();
  PythonServer(const PythonServer&) = delete;
  PythonServer& operator=(const PythonServer&) = delete;

  // Why it did not start (its error output).
  QString Failure() const;
  // One line per event the script logs ("CMD LIST", ...).
  QStringList Events() const;

 protected:
  // Logs go beside `workDir`. Starts `script` with `args` and waits for the
  // line matching `ready`; the match, or no match when it did not start.
  PythonServer(const std::filesystem::path& workDir, const char* script, const QStringList& args,
               const QRegularExpression& ready);
  QRegularExpressionMatch Ready() const { return m_ready; }

 private:
  QProcess m_process;
  std::filesystem::path m_eventLog;
  std::filesystem::path m_errorLog;
  QRegularExpressionMatch m_ready;
};

class ConsoleEmulator : public PythonServer {
 public:
  // `args` are extra command-line options ("--dashboard", "unleashx", ...).
  // The event log and the emulator's own messages go beside `drives`.
  ConsoleEmulator(const std::filesystem::path& drives, const QStringList& args = {});

  bool Running() const { return m_ftpPort != 0; }
  int FtpPort() const { return m_ftpPort; }
  int UdpPort() const { return m_udpPort; }
  // Events are one line per command received ("CMD LIST"), launch, boost
  // and ping; these are the commands, without the "CMD " prefix.
  QStringList Commands() const;

 private:
  int m_ftpPort = 0;
  int m_udpPort = 0;
};

// tools/console_emulator/hostile_server.py running one scenario; its events
// are commands and data connections taken or refused.
class HostileServer : public PythonServer {
 public:
  HostileServer(const std::filesystem::path& workDir, const QString& scenario,
                const QStringList& args = {});

  bool Running() const { return m_port != 0; }
  int Port() const { return m_port; }

 private:
  int m_port = 0;
};

// A console's drives below `root`: C, D, E, F, G, X, Y and Z, with two game
// folders in F:\Games ("Demo" titled "Demo Game", 4D530004, and "Other"
// titled "Other Game", 41560017) and the loose file F:\Games\readme.txt.
void MakeConsoleDrives(const std::filesystem::path& root);

// A TCP port on 127.0.0.1 that nothing listens on (bound, then released).
int UnusedPort();

}  // namespace tolvar::testing
