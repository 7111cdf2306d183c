// SPDX-License-Identifier: MIT
#include "gui/app/TolvarApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include <algorithm>
#include <cstdio>

#include "gui/app/LayoutHandOver.h"
#include "gui/app/SingleInstance.h"
#include "gui/core/FileSystem.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"
#include "gui/jobs/FileAssociation.h"
#include "gui/jobs/JobWatch.h"
#include "gui/mainwindow/LayoutFileTools.h"
#include "gui/mainwindow/MakeISOPanelController.h"
#include "gui/mainwindow/ModalWatch.h"
#include "gui/mainwindow/OptionsPanel.h"
#include "gui/widgets/QtUserInterface.h"
#include "gui/widgets/WindowAccessibility.h"

namespace tolvar {

// Dialogs opened through the context go through the ModalWatch built on `ui`, not through `ui`
// itself; the shell is stored as given.
TolvarApplication::TolvarApplication(IUserInterface& ui, IDesktopShell& shell)
    : m_modal(std::make_unique<ModalWatch>(ui)) {
  m_context.ui = m_modal.get();
  m_context.shell = &shell;
}

// The hand-over server goes first, so no layout can arrive while the main window is destroyed. The
// main window is destroyed while m_context.settings still points at the settings it was built
// with.
TolvarApplication::~TolvarApplication() {
  m_handOver.reset();
  m_main.reset();
  m_context.settings = nullptr;
}

StartupOutcome TolvarApplication::Start(const StartupRequest& startup) {
  // A copy, because the game-folder option is taken out of the arguments before they reach the
  // main window or the hand-over.
  StartupRequest request = startup;
  const std::optional<QString> gameFolder = TakeGameFolderOption(request.arguments);
  m_lock = std::make_unique<SingleInstanceLock>(request.lockFolder);
  // This is the folder the lock actually lives in, even when the request gave "". Both the first
  // and a later start derive the same socket path from it.
  const QString lockFolder = QFileInfo(m_lock->FileName()).absolutePath();
  // When the lock is held elsewhere, this start shows nothing. Only the first remaining argument
  // is handed over as a layout. With no arguments nothing is sent, and HandOverError stays "".
  if (!m_lock->TryLock()) {
    m_lock.reset();
    if (!request.arguments.isEmpty())
      m_handOverError = HandOverLayout(HandOverSocketPath(lockFolder), request.arguments.first());
    return StartupOutcome::kAlreadyRunning;
  }
  // Only the process that holds the lock reaches this sweep, so a second start never runs it.
  SweepStaleJobFolders();

  m_context.SetProgramPath(request.executable);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    m_context.SetScreenDpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
  m_context.timeZoneBias = TimeZoneBias();
  m_context.CopyShippedConfiguration();

  // Built after CopyShippedConfiguration, so it reads the copied configuration file; the current
  // folder is passed as the third argument.
  m_settings = std::make_unique<Settings>(m_context.configFile, m_context.installFolder,
                                          QDir::currentPath());
  if (!m_settings->ConfigurationLoaded()) {
    m_context.ui->MessageBox(nullptr, m_settings->ConfigurationError(),
                             QString::fromLatin1(kAppTitle), MsgButtons::kOK, MsgIcon::kCritical);
    // On a failed load the settings are dropped before the context ever points at them, and no
    // main window is created.
    m_settings.reset();
    return StartupOutcome::kConfigurationError;
  }
  m_context.settings = m_settings.get();
  m_log = std::make_unique<LogModel>();
  m_context.log = m_log.get();

  // Created only after the settings and the log are set in the context it is given.
  m_main = std::make_unique<MainWindow>(m_context, *m_modal);
  connect(m_main.get(), &MainWindow::unloaded, this, &TolvarApplication::OnMainUnloaded);
  // Load receives the arguments with --game-folder already removed. The folder preset is applied
  // after Load.
  m_main->Load(request.arguments);
  if (gameFolder)
    m_main->MakeJobs().PresetGameFolder(*gameFolder);
  m_main->show();
  // The server starts listening only once the window is shown. Its callback ignores the layout
  // text and answers with HandOverRefusal, where "" means the layout is taken.
  m_handOver =
      std::make_unique<LayoutHandOverServer>([this](const QString&) { return HandOverRefusal(); });
  connect(m_handOver.get(), &LayoutHandOverServer::layoutHandedOver, this,
          &TolvarApplication::OpenHandedOverLayout);
  // Without it the program runs as before; a second start then says so.
  m_handOver->Listen(HandOverSocketPath(lockFolder));
  return StartupOutcome::kRunning;
}

QString TolvarApplication::HandOverRefusal() const {
  // A disabled main window is held by a tool window, a job question or the
  // start-up's own layout; opening another now would pull the work from
  // under it.
  if (!m_main || !m_main->isEnabled() || QApplication::activeModalWidget())
    return QStringLiteral("it is busy with another window; close that and open the layout again");
  if (m_main->Options().isVisible())
    return QStringLiteral("it is busy with its Options; close them and open the layout again");
  return QString();
}

void TolvarApplication::OpenHandedOverLayout(const QString& layout) {
  // The same checks run again here, so a layout is dropped whenever the window is busy at the
  // moment it would open.
  if (!m_main || !HandOverRefusal().isEmpty())
    return;
  // Clears only the minimized flag, so a maximized or full-screen state is kept.
  m_main->setWindowState(m_main->windowState() & ~Qt::WindowMinimized);
  m_main->show();
  m_main->raise();
  m_main->activateWindow();
  // A layout belongs to the Make ISO panel, as a command line's does.
  if (m_main->CurrentPanel() != 0)
    m_main->SwitchPanel(0);
  m_main->LayoutTools().OpenFromCommandLine(layout);
}

void TolvarApplication::OnMainUnloaded() {
  // Layouts stop arriving before the settings are released.
  m_handOver.reset();
  // Releasing the settings writes the remembered folders and saves the file.
  m_context.settings = nullptr;
  m_settings.reset();
  // In RunTolvarGUI this signal reaches QCoreApplication::quit through a queued connection.
  emit finished();
}

void SetApplicationIdentity() {
  // A desktop matches window and launcher by these (Wayland's app id is the
  // desktop file name).
  QCoreApplication::setApplicationName(QStringLiteral("TolvarGUI"));
  QGuiApplication::setDesktopFileName(
      QFileInfo(QLatin1String(kDesktopFileName)).completeBaseName());
}

// Example: ["--game-folder", "/g", "a.xml"] returns "/g" and leaves ["a.xml"]. With ["x",
// "--game-folder"], value() returns "" and only one entry is removed. Only the first occurrence is
// taken.
std::optional<QString> TakeGameFolderOption(QStringList& arguments) {
  const qsizetype at = arguments.indexOf(QStringLiteral("--game-folder"));
  if (at < 0)
    return std::nullopt;
  const QString folder = arguments.value(at + 1);
  // The min stops the removal from running past the end when DIR is missing.
  arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
  return folder;
}

int RunTolvarGUI(int argc, char** argv) {
  QApplication app(argc, argv);
  SetApplicationIdentity();
  // Closing windows never ends the program; only the finished signal does.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallWindowAccessibility();
  QtUserInterface ui;
  QtDesktopShell shell;
  TolvarApplication program(ui, shell);
  // Queued, so quit runs from the event loop after the unloading code has returned.
  QObject::connect(&program, &TolvarApplication::finished, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  // mid(1) drops the program name; the empty lock folder selects the user's default one.
  switch (program.Start({QCoreApplication::applicationFilePath(), app.arguments().mid(1), {}})) {
    case StartupOutcome::kAlreadyRunning:
      // Exit code 0 when the layout was handed over or there was none. Exit code 1, with the
      // reason on stderr, when the hand-over failed.
      if (program.HandOverError().isEmpty())
        return 0;
      std::fprintf(stderr, "%s\n", program.HandOverError().toLocal8Bit().constData());
      return 1;
    case StartupOutcome::kConfigurationError:
      return 1;
    case StartupOutcome::kRunning:
      break;
  }
  // Only the kRunning case gets here.
  return app.exec();
}

}  // namespace tolvar
