#include "gui/app/TolvarApplication.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "gui/app/SingleInstance.h"
#include "gui/core/FileSystem.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"
#include "gui/mainwindow/ModalWatch.h"
#include "gui/widgets/QtUserInterface.h"
#include "gui/widgets/WindowAccessibility.h"

namespace tolvar {

TolvarApplication::TolvarApplication(IUserInterface& ui, IDesktopShell& shell)
    : m_modal(std::make_unique<ModalWatch>(ui)) {
  m_context.ui = m_modal.get();
  m_context.shell = &shell;
}

TolvarApplication::~TolvarApplication() {
  m_main.reset();
  m_context.settings = nullptr;
}

StartupOutcome TolvarApplication::Start(const StartupRequest& request) {
  m_lock = std::make_unique<SingleInstanceLock>(request.lockFolder);
  if (!m_lock->TryLock()) {
    m_lock.reset();
    return StartupOutcome::kAlreadyRunning;
  }

  m_context.SetProgramPath(request.executable);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    m_context.SetScreenDpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
  m_context.timeZoneBias = TimeZoneBias();
  m_context.CopyShippedConfiguration();

  m_settings = std::make_unique<Settings>(m_context.configFile, m_context.installFolder,
                                          QDir::currentPath());
  if (!m_settings->ConfigurationLoaded()) {
    m_context.ui->MessageBox(nullptr, m_settings->ConfigurationError(),
                             QString::fromLatin1(kAppTitle), MsgButtons::kOK, MsgIcon::kCritical);
    m_settings.reset();
    return StartupOutcome::kConfigurationError;
  }
  m_context.settings = m_settings.get();
  m_log = std::make_unique<LogModel>();
  m_context.log = m_log.get();

  m_main = std::make_unique<MainWindow>(m_context, *m_modal);
  connect(m_main.get(), &MainWindow::unloaded, this, &TolvarApplication::OnMainUnloaded);
  m_main->Load(request.arguments);
  m_main->show();
  return StartupOutcome::kRunning;
}

void TolvarApplication::OnMainUnloaded() {
  // Releasing the settings writes the remembered folders and saves the file.
  m_context.settings = nullptr;
  m_settings.reset();
  emit finished();
}

int RunTolvarGUI(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TolvarGUI"));
  QApplication::setQuitOnLastWindowClosed(false);
  InstallWindowAccessibility();
  QtUserInterface ui;
  QtDesktopShell shell;
  TolvarApplication program(ui, shell);
  QObject::connect(&program, &TolvarApplication::finished, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  switch (program.Start({QCoreApplication::applicationFilePath(), app.arguments().mid(1), {}})) {
    case StartupOutcome::kAlreadyRunning:
      return 0;
    case StartupOutcome::kConfigurationError:
      return 1;
    case StartupOutcome::kRunning:
      break;
  }
  return app.exec();
}

}  // namespace tolvar
