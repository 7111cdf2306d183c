// SPDX-License-Identifier: MIT
#include "tests/gui/support/GuiTestSupport.h"

#include <QPixmap>
#include <QWidget>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>

#include <stdexcept>

#include "gui/mainwindow/MainWindow.h"

namespace tolvar::testing {

MsgResult ScriptedUserInterface::MessageBox(QWidget*, const QString& text, const QString& title,
                                            MsgButtons buttons, MsgIcon icon) {
  // Every call is recorded first. Queued answers are then used in order, and once they run out the
  // answer is OK, No or Cancel, depending on the buttons.
  messages.push_back({text, title, buttons, icon});
  if (!answers.empty()) {
    const MsgResult answer = answers.front();
    answers.pop_front();
    return answer;
  }
  switch (buttons) {
    case MsgButtons::kOK:
      return MsgResult::kOK;
    case MsgButtons::kYesNo:
      return MsgResult::kNo;
    case MsgButtons::kYesNoCancel:
      return MsgResult::kCancel;
  }
  // Reached only for a button set outside the three handled above.
  return MsgResult::kCancel;
}

QString ScriptedUserInterface::NextPath() {
  if (paths.empty())
    return {};
  QString path = paths.front();
  paths.pop_front();
  return path;
}

QString ScriptedUserInterface::BrowseForFolder(QWidget*, const QString& title,
                                               const QString& initialFolder) {
  // Folder pickers and the open and save dialogs share one path queue, so paths must be queued in
  // the order the pickers will open. An empty path comes back once the queue is used up.
  folderPickers.emplace_back(title, initialFolder);
  return NextPath();
}

QString ScriptedUserInterface::OpenFileDialog(QWidget*, const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  return NextPath();
}

QString ScriptedUserInterface::SaveFileDialog(QWidget*, const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  return NextPath();
}

int ScriptedUserInterface::ExecDialog(QDialog& dialog) {
  dialogs.push_back(dialog.objectName());
  // A callback, when set, decides every dialog and leaves the queued results untouched. With
  // neither a callback nor a queued result, the dialog counts as rejected.
  if (onDialog)
    return onDialog(dialog);
  if (dialogResults.empty())
    return QDialog::Rejected;
  const int result = dialogResults.front();
  dialogResults.pop_front();
  return result;
}

bool RecordingShell::ShellOpen(const QString& verb, const QString& target) {
  opened.emplace_back(verb, target);
  // Records the request whether or not `refuses` makes it fail.
  return !refuses;
}

bool RecordingShell::StartProgram(const QString& program, const QStringList& arguments) {
  started.push_back({program, arguments});
  return true;
}

QString QPath(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

std::string ShippedConfiguration() {
  return ReadAll(std::filesystem::path(TOLVAR_SOURCE_DIR) / "gui/core/TolvarGUI.xml");
}

std::string ReplaceOnce(std::string text, const std::string& find, const std::string& replace) {
  // Only the first occurrence is replaced. A missing text throws, so a test whose edit no longer
  // applies fails instead of running on the unchanged configuration.
  const size_t at = text.find(find);
  if (at == std::string::npos)
    throw std::runtime_error("not in the configuration: " + find);
  return text.replace(at, find.size(), replace);
}

std::string ShippedConfigurationWith(const std::string& find, const std::string& replace) {
  return ReplaceOnce(ShippedConfiguration(), find, replace);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : m_name(name), m_saved(qgetenv(name)) {
  // The old value is saved first. A null saved value means the variable was unset, so the
  // destructor removes it rather than setting it to empty.
  qputenv(name, QFile::encodeName(value));
}

ScopedEnvironment::~ScopedEnvironment() {
  if (m_saved.isNull())
    qunsetenv(m_name);
  else
    qputenv(m_name, m_saved);
}

ProgramFixture::ProgramFixture(const std::string& configuration) {
  // The lock folder that each Start request names exists before any start, and the given
  // configuration is written to ConfigFile().
  std::filesystem::create_directories(dir / "lock");
  WriteText(ConfigFile(), configuration);
}

ProgramFixture::~ProgramFixture() {
  // Resets the program in the destructor body, so it is destroyed before any member of the fixture
  // is.
  program.reset();
}

StartupRequest ProgramFixture::Request(const QStringList& arguments) const {
  return {QPath(InstallFolder() / "TolvarGUI"), arguments, QPath(dir / "lock")};
}

StartupOutcome ProgramFixture::Start(const QStringList& arguments) {
  // Each Start replaces any earlier program with a new one over the same ui and shell.
  program = std::make_unique<TolvarApplication>(ui, shell);
  const StartupOutcome outcome = program->Start(Request(arguments));
  // Lets the windows settle as they do before the first click.
  QCoreApplication::processEvents();
  return outcome;
}

std::unique_ptr<TolvarApplication> ProgramFixture::StartAnother(ScriptedUserInterface& otherUi,
                                                                StartupOutcome& outcome) {
  // The second instance has its own UI but shares the shell and the lock folder of the first. The
  // caller owns it.
  auto other = std::make_unique<TolvarApplication>(otherUi, shell);
  outcome = other->Start(Request({QStringLiteral("layout.lyt")}));
  return other;
}

std::string ProgramFixture::CloseAndReadConfiguration() {
  // The configuration file is read only after the main window has been closed.
  Main().close();
  return ReadAll(ConfigFile());
}

bool KeepScreenshot(QWidget& widget, const QString& name) {
  const QPixmap shot = widget.grab();
  // Saves the screenshot only when TOLVAR_SCREENSHOT_DIR is set. The result reports whether
  // grabbing gave an image, not whether saving worked.
  if (const QString dir = qEnvironmentVariable("TOLVAR_SCREENSHOT_DIR"); !dir.isEmpty())
    shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
  return !shot.isNull();
}

}  // namespace tolvar::testing
