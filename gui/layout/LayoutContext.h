#pragma once
// What a layout command works on: the main window's layout and game folder,
// the settings, the log and the host around them. References only; the
// main window owns all of them.
namespace tolvar {

class LayoutFile;
class Settings;
class GameFolderView;
class LayoutHost;
class LogModel;

struct LayoutContext {
  LayoutFile& layout;
  const GameFolderView& gameFolder;
  Settings& settings;
  LayoutHost& host;
  LogModel& log;
};

}  // namespace tolvar
