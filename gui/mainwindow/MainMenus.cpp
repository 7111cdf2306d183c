// SPDX-License-Identifier: MIT
#include "gui/mainwindow/MainMenus.h"
#include "gui/core/Literal.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace tolvar {
namespace {

// Entries start disabled unless `enabled` is passed as true, so most stay unusable until other
// code connects or enables them.
QAction* Entry(QMenu& menu, const char* name, const char* caption, bool enabled = false) {
  QAction* action = menu.addAction(L(caption));
  action->setObjectName(L(name));
  action->setEnabled(enabled);
  return action;
}

QAction* Separator(QMenu& menu, const char* name) {
  QAction* action = menu.addSeparator();
  action->setObjectName(L(name));
  return action;
}

// The menu and its menu action get the same object name.
QMenu* Menu(QWidget* parent, const char* name, const char* caption) {
  auto* menu = new QMenu(L(caption), parent);
  menu->setObjectName(L(name));
  menu->menuAction()->setObjectName(L(name));
  return menu;
}

QMenu* SubMenu(QMenu& parent, const char* name, const char* caption) {
  QMenu* menu = Menu(&parent, name, caption);
  parent.addMenu(menu);
  // The menu itself, not only its entry: a menu follows its window's
  // enabling, so a disabled entry alone comes back when the window does.
  menu->setEnabled(false);
  return menu;
}

// The optimisation entries the main menu and the layout context menu share.
OptimizeEntries AddOptimizeEntries(QMenu& menu, bool context) {
  // Builds the object name from the menu's prefix. For example, N("Type", 1) gives
  // mnuOptContextType(1) in the context menu and mnuOptType(1) in the Optimize menu.
  const auto N = [context](const char* base, int index) {
    return (context ? L("mnuOptContext") : L("mnuOpt")) + L(base) +
           QStringLiteral("(%1)").arg(index);
  };
  const auto Add = [&menu](const QString& name, const char* caption) {
    QAction* action = menu.addAction(L(caption));
    action->setObjectName(name);
    action->setEnabled(false);
    return action;
  };
  OptimizeEntries e;
  e.type[0] = Add(N("Type", 0), "Move Layer 1 Normal Order (Type 1)");
  e.type[1] = Add(N("Type", 1), "Move Layer 1 Reverse Order (Type 2)");
  e.custom =
      SubMenu(menu, context ? "mnuOptContextCustom" : "mnuOptCustom", "Custom Optimizations");
  // This placeholder is named ...CustomList(0). ConnectOptimisers reuses it for the first script
  // and derives the later names from it.
  e.custom->addAction(L("No Custom Scripts Found"))->setObjectName(N("CustomList", 0));
  e.custom->actions().constFirst()->setEnabled(false);
  menu.addSeparator();
  e.acl[0] = Add(N("ACL", 0), "Open ACL File...");
  // Hidden at first. Its caption, data and visibility are replaced each time a menu holding it
  // opens.
  e.acl[1] = Add(N("ACL", 1), "Open 00000000.acl");
  e.acl[1]->setVisible(false);
  menu.addSeparator();
  e.edit[0] = Add(N("Edit", 0), "Layout Editor");
  e.edit[1] = Add(N("Edit", 1), "...Move First");
  e.edit[2] = Add(N("Edit", 2), "...Remove");
  return e;
}

void BuildXboxMenu(QMainWindow& window, MainMenus& m) {
  m.mnuXbox = Menu(&window, "mnuXbox", "Xbox");
  m.mnuXboxExplorer = Entry(*m.mnuXbox, "mnuXboxExplorer", "Xbox Explorer...");
  m.mnuXboxBrowse = SubMenu(*m.mnuXbox, "mnuXboxBrowse", "Browse");
  // Filling with two empty lists leaves a single disabled "No Connection Folders Set" entry.
  FillXboxBrowseMenu(*m.mnuXboxBrowse, {}, {});
  m.mnuXbox->addSeparator();
  m.mnuXboxDownloadLayouts = Entry(*m.mnuXbox, "mnuXboxDownloadLayouts", "Download Layouts...");
  m.mnuXbox->addSeparator();
  m.mnuXboxShortcuts = SubMenu(*m.mnuXbox, "mnuXboxShortcuts", "Shortcuts");
  Entry(*m.mnuXboxShortcuts, "mnuXboxShortcut(0)", "None Defined");
  m.mnuXbox->addSeparator();
  m.mnuXboxShutdown = Entry(*m.mnuXbox, "mnuXboxShutdown", "Shutdown Xbox");
  m.mnuXbox->addSeparator();
  m.mnuXboxConnections = Entry(*m.mnuXbox, "mnuXboxConnections", "Xbox Connections...");
}

// These menus are parented to the window but not added to the menu bar; they are popped up on
// demand.
void BuildPopups(QMainWindow& window, MainMenus& m) {
  BuildXboxMenu(window, m);

  m.mnuOptContext = Menu(&window, "mnuOptContext", "Layout");
  m.mnuOptContextViewLayout[0] =
      Entry(*m.mnuOptContext, "mnuOptContextViewLayout(0)", "View Layout");
  m.mnuOptContextViewLayout[1] =
      Entry(*m.mnuOptContext, "mnuOptContextViewLayout(1)", "...With Text Editor");
  m.mnuOptContext->addSeparator();
  // A second, separate set of optimisation actions with context names, so each menu has its own
  // actions to connect and enable.
  m.mnuOptContextEntries = AddOptimizeEntries(*m.mnuOptContext, true);
  m.mnuOptContext->addSeparator();
  m.mnuOptContextVerify[0] =
      Entry(*m.mnuOptContext, "mnuOptContextVerify(0)", "Verify Layout File");
  m.mnuOptContextVerify[1] =
      Entry(*m.mnuOptContext, "mnuOptContextVerify(1)", "Verify Game Folder");

  m.mnuStatus = Menu(&window, "mnuStatus", "Log Window");
  m.mnuAlignLogLeft = Entry(*m.mnuStatus, "mnuAlignLogLeft", "Align Log Window Left", true);
  m.mnuAlignLogRight = Entry(*m.mnuStatus, "mnuAlignLogRight", "Align Log Window Right", true);

  m.mnuOptionsPopup = Menu(&window, "mnuOptionsPopup", "Options");
  m.mnuOptionsOpenWith = Entry(*m.mnuOptionsPopup, "mnuOptionsOpenWith", "Open With Text Editor");
  m.mnuOptionsPopup->addSeparator();
  m.mnuOptionsDefaults = Entry(*m.mnuOptionsPopup, "mnuOptionsDefaults", "Set Default Options");
}

}  // namespace

