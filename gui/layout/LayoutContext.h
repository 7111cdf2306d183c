#pragma once
// What a layout command works on: the main window's layout and game folder,
// the settings, the log and the host around them. References only; the
// main window owns all of them.
namespace tolvar {

class clsLayoutFile;
class clsSettings;
class GameFolderView;
class LayoutHost;
class LogModel;

struct LayoutContext {
  clsLayoutFile& layout;
  const GameFolderView& gameFolder;
  clsSettings& settings;
  LayoutHost& host;
  LogModel& log;
};

}  // namespace tolvar
