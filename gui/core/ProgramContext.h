#pragma once
// The values the start-up routine works out once and every window reads: the
// program's folders, the screen's twips-per-pixel factors, the time-zone
// bias, and the process-wide objects (settings, log, dialogs, desktop).
// Windows are handed the context; nothing here is a global.
#include <QString>

namespace tolvar {

class Settings;
class IDesktopShell;
class IUserInterface;
class LogModel;

struct ProgramContext {
  QString sInstallFolder;      // folder of the executable, no trailing separator
  QString sProgramPath;        // sInstallFolder + "/" + executable base name
  QString sConfigFile;         // sInstallFolder + "/" + executable base name + ".xml"
  QString sTitleImagesFolder;  // sInstallFolder + "/TitleImages/"
  double dTwipsPerPixelX = 15.0;
  double dTwipsPerPixelY = 15.0;
  int lTimeZoneBias = 0;  // minutes, UTC minus local time

  Settings* settings = nullptr;
  LogModel* log = nullptr;
  IUserInterface* ui = nullptr;
  IDesktopShell* shell = nullptr;

  // sInstallFolder + "/Temp/", created on the first request; the trailing
  // separator is part of the result.
  QString GetTempFolder() const;

  // Folders and file names from the path of the running executable.
  void SetProgramPath(const QString& sExecutable);
  // Twips-per-pixel factors of a screen with these logical dots per inch.
  void SetScreenDpi(double dDpiX, double dDpiY);

  int PixelsX(double dTwips) const;
  int PixelsY(double dTwips) const;
  qint32 TwipsX(int nPixels) const;
  qint32 TwipsY(int nPixels) const;
};

}  // namespace tolvar
