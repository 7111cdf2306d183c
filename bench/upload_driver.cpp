// SPDX-License-Identifier: MIT
// Drives the upload engine against a running console emulator, without
// windows: one game folder on this computer to a new console folder, and
// prints the seconds it took (log-in included, as for the peers it is timed
// against).
//   upload_driver PORT PC_FOLDER CONSOLE_FOLDER
// CONSOLE_FOLDER is in the server's path form ("/F:/Games/Bench").
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

#include "gui/remote/FtpClient.h"
#include "gui/upload/UploadSession.h"
#include "gui/upload/UploadSource.h"

using namespace tolvar;

namespace {

constexpr int kLoginTimeout = 5000;

int Upload(int port, const QString& folder, const QString& target) {
  QElapsedTimer clock;
  clock.start();
  QString error;
  const auto source = upload::UploadSource::FromFolder(folder, &error);
  if (!source) {
    std::fprintf(stderr, "source: %s\n", qPrintable(error));
    return 1;
  }
  remote::FtpClient ftp;
  ftp.SetTimeout(kLoginTimeout);
  ftp.SetPassiveTransfers(true);
  if (!ftp.Login(QStringLiteral("127.0.0.1"), QStringLiteral("xbox"), QStringLiteral("xbox"),
                 QString(), port)) {
    std::fprintf(stderr, "log-in failed (%d)\n", ftp.LastError());
    return 1;
  }
  upload::UploadSession session(ftp, *source, target, upload::TargetMode::kNew);
  QEventLoop loop;
  bool ok = false;
  QString message;
  QObject::connect(&session, &upload::UploadSession::Finished,
                   [&](bool whole, const QString& text) {
                     ok = whole;
                     message = text;
                     loop.quit();
                   });
  session.Start();
  loop.exec();
  const double seconds = clock.elapsed() / 1000.0;
  if (!ok) {
    std::fprintf(stderr, "upload: %s\n", qPrintable(message));
    return 1;
  }
  ftp.Logout();
  std::printf("upload %.3f s, %d files, %lld bytes\n", seconds, source->FileCount(),
              static_cast<long long>(source->TotalBytes()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: upload_driver PORT PC_FOLDER CONSOLE_FOLDER\n");
    return 2;
  }
  return Upload(args[1].toInt(), args[2], args[3]);
}
