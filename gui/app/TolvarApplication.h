// SPDX-License-Identifier: MIT
#pragma once
// The desktop program's start-up routine and the objects that live from
// start to end: the instance lock, the settings, the log entries and the
// main window.
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

#include "gui/core/ProgramContext.h"
#include "gui/mainwindow/MainWindow.h"

namespace tolvar {

class IDesktopShell;
class LayoutHandOverServer;
class IUserInterface;
class LogModel;
class ModalWatch;
class SingleInstanceLock;
class Settings;

// Takes "--game-folder DIR" out of the command line: the folder (empty when
// DIR is missing), or nothing when the option is not given.
std::optional<QString> TakeGameFolderOption(QStringList& arguments);

struct StartupRequest {
  QString executable;     // the running program; its folder holds the configuration
  QStringList arguments;  // the command line after the program name
  QString lockFolder;     // "" for the user's default
};

enum class StartupOutcome { kAlreadyRunning, kConfigurationError, kRunning };

class TolvarApplication : public QObject {
  Q_OBJECT
 public:
  TolvarApplication(IUserInterface& ui, IDesktopShell& shell);
  ~TolvarApplication() override;

  // Another instance: nothing shown; a layout on the command line is handed
  // to it (HandOverError says why when that failed). A configuration that
  // does not load: its error in a critical message box. Otherwise the main
  // window is loaded and shown, and takes layouts from later starts.
  StartupOutcome Start(const StartupRequest& request);
  // After kAlreadyRunning: the one line to print when the layout was not
  // handed over; "" when it was, or when there was none.
  const QString& HandOverError() const { return m_handOverError; }

  ProgramContext& Context() { return m_context; }
  MainWindow* Window() const { return m_main.get(); }

 signals:
  // The main window has unloaded and the settings are saved.
  void finished();

 private:
  void OnMainUnloaded();
  // Why the main window cannot take a layout now, or "".
  QString HandOverRefusal() const;
  void OpenHandedOverLayout(const QString& layout);

  ProgramContext m_context;
  std::unique_ptr<ModalWatch> m_modal;
  std::unique_ptr<SingleInstanceLock> m_lock;
  std::unique_ptr<Settings> m_settings;
  std::unique_ptr<LogModel> m_log;
  std::unique_ptr<MainWindow> m_main;
  std::unique_ptr<LayoutHandOverServer> m_handOver;
  QString m_handOverError;
};

// main() of TolvarGUI: the application object, the real dialogs, Start, and
// the event loop until the main window unloads.
// The application's name (the class of its windows) and the desktop entry
// it belongs to, as the installed entry's StartupWMClass and file name say.
void SetApplicationIdentity();

int RunTolvarGUI(int argc, char** argv);

}  // namespace tolvar