MainMenus BuildMainMenus(QMainWindow& window) {
  MainMenus m;
  QMenuBar* bar = window.menuBar();
  bar->setObjectName(QStringLiteral("mnuBar"));
  // Six menus share a narrow window: tighter item padding keeps them on one
  // line.
  bar->setStyleSheet(
      QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 2px 4px; }"));

  m.mnuFile = Menu(&window, "mnuFile", "&File");
  m.mnuFileOpenGameFolder = Entry(*m.mnuFile, "mnuFileOpenGameFolder", "Open Game Folder...");
  m.mnuFileOpenLayout = Entry(*m.mnuFile, "mnuFileOpenLayout", "Open Layout File...");
  m.mnuFileSaveISO = Entry(*m.mnuFile, "mnuFileSaveISO", "Save ISO As...");
  m.mnuFileOpenISO = Entry(*m.mnuFile, "mnuFileOpenISO", "Open ISO...");
  m.mnuFileExtractTo = Entry(*m.mnuFile, "mnuFileExtractTo", "Extract To...");
  Separator(*m.mnuFile, "mnuFileSep");
  m.mnuFileExit = Entry(*m.mnuFile, "mnuFileExit", "Exit", true);

  m.mnuView = Menu(&window, "mnuView", "&View");
  m.mnuViewLayout[0] = Entry(*m.mnuView, "mnuViewLayout(0)", "Layout");
  m.mnuViewLayout[1] = Entry(*m.mnuView, "mnuViewLayout(1)", "...With Text Editor");
  QAction* viewSeparator = Separator(*m.mnuView, "mnuViewSep");
  m.mnuViewLog = Entry(*m.mnuView, "mnuViewLog", "Log Window", true);

  m.mnuOpt = Menu(&window, "mnuOpt", "&Optimize");
  m.mnuOptEntries = AddOptimizeEntries(*m.mnuOpt, false);

  m.mnuVerify = Menu(&window, "mnuVerify", "V&erify");
  m.mnuVerifySelect[0] = Entry(*m.mnuVerify, "mnuVerifySelect(0)", "Layout File");
  m.mnuVerifySelect[1] = Entry(*m.mnuVerify, "mnuVerifySelect(1)", "Game Folder");

  m.mnuTools = Menu(&window, "mnuTools", "&Tools");
  m.mnuToolsXboxExplorer = Entry(*m.mnuTools, "mnuToolsXboxExplorer", "Xbox Explorer...");
  m.mnuTools->addSeparator();
  m.mnuToolsDownloadLayouts =
      Entry(*m.mnuTools, "mnuToolsDownloadLayouts", "Download Layouts From Xbox...");
  m.mnuToolsGameFolderPatch = Entry(*m.mnuTools, "mnuToolsGameFolderPatch", "Patch XBEs...");
  m.mnuToolsMultiGameLayoutMaker =
      Entry(*m.mnuTools, "mnuToolsMultiGameLayoutMaker", "Build Multi-Game Layout...");
  m.mnuToolsGameFolderBuild =
      Entry(*m.mnuTools, "mnuToolsGameFolderBuild", "Build Layout From Game Folder...");
  m.mnuTools->addSeparator();
  m.mnuToolsOptions = Entry(*m.mnuTools, "mnuToolsOptions", "Options...");
  m.mnuToolsConnections = Entry(*m.mnuTools, "mnuToolsConnections", "Xbox Connections...");

  m.mnuHelp = Menu(&window, "mnuHelp", "&Help");
  m.mnuHelpGettingStarted = Entry(*m.mnuHelp, "mnuHelpGettingStarted", "Getting Started", true);
  m.mnuHelpHelp = Entry(*m.mnuHelp, "mnuHelpHelp", "Help", true);
  m.mnuHelp->addSeparator();
  m.mnuHelpAbout = Entry(*m.mnuHelp, "mnuHelpAbout", "About", true);

  // Only these six menus go on the bar. The pop-ups built afterwards stay off it.
  for (QMenu* menu : {m.mnuFile, m.mnuView, m.mnuOpt, m.mnuVerify, m.mnuTools, m.mnuHelp})
    bar->addMenu(menu);
  // Each action is tied to a panel index. For example, with panel 1 shown, Open ISO and Extract To
  // appear, while the layout, Optimize, Verify and game-folder tool entries hide.
  m.panelEntries = {
      {m.mnuFileOpenGameFolder, 0},   {m.mnuFileOpenLayout, 0},
      {m.mnuFileSaveISO, 0},          {m.mnuFileOpenISO, 1},
      {m.mnuFileExtractTo, 1},        {m.mnuViewLayout[0], 0},
      {m.mnuViewLayout[1], 0},        {viewSeparator, 0},
      {m.mnuOpt->menuAction(), 0},    {m.mnuVerify->menuAction(), 0},
      {m.mnuToolsGameFolderPatch, 0}, {m.mnuToolsMultiGameLayoutMaker, 0},
      {m.mnuToolsGameFolderBuild, 0},
  };
  // The pop-ups are built after panelEntries, and none of their actions is tied to a panel.
  BuildPopups(window, m);
  return m;
}

