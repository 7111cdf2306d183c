// SPDX-License-Identifier: MIT
#pragma once
// What a layout command works on: the layout and game folder of the work in
// hand, the settings, the dialogs and questions, the progress bar and the
// log. References only; the main window owns all of them.
namespace tolvar {

class GameFolderView;
class IUserInterface;
class LayoutFile;
class LogModel;
class ProgressHost;
class Settings;

struct LayoutContext {
  LayoutFile& layout;
  const GameFolderView& gameFolder;
  Settings& settings;
  IUserInterface& ui;
  ProgressHost& progress;
  LogModel& log;
};

}  // namespace tolvar
