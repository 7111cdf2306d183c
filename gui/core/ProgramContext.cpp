#include "gui/core/ProgramContext.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace tolvar {

QString ProgramContext::GetTempFolder() const {
  const QString folder = installFolder + QStringLiteral("/Temp/");
  QDir().mkpath(folder);
  return folder;
}

void ProgramContext::SetProgramPath(const QString& executable) {
  const QFileInfo exe(executable);
  installFolder = QDir::cleanPath(exe.absolutePath().trimmed());
  if (installFolder.size() > 1 && installFolder.endsWith(QLatin1Char('/')))
    installFolder.chop(1);
  programPath = installFolder + QLatin1Char('/') + exe.completeBaseName();
  configFile = programPath + QStringLiteral(".xml");
  titleImagesFolder = installFolder + QStringLiteral("/TitleImages/");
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