void ApplyPanelToMenus(const MainMenus& menus, int shownPanel) {
  // Actions missing from panelEntries keep whatever visibility they have.
  for (const auto& [action, panel] : menus.panelEntries)
    action->setVisible(panel == shownPanel);
}

void NameEditorEntries(const MainMenus& m, const QString& editorName) {
  // An empty editor name falls back to "Text Editor". A name "X" gives "...With X" on both
  // text-editor entries and "Open With X" on the options entry.
  const QString name = editorName.isEmpty() ? QStringLiteral("Text Editor") : editorName;
  for (QAction* action : {m.mnuViewLayout[1], m.mnuOptContextViewLayout[1]})
    action->setText(QStringLiteral("...With ") + name);
  m.mnuOptionsOpenWith->setText(QStringLiteral("Open With ") + name);
}

void FillXboxBrowseMenu(QMenu& menu, const QStringList& connectionFolders,
                        const QStringList& globalFolders) {
  // Rebuilt from scratch each time. The index runs across the placeholder and both lists, so names
  // stay consecutive; for example, no connection folders and two global ones give (0) for the
  // placeholder, then (1) and (2). Each entry's data repeats its caption.
  menu.clear();
  int index = 0;
  const auto Add = [&menu, &index](const QString& caption, bool enabled) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QStringLiteral("mnuXboxBrowseFolder(%1)").arg(index++));
    action->setEnabled(enabled);
    action->setData(caption);
  };
  for (const QString& folder : connectionFolders)
    Add(folder, true);
  if (connectionFolders.isEmpty())
    Add(QStringLiteral("No Connection Folders Set"), false);
  // The separator appears only when global folders follow.
  if (!globalFolders.isEmpty())
    menu.addSeparator();
  for (const QString& folder : globalFolders)
    Add(folder, true);
}

}  // namespace tolvar
