#include "gui/mainwindow/MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <utility>

namespace tolvar {
namespace {

QString L(const char* text) {
  return QString::fromLatin1(text);
}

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

QMenu* Menu(QWidget* parent, const char* name, const char* caption) {
  auto* menu = new QMenu(L(caption), parent);
  menu->setObjectName(L(name));
  menu->menuAction()->setObjectName(L(name));
  return menu;
}

QMenu* SubMenu(QMenu& parent, const char* name, const char* caption) {
  QMenu* menu = Menu(&parent, name, caption);
  parent.addMenu(menu);
  menu->menuAction()->setEnabled(false);
  return menu;
}

// Entries that exist on one panel only.
constexpr std::array<std::pair<const char*, int>, 13> kPanelEntries = {{
    {"mnuFileOpenGameFolder", 0},
    {"mnuFileOpenLayout", 0},
    {"mnuFileSaveISO", 0},
    {"mnuFileOpenISO", 1},
    {"mnuFileExtractTo", 1},
    {"mnuViewLayout(0)", 0},
    {"mnuViewLayout(1)", 0},
    {"mnuViewSep", 0},
    {"mnuOpt", 0},
    {"mnuVerify", 0},
    {"mnuToolsGameFolderPatch", 0},
    {"mnuToolsMultiGameLayoutMaker", 0},
    {"mnuToolsGameFolderBuild", 0},
}};

// The optimisation entries the main menu and the layout context menu share.
void AddOptimizeEntries(QMenu& menu, bool context) {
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
  Add(N("Type", 0), "Move Layer 1 Normal Order (Type 1)");
  Add(N("Type", 1), "Move Layer 1 Reverse Order (Type 2)");
  QMenu* custom =
      SubMenu(menu, context ? "mnuOptContextCustom" : "mnuOptCustom", "Custom Optimizations");
  custom->addAction(L("No Custom Scripts Found"))->setObjectName(N("CustomList", 0));
  custom->actions().constFirst()->setEnabled(false);
  menu.addSeparator();
  Add(N("ACL", 0), "Open ACL File...");
  Add(N("ACL", 1), "Open 00000000.acl")->setVisible(false);
  menu.addSeparator();
  Add(N("Edit", 0), "Layout Editor");
  Add(N("Edit", 1), "...Move First");
  Add(N("Edit", 2), "...Remove");
}

void BuildXboxMenu(QMainWindow& window, MainMenus& m) {
  m.mnuXbox = Menu(&window, "mnuXbox", "Xbox");
  Entry(*m.mnuXbox, "mnuXboxExplorer", "Xbox Explorer...");
  m.mnuXboxBrowse = SubMenu(*m.mnuXbox, "mnuXboxBrowse", "Browse");
  FillXboxBrowseMenu(*m.mnuXboxBrowse, {}, {});
  m.mnuXbox->addSeparator();
  Entry(*m.mnuXbox, "mnuXboxDownloadLayouts", "Download Layouts...");
  m.mnuXbox->addSeparator();
  QMenu* shortcuts = SubMenu(*m.mnuXbox, "mnuXboxShortcuts", "Shortcuts");
  Entry(*shortcuts, "mnuXboxShortcut(0)", "None Defined");
  m.mnuXbox->addSeparator();
  Entry(*m.mnuXbox, "mnuXboxShutdown", "Shutdown Xbox");
  m.mnuXbox->addSeparator();
  Entry(*m.mnuXbox, "mnuXboxConnections", "Xbox Connections...");
}

void BuildPopups(QMainWindow& window, MainMenus& m) {
  BuildXboxMenu(window, m);

  m.mnuOptContext = Menu(&window, "mnuOptContext", "Layout");
  Entry(*m.mnuOptContext, "mnuOptContextViewLayout(0)", "View Layout");
  Entry(*m.mnuOptContext, "mnuOptContextViewLayout(1)", "...With Notepad");
  m.mnuOptContext->addSeparator();
  AddOptimizeEntries(*m.mnuOptContext, true);
  m.mnuOptContext->addSeparator();
  Entry(*m.mnuOptContext, "mnuOptContextVerify(0)", "Verify Layout File");
  Entry(*m.mnuOptContext, "mnuOptContextVerify(1)", "Verify Game Folder");

  m.mnuStatus = Menu(&window, "mnuStatus", "Log Window");
  m.mnuAlignLogLeft = Entry(*m.mnuStatus, "mnuAlignLogLeft", "Align Log Window Left", true);
  m.mnuAlignLogRight = Entry(*m.mnuStatus, "mnuAlignLogRight", "Align Log Window Right", true);

  m.mnuOptionsPopup = Menu(&window, "mnuOptionsPopup", "Options");
  Entry(*m.mnuOptionsPopup, "mnuOptionsOpenWith", "Open With Notepad");
  m.mnuOptionsPopup->addSeparator();
  Entry(*m.mnuOptionsPopup, "mnuOptionsDefaults", "Set Default Options");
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
  Entry(*m.mnuFile, "mnuFileOpenGameFolder", "Open Game Folder...");
  Entry(*m.mnuFile, "mnuFileOpenLayout", "Open Layout File...");
  Entry(*m.mnuFile, "mnuFileSaveISO", "Save ISO As...");
  Entry(*m.mnuFile, "mnuFileOpenISO", "Open ISO...");
  Entry(*m.mnuFile, "mnuFileExtractTo", "Extract To...");
  Separator(*m.mnuFile, "mnuFileSep");
  m.mnuFileExit = Entry(*m.mnuFile, "mnuFileExit", "Exit", true);

  m.mnuView = Menu(&window, "mnuView", "&View");
  Entry(*m.mnuView, "mnuViewLayout(0)", "Layout");
  Entry(*m.mnuView, "mnuViewLayout(1)", "...With Notepad");
  Separator(*m.mnuView, "mnuViewSep");
  m.mnuViewLog = Entry(*m.mnuView, "mnuViewLog", "Log Window", true);

  m.mnuOpt = Menu(&window, "mnuOpt", "&Optimize");
  AddOptimizeEntries(*m.mnuOpt, false);

  m.mnuVerify = Menu(&window, "mnuVerify", "V&erify");
  Entry(*m.mnuVerify, "mnuVerifySelect(0)", "Layout File");
  Entry(*m.mnuVerify, "mnuVerifySelect(1)", "Game Folder");

  m.mnuTools = Menu(&window, "mnuTools", "&Tools");
  Entry(*m.mnuTools, "mnuToolsXboxExplorer", "Xbox Explorer...");
  m.mnuTools->addSeparator();
  Entry(*m.mnuTools, "mnuToolsDownloadLayouts", "Download Layouts From Xbox...");
  Entry(*m.mnuTools, "mnuToolsGameFolderPatch", "Patch XBEs...");
  Entry(*m.mnuTools, "mnuToolsMultiGameLayoutMaker", "Build Multi-Game Layout...");
  Entry(*m.mnuTools, "mnuToolsGameFolderBuild", "Build Layout From Game Folder...");
  m.mnuTools->addSeparator();
  Entry(*m.mnuTools, "mnuToolsOptions", "Options...");
  Entry(*m.mnuTools, "mnuToolsConnections", "Xbox Connections...");

  m.mnuHelp = Menu(&window, "mnuHelp", "&Help");
  m.mnuHelpGettingStarted = Entry(*m.mnuHelp, "mnuHelpGettingStarted", "Getting Started", true);
  m.mnuHelpHelp = Entry(*m.mnuHelp, "mnuHelpHelp", "Help", true);
  m.mnuHelp->addSeparator();
  m.mnuHelpAbout = Entry(*m.mnuHelp, "mnuHelpAbout", "About", true);

  for (QMenu* menu : {m.mnuFile, m.mnuView, m.mnuOpt, m.mnuVerify, m.mnuTools, m.mnuHelp})
    bar->addMenu(menu);
  BuildPopups(window, m);
  return m;
}

void ApplyPanelToMenus(QObject& root, int shownPanel) {
  for (const auto& [name, panel] : kPanelEntries) {
    if (auto* action = root.findChild<QAction*>(L(name)))
      action->setVisible(panel == shownPanel);
  }
}

void NameEditorEntries(const MainMenus& m, const QString& editorName) {
  const QString name = editorName.isEmpty() ? QStringLiteral("Notepad") : editorName;
  for (QMenu* menu : {m.mnuView, m.mnuOptContext}) {
    for (QAction* action : menu->actions()) {
      if (action->objectName().endsWith(QLatin1String("ViewLayout(1)")))
        action->setText(QStringLiteral("...With ") + name);
    }
  }
  if (auto* open = m.mnuOptionsPopup->findChild<QAction*>(QStringLiteral("mnuOptionsOpenWith")))
    open->setText(QStringLiteral("Open With ") + name);
}

void FillXboxBrowseMenu(QMenu& menu, const QStringList& connectionFolders,
                        const QStringList& globalFolders) {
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
  if (!globalFolders.isEmpty())
    menu.addSeparator();
  for (const QString& folder : globalFolders)
    Add(folder, true);
}

}  // namespace tolvar
