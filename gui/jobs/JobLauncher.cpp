// SPDX-License-Identifier: MIT
#include "gui/jobs/JobLauncher.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "gui/core/UserInterface.h"

namespace tolvar {

QStringList DefaultTerminals() {
  return {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm"), QStringLiteral("konsole"),
          QStringLiteral("gnome-terminal")};
}

// Only the program found is kept; the log details come from ExplainTerminal.
QString ChooseTerminal(const QString& setting, const std::function<QString(const QString&)>& find) {
  return ExplainTerminal(setting, find).program;
}

// With no `find`, names are looked up with QStandardPaths::findExecutable. A setting that is found
// returns at once. settingFound becomes false only when a non-empty setting is missing. If nothing
// is found, program stays empty and tried lists every name.
TerminalChoice ExplainTerminal(const QString& setting,
                               const std::function<QString(const QString&)>& find) {
  const auto lookUp = [&](const QString& name) {
    return find ? find(name) : QStandardPaths::findExecutable(name);
  };
  TerminalChoice choice;
  choice.setting = setting.trimmed();
  if (!choice.setting.isEmpty()) {
    choice.tried << choice.setting;
    choice.program = lookUp(choice.setting);
    choice.settingFound = !choice.program.isEmpty();
    if (choice.settingFound)
      return choice;
  }
  for (const QString& name : DefaultTerminals()) {
    choice.tried << name;
    choice.program = lookUp(name);
    if (!choice.program.isEmpty())
      return choice;
  }
  return choice;
}

// Only the file name is compared, so a full path to gnome-terminal also gets "--". /usr/bin/xterm
// gives "-e sh script".
QStringList TerminalArguments(const QString& terminal, const QString& script) {
  // gnome-terminal takes the command after "--"; the others after "-e".
  const bool dashDash = QFileInfo(terminal).fileName() == QStringLiteral("gnome-terminal");
  return {dashDash ? QStringLiteral("--") : QStringLiteral("-e"), QStringLiteral("sh"), script};
}

// With no terminal found, the shell is not called and the result is false.
bool StartJobScript(IDesktopShell& shell, const TerminalChoice& terminal, const QString& script) {
  return !terminal.program.isEmpty() &&
         shell.StartProgram(terminal.program, TerminalArguments(terminal.program, script));
}

}  // namespace tolvar
