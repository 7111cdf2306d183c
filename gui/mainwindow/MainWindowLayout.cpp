/*
 * Drives the Make ISO panel's "Layout File" group and the layout menus through a
 * LayoutPanelController. Parts builds the controller from the window's workspace, program context
 * and host. The controller reports its state back through MakePanelView, which fills the group and
 * enables or disables the layout menu entries. The constructor wires the menus and buttons,
 * empties the group, and then follows the workspace's layout and game-folder signals. An editor
 * can be attached later with SetEditor; until then, the controller's hand-overs go to a NoEditor.
 */
#include "gui/mainwindow/MainWindowLayout.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <iterator>
#include <vector>

#include "gui/core/DisplayText.h"
#include "gui/core/ExternalEditor.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/FileSystem.h"
#include "gui/core/GameFolder.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/QuickPickLists.h"
#include "gui/core/Settings.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderAdapter.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutContext.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/mainwindow/LogWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowHost.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// Menu entries that follow the layout.
std::vector<QAction*> OptTypeEntries(const MainMenus& m) {
  // The two optimise types, in both the main menu and the context menu; they are enabled by the
  // state's optType flag.
  return {m.mnuOptEntries.type[0], m.mnuOptEntries.type[1], m.mnuOptContextEntries.type[0],
          m.mnuOptContextEntries.type[1]};
}

// For each of the two optimise menus this collects every edit entry, acl[0] and the custom
// submenu's own action. The four view-layout entries are then appended.
std::vector<QAction*> LayoutToolEntries(const MainMenus& m) {
  std::vector<QAction*> entries;
  for (const OptimizeEntries* e : {&m.mnuOptEntries, &m.mnuOptContextEntries}) {
    entries.insert(entries.end(), std::begin(e->edit), std::end(e->edit));
    entries.push_back(e->acl[0]);
    entries.push_back(e->custom->menuAction());
  }
  for (int i = 0; i < 2; ++i) {
    entries.push_back(m.mnuViewLayout[i]);
    entries.push_back(m.mnuOptContextViewLayout[i]);
  }
  return entries;
}

// Index 0 verifies the layout file and index 1 the game folder's contents, as ConnectControls
// wires them.
std::vector<QAction*> VerifyEntries(const MainMenus& m) {
  return {m.mnuOptContextVerify[0], m.mnuOptContextVerify[1], m.mnuVerifySelect[0],
          m.mnuVerifySelect[1]};
}

void EnableEntries(const std::vector<QAction*>& entries, bool enabled) {
  for (QAction* action : entries)
    action->setEnabled(enabled);
}

// The "Layout File" group and the layout menus.
class MakePanelView : public LayoutPanelView {
 public:
  MakePanelView(MainWindow& window, ProgramContext& context) : m_window(window), m_ctx(context) {}

  // An empty path shows the prompt text and the greyed optimise button. Otherwise the path is
  // compacted to the box's width in twips; for example, 200 pixels at 15 twips per pixel gives
  // 3000. The tooltip always carries the full path, so it is empty when no path is set.
  void ShowLayoutPanel(const LayoutPanelState& s) override {
    MakeISOPanel& p = m_window.MakePanel();
    const bool set = !s.path.isEmpty();
    QLineEdit& box = *p.txtMLayoutFile;
    box.setText(set ? CompactPath(s.path, box.contentsRect().width() * m_ctx.twipsPerPixelX,
                                  m_ctx.twipsPerPixelX, box.font())
                    : QString::fromLatin1(kPromptLayoutFile));
    box.setToolTip(s.path);
    p.lblMDiscTitle->SetValue(s.discTitle);
    p.lblMFolders->SetValue(s.folders);
    p.lblMFiles->SetValue(s.files);
    p.lblMSize->SetValue(s.size);
    p.lblMSize->setToolTip(s.sizeToolTip);
    // Exactly one of the two optimise buttons is visible at any time.
    p.cmdOptimizeVerify->setVisible(set);
    p.cmdOptimizeVerifyGreyed->setVisible(!set);
    const MainMenus& menus = m_window.Menus();
    EnableEntries(OptTypeEntries(menus), s.optType);
    EnableEntries(LayoutToolEntries(menus), s.layoutTools);
    EnableEntries(VerifyEntries(menus), s.verify);
  }

