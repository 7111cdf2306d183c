// SPDX-License-Identifier: MIT
#include "ConsoleEmulator.h"

#include <QRegularExpression>
#include <QTcpServer>

#include "tests/support/TempDir.h"
#include "tools/fixture/GameFolderFixture.h"

namespace tolvar::testing {
namespace {

// Limit in milliseconds for the process start and for each wait for output. If the server stays
// silent that long, the constructor ends with no ready match.
constexpr int kStartMilliseconds = 15000;

// Makes a log path in the parent folder of `drives`, numbered by a counter that every call in the
// process shares. For example, the first call with "events" gives emulator-1-events.log, and the
// next call with "errors" gives emulator-2-errors.log, so no two logs collide.
std::filesystem::path LogBeside(const std::filesystem::path& drives, const char* kind) {
  static int serial = 0;
  return drives.parent_path() / ("emulator-" + std::to_string(++serial) + "-" + kind + ".log");
}

}  // namespace

// The log paths are set in the initializer list before the process starts, because they are passed
// as arguments and used as the error file.
PythonServer::PythonServer(const std::filesystem::path& workDir, const char* script,
                           const QStringList& args, const QRegularExpression& ready)
    : m_eventLog(LogBeside(workDir, "events")), m_errorLog(LogBeside(workDir, "errors")) {
  // The script path comes first, then the event log and --exit-with-stdin, and the caller's `args`
  // are appended after them.
  QStringList all{
      QStringLiteral(TOLVAR_SOURCE_DIR "/tools/console_emulator/") + QString::fromLatin1(script),
      QStringLiteral("--event-log"), QString::fromStdString(m_eventLog.string()),
      QStringLiteral("--exit-with-stdin")};
  all += args;
  // Error output is redirected before start, so Failure() can read it even when the script exits
  // at once.
  m_process.setStandardErrorFile(QString::fromStdString(m_errorLog.string()));
  m_process.start(QStringLiteral("/usr/bin/python3"), all);
  // If the start fails, m_ready stays a default match without hasMatch(), which the subclasses
  // read as not running.
  if (!m_process.waitForStarted(kStartMilliseconds))
    return;
  QByteArray out;
  // Output builds up across reads and the whole buffer is matched again each time, so a ready line
  // split over two reads still matches. The loop also ends when the process exits or a wait times
  // out.
  while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(kStartMilliseconds)) {
    out += m_process.readAllStandardOutput();
    m_ready = ready.match(QString::fromLatin1(out));
    if (m_ready.hasMatch())
      return;
  }
}

PythonServer::~PythonServer() {
  if (m_process.state() == QProcess::NotRunning)
    return;
  m_process.closeWriteChannel();  // the server ends when its input closes
  // Closing the input is the first way to stop it. A kill follows only after 3 seconds without
  // exit, then another wait.
  if (!m_process.waitForFinished(3000)) {
    m_process.kill();
    m_process.waitForFinished(3000);
  }
}

QString PythonServer::Failure() const {
  return QString::fromStdString(ReadAll(m_errorLog));
}

// Empty parts are skipped, so a trailing newline adds no empty event.
QStringList PythonServer::Events() const {
  return QString::fromStdString(ReadAll(m_eventLog)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The two captures are the FTP and UDP ports; "READY ftp=2121 udp=3071" gives 2121 and 3071.
// Without a match both stay 0 and Running() is false.
ConsoleEmulator::ConsoleEmulator(const std::filesystem::path& drives, const QStringList& args)
    : PythonServer(
          drives, "console_emulator.py",
          QStringList{QStringLiteral("--root"), QString::fromStdString(drives.string())} + args,
          QRegularExpression(QStringLiteral(R"(READY ftp=(\d+) udp=(\d+))"))) {
  if (Ready().hasMatch()) {
    m_ftpPort = Ready().captured(1).toInt();
    m_udpPort = Ready().captured(2).toInt();
  }
}

// Passing workDir / "hostile" puts the logs in `workDir` itself, since LogBeside takes the parent.
HostileServer::HostileServer(const std::filesystem::path& workDir, const QString& scenario,
                             const QStringList& args)
    : PythonServer(workDir / "hostile", "hostile_server.py",
                   QStringList{QStringLiteral("--scenario"), scenario} + args,
                   QRegularExpression(QStringLiteral(R"(READY ftp=(\d+))"))) {
  if (Ready().hasMatch())
    m_port = Ready().captured(1).toInt();
}

// Keeps only "CMD " events and drops those four characters, so "CMD LIST" becomes "LIST".
QStringList ConsoleEmulator::Commands() const {
  QStringList commands;
  for (const QString& event : Events()) {
    if (event.startsWith(QLatin1String("CMD ")))
      commands.append(event.mid(4));
  }
  return commands;
}

void MakeConsoleDrives(const std::filesystem::path& root) {
  for (const char* drive : {"C", "D", "E", "F", "G", "X", "Y", "Z"}) {
    std::filesystem::create_directories(root / drive);
  }
  fixture::TreeSpec tree;
  tree.files = 6;
  tree.folders = 2;
  fixture::XbeSpec demo;
  demo.title = u"Demo Game";
  demo.titleId = 0x4D530004;
  fixture::MakeGameFolder(root / "F" / "Games" / "Demo", demo, fixture::GenerateTree(tree));
  fixture::XbeSpec other;
  other.title = u"Other Game";
  other.titleId = 0x41560017;
  // The second folder uses the same tree spec with another seed.
  tree.seed = 2;
  fixture::MakeGameFolder(root / "F" / "Games" / "Other", other, fixture::GenerateTree(tree));
  // Nine bytes with the CR LF, a size the listing tests check.
  WriteText(root / "F" / "Games" / "readme.txt", "read me\r\n");
  std::filesystem::create_directories(root / "C" / "Empty");
}

// Port 0 lets the system choose a free port; the server closes on return, releasing it.
int UnusedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

}  // namespace tolvar::testing
