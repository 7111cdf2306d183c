// SPDX-License-Identifier: MIT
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

// What ChooseTerminal decided, for the log: which program, and whether the
// one named in Options was passed over.
struct TerminalChoice {
  QString program;           // "" when none was found
  QString setting;           // as named in Options, trimmed
  bool settingFound = true;  // false when Options names one that is not there
  QStringList tried;         // every name looked for, in order
};
TerminalChoice ExplainTerminal(const QString& setting,
                               const std::function<QString(const QString&)>& find = {});

// Arguments that make `terminal` run `sh <script>`.
QStringList TerminalArguments(const QString& terminal, const QString& script);

// Starts the script in the chosen terminal through `shell`; false when no
// terminal was found or it does not start.
bool StartJobScript(IDesktopShell& shell, const TerminalChoice& terminal, const QString& script);

}  // namespace tolvar