 private:
  MainWindow& m_window;
  ProgramContext& m_ctx;
};

}  // namespace

// With no existing previous-layout folder, the result has no layouts and carries that message
// instead. A set game folder narrows the list to layouts matching its disc title; otherwise recent
// and folder layouts are listed.
LayoutQuickPick QuickPickLayouts(const Settings& settings, const GameFolder& gameFolder) {
  if (!IsDirectory(settings.PreviousLayoutFolder()))
    return {{}, QStringLiteral("No Previously Saved Layout Folder")};
  LayoutQuickPick pick;
  pick.layouts = gameFolder.FolderIsSet() ? LayoutsLike(settings, gameFolder.DiscTitleForFilename())
                                          : RecentAndFolderLayouts(settings);
  if (pick.layouts.isEmpty())
    pick.emptyEntry = QStringLiteral("No Layout Files Found");
  return pick;
}

class MainWindowLayout::Parts {
 public:
  Parts(MainWindow& window, ProgramContext& context)
      : context(context),
        view(window, context),
        folder(window.Work().Game()),
        layoutContext{window.Work().Layout(), folder,      *context.settings, *context.ui,
                      window.Host(),          *context.log},
        controller(layoutContext, view, editor) {}

  // Members are built in declaration order: layoutContext needs folder, and controller needs
  // editor, so both of those must stay declared above their users.
  ProgramContext& context;
  MakePanelView view;
  GameFolderAdapter folder;
  LayoutContext layoutContext;
  // The controller reaches the editor through this forwarder, so the editor
  // can arrive later.
  class Forward : public EditorHandOver {
   public:
    // target is never null, because SetEditor swaps null for none.
    void HandOver(int mode, const std::vector<qint32>& fileList, const QString& message) override {
      target->HandOver(mode, fileList, message);
    }
    // Points at the built-in NoEditor, so hand-overs that come before SetEditor go there.
    EditorHandOver* target = &none;
    NoEditor none;
  } editor;
  LayoutPanelController controller;
};

MainWindowLayout::MainWindowLayout(MainWindow& window, ProgramContext& context)
    : QObject(&window), m_window(window), m_parts(std::make_unique<Parts>(window, context)) {
  setObjectName(QStringLiteral("MainWindowLayout"));
  ConnectControls();
  // The group starts empty before any signal arrives.
  m_parts->controller.ResetLayoutPanel();
  Workspace& work = window.Work();
  // A cleared layout empties its group; a loaded one is shown by the
  // controller that loaded it.
  connect(&work, &Workspace::layoutChanged, this, [this] {
    if (!Layout().LayoutIsSet())
      m_parts->controller.ResetLayoutPanel();
  });
  connect(&work, &Workspace::gameFolderChanged, this,
          [this] { m_parts->controller.RefreshLayoutPanel(); });
}

MainWindowLayout::~MainWindowLayout() = default;

void MainWindowLayout::SetEditor(EditorHandOver* editor) {
  // Passing null restores the NoEditor, which keeps Forward's target valid.
  m_parts->editor.target = editor ? editor : &m_parts->editor.none;
}

LayoutFile& MainWindowLayout::Layout() {
  return m_parts->layoutContext.layout;
}

bool MainWindowLayout::CreateOptType(const QString& file, int type) {
  return tolvar::CreateOptType(m_parts->layoutContext, file, type);
}

LayoutPanelController& MainWindowLayout::Controller() {
  return m_parts->controller;
}

