// SPDX-License-Identifier: MIT
// Drives the download engine and the MD5 verification against a running
// console emulator, without windows, and prints the seconds each stage took.
//   download_driver download PORT CONSOLE_FOLDER PC_FOLDER normal|boost
//   download_driver md5 PORT CONSOLE_FOLDER PC_FOLDER LIBRARY_FOLDER DIGEST_FILE
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

#include "gui/core/LogModel.h"
#include "gui/download/DownloadSession.h"
#include "gui/download/FolderInfoSession.h"
#include "gui/gametools/Md5Verification.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/RemoteSettings.h"

using namespace tolvar;

namespace {

ConnectionProfile Profile(int port) {
  ConnectionProfile profile(
      nullptr, remote::ConnectionDefaults{QStringLiteral("xbox"), QStringLiteral("xbox")});
  profile.SetConnection(QStringLiteral("Bench"));
  profile.SetIPAddress(QStringLiteral("127.0.0.1"));
  profile.SetPort(port);
  profile.SetPassiveMode(true);
  return profile;
}

// Only the download itself is timed; the folder listing before it is not. The listing is written
// beside the PC folder as its absolute path plus ".content.txt", so "out" in /tmp gives
// "/tmp/out.content.txt". Returns 1 when either stage fails.
int Download(ConnectionProfile& profile, const QString& console, const QString& pc, bool boost) {
  LogModel log;
  const QString content = QDir(pc).absolutePath() + QStringLiteral(".content.txt");
  download::FolderInfoSession info(profile);
  QString failure;
  QObject::connect(&info, &download::FolderInfoSession::failed,
                   [&](const QString& m) { failure = m; });
  info.Start(console, content);
  // Complete is read right after Start with no event loop turning in between, so a listing still
  // unfinished at that point counts as a failure here.
  if (!info.Complete()) {
    std::fprintf(stderr, "folder info: %s\n", qPrintable(failure));
    return 1;
  }
  // Boost mode is set after the listing, so it affects only the download.
  profile.SetBoostMode(boost);
  download::DownloadSession session(profile, log);
  QEventLoop loop;
  QObject::connect(&session, &download::DownloadSession::completed, &loop, &QEventLoop::quit);
  QObject::connect(&session, &download::DownloadSession::failed, [&](const QString& m) {
    failure = m;
    loop.quit();
  });
  QElapsedTimer clock;
  clock.start();
  session.Start({console, pc, false, content, {}});
  // The session can already be complete, or have failed, when Start returns; running the loop then
  // would wait for a signal that has already come, so it runs only when neither has happened.
  if (!session.Complete() && failure.isEmpty())
    loop.exec();
  const double seconds = clock.elapsed() / 1000.0;
  // A failure signal also quits the loop, so completion is checked again here rather than assumed.
  if (!session.Complete()) {
    std::fprintf(stderr, "download: %s\n", qPrintable(failure));
    return 1;
  }
  std::printf("%s %.3f s, %d files, %lld bytes\n", boost ? "boost" : "normal", seconds,
              session.Entries().files, static_cast<long long>(session.Entries().totalBytes));
  return 0;
}

// The clock starts just before Start, so setting up the folders with CompareFolders is not timed.
// The digest stage ends when the task text becomes "Comparing MD5 Info...", and the comparison is
// the rest of the total.
int Verify(ConnectionProfile& profile, const QString& console, const QString& pc,
           const QString& library, const QString& digestFile) {
  LogModel log;
  Md5Verification md5(profile, log, library, digestFile);
  QElapsedTimer clock;
  // -1 marks that the comparison task was never announced.
  double digestSeconds = -1;
  QObject::connect(&md5, &Md5Verification::taskChanged, [&](const QString& task) {
    if (task == QStringLiteral("Comparing MD5 Info..."))
      digestSeconds = clock.elapsed() / 1000.0;
  });
  QString result;
  QObject::connect(&md5, &Md5Verification::resultShown, [&](const QString& t) { result = t; });
  md5.CompareFolders(pc, console);
  clock.start();
  md5.Start();
  QEventLoop loop;
  QTimer poll;  // the event loop idles as the program's does; Busy is polled
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!md5.Busy())
      loop.quit();
  });
  // Busy is checked every 20 ms, so the total can run up to about 20 ms past the real end.
  poll.start(20);
  loop.exec();
  const double total = clock.elapsed() / 1000.0;
  // Success needs both no error outcome and no mismatches.
  if (md5.ErrorCode() != Md5Outcome::kNone || md5.MismatchCount() != 0) {
    std::fprintf(stderr, "md5: %s (%d mismatches)\n", qPrintable(result), md5.MismatchCount());
    return 1;
  }
  std::printf("md5 digest %.3f s, comparison %.3f s\n", digestSeconds, total - digestSeconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // Argument counts include the program name. "download" needs six: program, mode, port, console
  // folder, PC folder and mode word; any word other than "boost" means normal. "md5" needs seven.
  // A port that is not a number parses as 0.
  if (args.size() >= 6 && args[1] == QStringLiteral("download")) {
    ConnectionProfile profile = Profile(args[2].toInt());
    return Download(profile, args[3], args[4], args[5] == QStringLiteral("boost"));
  }
  if (args.size() >= 7 && args[1] == QStringLiteral("md5")) {
    ConnectionProfile profile = Profile(args[2].toInt());
    return Verify(profile, args[3], args[4], args[5], args[6]);
  }
  std::fprintf(stderr, "usage: see the top of download_driver.cpp\n");
  return 2;
}
