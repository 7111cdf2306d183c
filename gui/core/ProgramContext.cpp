// SPDX-License-Identifier: MIT
#include "gui/core/ProgramContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace tolvar {

QString ProgramContext::GetTempFolder() const {
  const QString folder = userFolder + QStringLiteral("/Temp/");
  QDir().mkpath(folder);
  return folder;
}

void ProgramContext::SetProgramPath(const QString& executable) {
  const QFileInfo exe(executable);
  installFolder = QDir::cleanPath(exe.absolutePath().trimmed());
  if (installFolder.size() > 1 && installFolder.endsWith(QLatin1Char('/')))
    installFolder.chop(1);
  programPath = installFolder + QLatin1Char('/') + exe.completeBaseName();
  const QString configName = exe.completeBaseName() + QStringLiteral(".xml");
  // Decided by files alone, never by write permission: root can write
  // anywhere, and a build folder must stay a build folder.
  const QString prefix = QDir::cleanPath(installFolder + QStringLiteral("/.."));
  const QString shared = prefix + QStringLiteral("/share/tolvar");
  installed = !QFileInfo::exists(programPath + QStringLiteral(".xml")) &&
              QFileInfo(shared + QLatin1Char('/') + configName).isFile();
  if (installed) {
    dataFolder = shared;
    // The guide is the program's data: share/doc may be left out of a system.
    docFolder = shared + QStringLiteral("/guide");
    const QString libdir = QStringLiteral(TOLVAR_INSTALL_LIBDIR);
    libraryFolder = QDir::isAbsolutePath(libdir) ? libdir : prefix + QLatin1Char('/') + libdir;
    userFolder =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/") + exe.completeBaseName());
  } else {
    dataFolder = docFolder = userFolder = libraryFolder = installFolder;
  }
  configFile = userFolder + QLatin1Char('/') + configName;
  titleImagesFolder = userFolder + QStringLiteral("/TitleImages/");
}

bool ProgramContext::CopyShippedConfiguration() const {
  if (!installed || QFileInfo::exists(configFile))
    return true;
  const QString shipped = dataFolder + QLatin1Char('/') + QFileInfo(configFile).fileName();
  if (!QFileInfo(shipped).isFile())
    return true;
  if (!QDir().mkpath(userFolder))
    return false;
  // A half-copied file must not pass for the user's own on the next start.
  const QString part = configFile + QStringLiteral(".part");
  QFile::remove(part);
  if (!QFile::copy(shipped, part))
    return false;
  // The shipped file may be read-only; the user's copy is written on exit.
  QFile::setPermissions(part,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  if (!QFile::rename(part, configFile)) {
    QFile::remove(part);
    return false;
  }
  return true;
}

void ProgramContext::SetScreenDpi(double dpiX, double dpiY) {
  twipsPerPixelX = dpiX > 0 ? 1440.0 / dpiX : 15.0;
  twipsPerPixelY = dpiY > 0 ? 1440.0 / dpiY : 15.0;
}

int ProgramContext::PixelsX(double twips) const {
  return int(std::lround(twips / twipsPerPixelX));
}

int ProgramContext::PixelsY(double twips) const {
  return int(std::lround(twips / twipsPerPixelY));
}

qint32 ProgramContext::TwipsX(int pixels) const {
  return qint32(std::lround(pixels * twipsPerPixelX));
}

qint32 ProgramContext::TwipsY(int pixels) const {
  return qint32(std::lround(pixels * twipsPerPixelY));
}

}  // namespace tolvar
