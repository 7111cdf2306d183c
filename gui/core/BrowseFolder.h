// SPDX-License-Identifier: MIT
#pragma once
// Showing a folder in the desktop's file manager.
#include <QString>

#include "gui/core/UserInterface.h"

class QWidget;

namespace tolvar {

class LogModel;
class Settings;

// Opens folder in the file manager. When the desktop has none (or refuses),
// says so in the log and in a warning box, and returns false.
bool BrowseFolderOrReport(IDesktopShell& shell, IUserInterface& ui, const Settings& settings,
                          LogModel& log, const QString& folder, QWidget* owner = nullptr);

}  // namespace tolvar
