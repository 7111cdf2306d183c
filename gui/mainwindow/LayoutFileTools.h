// SPDX-License-Identifier: MIT
#pragma once
// The layout tools inside the main window: the "Layout File" group of the
// Make ISO panel, the layout button with its quick pick, and the layout
// menus (layer optimisation, verification, the folder dump, the layout in
// the text editor). The logic stays in LayoutPanelController; this class
// moves values between it and the window's controls.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace tolvar {

class EditorHandOver;
class LayoutEditor;
class MultiGameBuilder;
class LayoutPanelController;
class GameFolder;
class LayoutFile;
class ProgressHost;
class Settings;
class Workspace;
struct LayoutContext;
struct MainMenus;
struct MakeISOPanel;
struct ProgramContext;

// What the layout button's pop-up lists: layouts "like" the game's title
// when a game folder is set, else the recent and folder layouts; or the one
// disabled entry that says why there are none.
struct LayoutQuickPick {
  QStringList layouts;  // full paths
  QString emptyEntry;   // set when `layouts` is empty
};
LayoutQuickPick QuickPickLayouts(const Settings& settings, const GameFolder& gameFolder);

class LayoutFileTools : public QObject {
  Q_OBJECT
 public:
  // What the tools use of the main window; all of it outlives them.
  struct Window {
    // Owner of their dialogs, pop-ups and tool windows; disabled while the
    // multi-game builder is open.
    QWidget& owner;
    MakeISOPanel& panel;  // its "Layout File" group
    const MainMenus& menus;
    // The Make ISO panel in front; switching panels clears the work in hand.
    std::function<void()> showMakePanel;
    // The Make ISO panel's check of a game folder just set.
    std::function<void()> checkGameFolder;
  };

  // Works on `work` and follows its signals; long operations report to
  // `progress`.
  LayoutFileTools(ProgramContext& context, Workspace& work, ProgressHost& progress, Window window);
  ~LayoutFileTools() override;

  // Where the layout editor is handed over (nullptr: the editor window):
  // it takes the editor menu commands, the missing entries of a
  // verification and the viewer of a layout opened from the command line.
  void SetEditor(EditorHandOver* editor);
  // The open layout editor window, if any.
  LayoutEditor* Editor() const;

  LayoutFile& Layout();
  LayoutPanelController& Controller();
  // What the layout commands work on.
  const LayoutContext& Context() const;

  // A layout named on the command line; shown in the viewer when the
  // settings ask for it.
  void OpenFromCommandLine(const QString& path);
  // Writes the layer-optimised layout (type 1 or 2) of the current layout.
  bool CreateOptType(const QString& file, int type);

  // "Build Multi-Game Layout...": the builder window, with the main window
  // disabled; the open one when there is one.
  MultiGameBuilder* OpenMultiGameBuilder();
  MultiGameBuilder* MultiGame() const;
  // A built multi-game layout: its folder becomes the game folder and the
  // layout is reopened through the reload timer.
  void ProcessMultiGameLayout(const QString& gameFolder, const QString& layout);

  // A layout waiting to be reopened stays closed (the program is ending).
  void StopReload();

  // The layout button's pop-up, built afresh.
  std::unique_ptr<QMenu> BuildQuickPickMenu();

 private:
  class Parts;
  void ConnectControls();
  // Custom scripts, ACL files and the multi-game builder.
  void ConnectOptimisers();
  void ShowQuickPick(const QPoint& at);

  std::unique_ptr<Parts> m_parts;
};

}  // namespace tolvar
