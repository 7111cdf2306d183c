#include "gui/core/ProgramContext.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace tolvar {

QString ProgramContext::GetTempFolder() const {
  const QString folder = sInstallFolder + QStringLiteral("/Temp/");
  QDir().mkpath(folder);
  return folder;
}

void ProgramContext::SetProgramPath(const QString& sExecutable) {
  const QFileInfo exe(sExecutable);
  sInstallFolder = QDir::cleanPath(exe.absolutePath().trimmed());
  if (sInstallFolder.size() > 1 && sInstallFolder.endsWith(QLatin1Char('/')))
    sInstallFolder.chop(1);
  sProgramPath = sInstallFolder + QLatin1Char('/') + exe.completeBaseName();
  sConfigFile = sProgramPath + QStringLiteral(".xml");
  sTitleImagesFolder = sInstallFolder + QStringLiteral("/TitleImages/");
}

void ProgramContext::SetScreenDpi(double dDpiX, double dDpiY) {
  dTwipsPerPixelX = dDpiX > 0 ? 1440.0 / dDpiX : 15.0;
  dTwipsPerPixelY = dDpiY > 0 ? 1440.0 / dDpiY : 15.0;
}

int ProgramContext::PixelsX(double dTwips) const {
  return int(std::lround(dTwips / dTwipsPerPixelX));
}

int ProgramContext::PixelsY(double dTwips) const {
  return int(std::lround(dTwips / dTwipsPerPixelY));
}

qint32 ProgramContext::TwipsX(int nPixels) const {
  return qint32(std::lround(nPixels * dTwipsPerPixelX));
}

qint32 ProgramContext::TwipsY(int nPixels) const {
  return qint32(std::lround(nPixels * dTwipsPerPixelY));
}

}  // namespace tolvar
