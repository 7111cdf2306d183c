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
  QString installFolder;      // folder of the executable, no trailing separator
  QString programPath;        // installFolder + "/" + executable base name
  QString configFile;         // installFolder + "/" + executable base name + ".xml"
  QString titleImagesFolder;  // installFolder + "/TitleImages/"
  double twipsPerPixelX = 15.0;
  double twipsPerPixelY = 15.0;
  int timeZoneBias = 0;  // minutes, UTC minus local time

  Settings* settings = nullptr;
  LogModel* log = nullptr;
  IUserInterface* ui = nullptr;
  IDesktopShell* shell = nullptr;

  // installFolder + "/Temp/", created on the first request; the trailing
  // separator is part of the result.
  QString GetTempFolder() const;

  // Folders and file names from the path of the running executable.
  void SetProgramPath(const QString& executable);
  // Twips-per-pixel factors of a screen with these logical dots per inch.
  void SetScreenDpi(double dpiX, double dpiY);

  int PixelsX(double twips) const;
  int PixelsY(double twips) const;
  qint32 TwipsX(int pixels) const;
  qint32 TwipsY(int pixels) const;
};

}  // namespace tolvar
