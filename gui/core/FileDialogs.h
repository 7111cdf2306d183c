// SPDX-License-Identifier: MIT
#pragma once
// The folder picker and the open and save dialogs as the windows call them;
// each goes through the injected IUserInterface.
#include <QString>

#include "gui/core/UserInterface.h"

namespace tolvar {

class Settings;

// Dialog flags: 0 asks the usual questions (an open dialog wants an existing
// file; a save dialog asks before replacing one unless all other message
// boxes are switched off).
enum FileDialogFlags : int { kDialogDefault = 0, kDialogNoChecks = 1 };

// Starts at initialFolder without its trailing separator (a root keeps
// it); an empty value starts at the root of the current folder. Returns the
// chosen folder or "".
QString BrowseForFolder(IUserInterface& ui, QWidget* owner, const QString& title,
                        const QString& initialFolder);

QString OpenFileDialog(IUserInterface& ui, const QString& filter, const QString& defaultName,
                       const QString& defaultExtension, const QString& initialFolder,
                       const QString& title, int flags, QWidget* owner);

QString SaveFileDialog(IUserInterface& ui, const Settings& settings, const QString& filter,
                       const QString& defaultName, const QString& defaultExtension,
                       const QString& initialFolder, const QString& title, int flags,
                       QWidget* owner);

}  // namespace tolvar
