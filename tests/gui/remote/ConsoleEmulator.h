#pragma once
// One emulated console per test: tools/console_emulator over a drives folder,
// on 127.0.0.1 and free ports, ended when the object goes.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace tolvar::testing {

class ConsoleEmulator {
 public:
  // `args` are extra command-line options ("--dashboard", "unleashx", ...).
  // The event log and the emulator's own messages go beside `drives`.
  ConsoleEmulator(const std::filesystem::path& drives, const QStringList& args = {});
  ~ConsoleEmulator();
  ConsoleEmulator(const ConsoleEmulator&) = delete;
  ConsoleEmulator& operator=(const ConsoleEmulator&) = delete;

  bool Running() const { return m_ftpPort != 0; }
  // Why it did not start (its error output).
  QString Failure() const;
  int FtpPort() const { return m_ftpPort; }
  int UdpPort() const { return m_udpPort; }
  // One line per command received ("CMD LIST"), launch, boost and ping.
  QStringList Events() const;
  // Commands received, without the "CMD " prefix.
  QStringList Commands() const;

 private:
  QProcess m_process;
  std::filesystem::path m_eventLog;
  std::filesystem::path m_errorLog;
  int m_ftpPort = 0;
  int m_udpPort = 0;
};

// A console's drives below `root`: C, D, E, F, G, X, Y and Z, with two game
// folders in F:\Games ("Demo" titled "Demo Game", 4D530004, and "Other"
// titled "Other Game", 41560017) and the loose file F:\Games\readme.txt.
void MakeConsoleDrives(const std::filesystem::path& root);

// A TCP port on 127.0.0.1 that nothing listens on (bound, then released).
int UnusedPort();

}  // namespace tolvar::testing
