#pragma once
// The main window's menu bar and pop-up menus. Entries carry object names
// ("mnuOptType(0)" for entry 0 of an indexed group); commands whose windows
// come later are present and disabled. The panel rules say which entries
// exist on which panel.
#include <QString>
#include <QStringList>

class QAction;
class QMainWindow;
class QMenu;
class QObject;

namespace tolvar {

struct MainMenus {
  QMenu* mnuFile = nullptr;
  QMenu* mnuView = nullptr;
  QMenu* mnuOpt = nullptr;
  QMenu* mnuVerify = nullptr;
  QMenu* mnuTools = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuFileExit = nullptr;
  QAction* mnuViewLog = nullptr;
  QAction* mnuHelpGettingStarted = nullptr;
  QAction* mnuHelpHelp = nullptr;
  QAction* mnuHelpAbout = nullptr;
  // Pop-ups.
  QMenu* mnuXbox = nullptr;        // the tool bar's Xbox button
  QMenu* mnuXboxBrowse = nullptr;  // its "Browse" submenu
  QMenu* mnuOptContext = nullptr;  // the layout context menu
  QMenu* mnuStatus = nullptr;      // the status button's right click
  QAction* mnuAlignLogLeft = nullptr;
  QAction* mnuAlignLogRight = nullptr;
  QMenu* mnuOptionsPopup = nullptr;  // beside the configuration path
};

MainMenus BuildMainMenus(QMainWindow& window);

// Shows and hides the panel entries below `root` for one panel (0 Make ISO,
// 1 Extract ISO); entries of neither panel are always shown.
void ApplyPanelToMenus(QObject& root, int panel);

// The second View > Layout entry and the layout context menu's, and the
// options pop-up's first entry, named after the external editor (or
// Notepad when editorName is empty).
void NameEditorEntries(const MainMenus& menus, const QString& editorName);

// The Xbox "Browse" submenu: the connection's folders, or one disabled
// "No Connection Folders Set"; then a separator and the global folders.
void FillXboxBrowseMenu(QMenu& menu, const QStringList& connectionFolders,
                        const QStringList& globalFolders);

}  // namespace tolvar
