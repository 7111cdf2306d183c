#pragma once
// Starts a job script in a terminal window that stays open until the user
// presses ENTER, without waiting for it.
#include <QString>
#include <QStringList>
#include <functional>

namespace tolvar {

class IDesktopShell;

// The terminals tried, in order, when the setting names none.
QStringList DefaultTerminals();

// The terminal to use: the setting when it names a program found on PATH or
// by its path, else the first default found; empty when there is none.
// `find` looks a program up (QStandardPaths::findExecutable by default).
QString ChooseTerminal(const QString& setting,
                       const std::function<QString(const QString&)>& find = {});

// Arguments that make `terminal` run `sh <script>`.
QStringList TerminalArguments(const QString& terminal, const QString& script);

// Starts the script in a terminal through `shell`, which starts the terminal
// with its arguments; false when no terminal is found or it does not start.
bool StartJobScript(IDesktopShell& shell, const QString& terminalSetting, const QString& script);

}  // namespace tolvar