void MainWindowLayout::ConnectControls() {
  LayoutPanelController* c = &m_parts->controller;
  MakeISOPanel& panel = m_window.MakePanel();
  const MainMenus& menus = m_window.Menus();
  // The object receiving the triggered signals here is this object, so the connections end when it
  // is destroyed.
  const auto On = [this](QAction* action, auto slot) {
    connect(action, &QAction::triggered, this, slot);
  };
  for (int i = 0; i < 2; ++i) {
    // The index picks the optimise type, and the main-menu and context-menu entries share the same
    // call.
    const auto optimize = [c, i] { c->OptimizeLayers(i); };
    On(menus.mnuOptEntries.type[i], optimize);
    On(menus.mnuOptContextEntries.type[i], optimize);
  }
  for (QAction* entry : {menus.mnuOptContextVerify[0], menus.mnuVerifySelect[0]})
    On(entry, [c] { c->VerifyLayoutFile(); });
  for (QAction* entry : {menus.mnuOptContextVerify[1], menus.mnuVerifySelect[1]})
    On(entry, [c] { c->VerifyGameFolderContents(); });
  On(menus.mnuToolsGameFolderBuild, [c] { c->BuildLayoutFromFolder(); });
  // Entry 1 of each view-layout pair opens the current layout's file name, with the main window as
  // owner.
  for (QAction* entry : {menus.mnuViewLayout[1], menus.mnuOptContextViewLayout[1]}) {
    On(entry, [this] {
      ProgramContext& context = m_parts->context;
      OpenInEditorOrReport(*context.shell, *context.ui, *context.settings, *context.log,
                           Layout().Filename(), &m_window);
    });
  }
  On(menus.mnuFileOpenLayout, [c] { c->ChooseLayoutFromDialog(); });
  menus.mnuFileOpenLayout->setEnabled(true);

  panel.cmdLayoutFile->setEnabled(true);
  connect(panel.cmdLayoutFile, &QToolButton::clicked, this, [c] { c->ChooseLayoutFromDialog(); });
  connect(panel.cmdLayoutFile, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { ShowQuickPick(at); });
  QMenu* context = m_window.Menus().mnuOptContext;
  panel.cmdOptimizeVerify->setEnabled(true);
  // The menu drops from the button's bottom-left corner; for a 24-pixel-high button, that is local
  // point (0, 24) mapped to the screen.
  connect(panel.cmdOptimizeVerify, &QToolButton::clicked, this, [this, context] {
    const ActionButton* button = m_window.MakePanel().cmdOptimizeVerify;
    context->popup(button->mapToGlobal(QPoint(0, button->height())));
  });
  // The point from rightClicked is handed to popup as is, so it is used as a screen position.
  connect(panel.cmdOptimizeVerify, &ActionButton::rightClicked, this,
          [context](const QPoint& at) { context->popup(at); });
}

// The menu is rebuilt on every call, so it reflects the current settings and game folder. Each
// path is captured by value for its entry, and the entry's data holds the full path.
std::unique_ptr<QMenu> MainWindowLayout::BuildQuickPickMenu() {
  auto menu = std::make_unique<QMenu>(&m_window);
  menu->setObjectName(QStringLiteral("mnuLayoutFilePick"));
  const LayoutQuickPick pick = QuickPickLayouts(*m_parts->context.settings, m_window.Work().Game());
  LayoutPanelController* c = &m_parts->controller;
  for (qsizetype i = 0; i < pick.layouts.size(); ++i) {
    const QString path = pick.layouts[i];
    QAction* action = menu->addAction(FileNamePart(path));
    action->setObjectName(QStringLiteral("mnuLayoutFilePick(%1)").arg(i));
    action->setData(path);
    connect(action, &QAction::triggered, this, [c, path] { c->OpenChosenLayout(path); });
  }
  // An empty list gets one disabled entry with the pick's emptyEntry text. The separator and the
  // dialog entry are always added.
  if (pick.layouts.isEmpty()) {
    QAction* none = menu->addAction(pick.emptyEntry);
    none->setObjectName(QStringLiteral("mnuLayoutFilePick(0)"));
    none->setEnabled(false);
  }
  menu->addSeparator();
  QAction* dialog = menu->addAction(QStringLiteral("Select From Dialog..."));
  dialog->setObjectName(QStringLiteral("mnuLayoutFilePickDialog"));
  connect(dialog, &QAction::triggered, this, [c] { c->ChooseLayoutFromDialog(); });
  return menu;
}

void MainWindowLayout::ShowQuickPick(const QPoint& at) {
  // Ownership is released to Qt: WA_DeleteOnClose deletes the menu once it closes, and m_window is
  // also its parent.
  QMenu* menu = BuildQuickPickMenu().release();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
}

void MainWindowLayout::OpenFromCommandLine(const QString& path) {
  LayoutPanelController& c = m_parts->controller;
  // The viewer hand-over happens only when the layout check passes and the stored option asks for
  // it. It goes through Forward, so without an editor it reaches the NoEditor.
  if (c.CheckMLayoutFile(path, QString(), true) && m_parts->context.settings->OpenToViewer())
    m_parts->editor.HandOver(kEditorViewer, {}, QString());
}

}  // namespace tolvar
