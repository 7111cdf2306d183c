// SPDX-License-Identifier: MIT
#pragma once
// The main window's menu bar and pop-up menus. Entries carry object names
// ("mnuOptType(0)" for entry 0 of an indexed group); commands whose windows
// come later are present and disabled. The panel rules say which entries
// exist on which panel.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QObject;

namespace tolvar {

// The optimisation entries the Optimize menu and the layout context menu
// share ("mnuOptType(0)" or "mnuOptContextType(0)" and so on).
struct OptimizeEntries {
  QAction* type[2] = {nullptr, nullptr};           // Type 1, Type 2
  QMenu* custom = nullptr;                         // the custom scripts
  QAction* acl[2] = {nullptr, nullptr};            // open dialog, the game's own file
  QAction* edit[3] = {nullptr, nullptr, nullptr};  // editor, move first, remove
};

// Every entry by its object name; indexed groups are arrays.
struct MainMenus {
  QMenu* mnuFile = nullptr;
  QMenu* mnuView = nullptr;
  QMenu* mnuOpt = nullptr;
  QMenu* mnuVerify = nullptr;
  QMenu* mnuTools = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuFileOpenGameFolder = nullptr;
  QAction* mnuFileOpenLayout = nullptr;
  QAction* mnuFileSaveISO = nullptr;
  QAction* mnuFileOpenISO = nullptr;
  QAction* mnuFileExtractTo = nullptr;
  QAction* mnuFileExit = nullptr;
  QAction* mnuViewLayout[2] = {nullptr, nullptr};
  QAction* mnuViewLog = nullptr;
  OptimizeEntries mnuOptEntries;
  QAction* mnuVerifySelect[2] = {nullptr, nullptr};
  QAction* mnuToolsXboxExplorer = nullptr;
  QAction* mnuToolsDownloadLayouts = nullptr;
  QAction* mnuToolsGameFolderPatch = nullptr;
  QAction* mnuToolsMultiGameLayoutMaker = nullptr;
  QAction* mnuToolsGameFolderBuild = nullptr;
  QAction* mnuToolsOptions = nullptr;
  QAction* mnuToolsConnections = nullptr;
  QAction* mnuHelpGettingStarted = nullptr;
  QAction* mnuHelpHelp = nullptr;
  QAction* mnuHelpAbout = nullptr;
  // Pop-ups.
  QMenu* mnuXbox = nullptr;  // the tool bar's Xbox button
  QAction* mnuXboxExplorer = nullptr;
  QMenu* mnuXboxBrowse = nullptr;  // its "Browse" submenu
  QAction* mnuXboxDownloadLayouts = nullptr;
  QMenu* mnuXboxShortcuts = nullptr;
  QAction* mnuXboxShutdown = nullptr;
  QAction* mnuXboxConnections = nullptr;
  QMenu* mnuOptContext = nullptr;  // the layout context menu
  QAction* mnuOptContextViewLayout[2] = {nullptr, nullptr};
  OptimizeEntries mnuOptContextEntries;
  QAction* mnuOptContextVerify[2] = {nullptr, nullptr};
  QMenu* mnuStatus = nullptr;  // the status button's right click
  QAction* mnuAlignLogLeft = nullptr;
  QAction* mnuAlignLogRight = nullptr;
  QMenu* mnuOptionsPopup = nullptr;  // beside the configuration path
  QAction* mnuOptionsOpenWith = nullptr;
  QAction* mnuOptionsDefaults = nullptr;
  // Entries that exist on one panel only, with that panel (0 Make ISO,
  // 1 Extract ISO).
  std::vector<std::pair<QAction*, int>> panelEntries;
};

MainMenus BuildMainMenus(QMainWindow& window);

// Shows the panel entries of one panel (0 Make ISO, 1 Extract ISO) and
// hides the other's; entries of neither panel are always shown.
void ApplyPanelToMenus(const MainMenus& menus, int panel);

// The second View > Layout entry and the layout context menu's, and the
// options pop-up's first entry, named after the external editor (or
// "Text Editor" when editorName is empty).
void NameEditorEntries(const MainMenus& menus, const QString& editorName);

// The Xbox "Browse" submenu: the connection's folders, or one disabled
// "No Connection Folders Set"; then a separator and the global folders.
void FillXboxBrowseMenu(QMenu& menu, const QStringList& connectionFolders,
                        const QStringList& globalFolders);

}  // namespace tolvar
