// SPDX-License-Identifier: MIT
#pragma once
// What the console windows are opened with: the program's context, the
// work in hand (whose active connection they read and change), and the way
// to pick a folder on the console.
#include <QString>

#include <functional>

class QWidget;

namespace tolvar {

class ConnectionProfile;
class Workspace;
struct ProgramContext;

struct ConsoleServices {
  ProgramContext& context;
  Workspace& workspace;
  // Lets the user pick a folder on the console reached through `profile`
  // (drive-letter form); "" when cancelled. While it is unset, the profile
  // window's "Add" buttons stay disabled.
  std::function<QString(const ConnectionProfile& profile, QWidget* owner)> pickConsoleFolder;
};

}  // namespace tolvar
