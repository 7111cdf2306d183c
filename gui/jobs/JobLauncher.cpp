#include "gui/jobs/JobLauncher.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "gui/core/UserInterface.h"

namespace tolvar {

QStringList DefaultTerminals() {
  return {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm"), QStringLiteral("konsole"),
          QStringLiteral("gnome-terminal")};
}

QString ChooseTerminal(const QString& setting, const std::function<QString(const QString&)>& find) {
  const auto lookUp = [&](const QString& name) {
    return find ? find(name) : QStandardPaths::findExecutable(name);
  };
  if (!setting.trimmed().isEmpty()) {
    const QString found = lookUp(setting.trimmed());
    if (!found.isEmpty())
      return found;
  }
  for (const QString& name : DefaultTerminals()) {
    const QString found = lookUp(name);
    if (!found.isEmpty())
      return found;
  }
  return {};
}

QStringList TerminalArguments(const QString& terminal, const QString& script) {
  // gnome-terminal takes the command after "--"; the others after "-e".
  const bool dashDash = QFileInfo(terminal).fileName() == QStringLiteral("gnome-terminal");
  return {dashDash ? QStringLiteral("--") : QStringLiteral("-e"), QStringLiteral("sh"), script};
}

bool StartJobScript(IDesktopShell& shell, const QString& terminalSetting, const QString& script) {
  const QString terminal = ChooseTerminal(terminalSetting);
  return !terminal.isEmpty() && shell.StartProgram(terminal, TerminalArguments(terminal, script));
}

}  // namespace tolvar
