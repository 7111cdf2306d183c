// SPDX-License-Identifier: MIT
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

// Folders, no trailing separator. A program run from where it was built (a
// configuration file beside it) keeps everything in its own folder. An
// installed one (no file beside it, a shipped configuration in
// <prefix>/share/tolvar) reads shipped files from share/tolvar (the guide
// from share/tolvar/guide) and keeps what it writes in the user's
// configuration folder.
struct ProgramContext {
  QString installFolder;      // folder of the executable; the companion programs are here
  QString dataFolder;         // shipped configuration and example scripts (read only)
  QString docFolder;          // the user guide's pages
  QString userFolder;         // configuration, Temp/, TitleImages/, job scripts
  QString libraryFolder;      // libtolvarmd5: installFolder, or <prefix>/lib when installed
  bool installed = false;     // false: all five folders are installFolder
  QString programPath;        // installFolder + "/" + executable base name
  QString configFile;         // userFolder + "/" + executable base name + ".xml"
  QString titleImagesFolder;  // userFolder + "/TitleImages/"
  double twipsPerPixelX = 15.0;
  double twipsPerPixelY = 15.0;
  int timeZoneBias = 0;  // minutes, UTC minus local time

  Settings* settings = nullptr;
  LogModel* log = nullptr;
  IUserInterface* ui = nullptr;
  IDesktopShell* shell = nullptr;

  // userFolder + "/Temp/", created on the first request; the trailing
  // separator is part of the result.
  QString GetTempFolder() const;

  // Folders and file names from the path of the running executable; decides
  // between a program beside its configuration and an installed one.
  void SetProgramPath(const QString& executable);
  // The configuration shipped in dataFolder, copied into userFolder when
  // installed and the user has none yet. False when the copy could not be
  // made; the configuration check then names the missing file.
  bool CopyShippedConfiguration() const;
  // Twips-per-pixel factors of a screen with these logical dots per inch.
  void SetScreenDpi(double dpiX, double dpiY);

  int PixelsX(double twips) const;
  int PixelsY(double twips) const;
  qint32 TwipsX(int pixels) const;
  qint32 TwipsY(int pixels) const;
};

}  // namespace tolvar
