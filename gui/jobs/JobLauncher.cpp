#include "gui/jobs/JobLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "gui/core/UserInterface.h"

namespace tolvar {

QStringList DefaultTerminals() {
  return {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm"), QStringLiteral("konsole"),
          QStringLiteral("gnome-terminal")};
}

QString ChooseTerminal(const QString& sSetting,
                       const std::function<QString(const QString&)>& find) {
  const auto lookUp = [&](const QString& name) {
    return find ? find(name) : QStandardPaths::findExecutable(name);
  };
  if (!sSetting.trimmed().isEmpty()) {
    const QString found = lookUp(sSetting.trimmed());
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

QStringList TerminalArguments(const QString& sTerminal, const QString& sScript) {
  // gnome-terminal takes the command after "--"; the others after "-e".
  const bool dashDash = QFileInfo(sTerminal).fileName() == QStringLiteral("gnome-terminal");
  return {dashDash ? QStringLiteral("--") : QStringLiteral("-e"), QStringLiteral("sh"), sScript};
}

bool StartJobScript(const QString& sTerminalSetting, const QString& sScript) {
  const QString terminal = ChooseTerminal(sTerminalSetting);
  if (terminal.isEmpty())
    return false;
  return QProcess::startDetached(terminal, TerminalArguments(terminal, sScript),
                                 QFileInfo(sScript).absolutePath());
}

bool StartJobScript(IDesktopShell& shell, const QString& sTerminalSetting, const QString& sScript) {
  const QString terminal = ChooseTerminal(sTerminalSetting);
  return !terminal.isEmpty() && shell.StartProgram(terminal, TerminalArguments(terminal, sScript));
}

}  // namespace tolvar
