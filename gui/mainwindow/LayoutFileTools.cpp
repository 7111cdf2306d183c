// SPDX-License-Identifier: MIT
#include "gui/mainwindow/LayoutFileTools.h"

#include <QDir>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <iterator>
#include <vector>

#include "gui/core/DisplayText.h"
#include "gui/core/ExternalEditor.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/FileSystem.h"
#include "gui/core/GameFolder.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/ProgressHost.h"
#include "gui/core/QuickPickLists.h"
#include "gui/core/Settings.h"
#include "gui/editor/EditorLauncher.h"
#include "gui/layout/AclFile.h"
#include "gui/layout/CustomScript.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderAdapter.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutContext.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/mainwindow/MainPanels.h"
#include "gui/multigame/MultiGameBuilder.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// Menu entries that follow the layout.
std::vector<QAction*> OptTypeEntries(const MainMenus& m) {
  // The two layer-optimisation types, taken from both the Optimize menu and the layout context
  // menu. ShowLayoutPanel enables them together from the state's optType flag.
  return {m.mnuOptEntries.type[0], m.mnuOptEntries.type[1], m.mnuOptContextEntries.type[0],
          m.mnuOptContextEntries.type[1]};
}

// Gathers the entries that need a loaded layout. For each optimisation menu these are its editor
// commands, its ACL entries and its script entries; the viewer and text-editor entries of the View
// menu and the context menu are added as well.
std::vector<QAction*> LayoutToolEntries(const MainMenus& m) {
  std::vector<QAction*> entries;
  for (const OptimizeEntries* e : {&m.mnuOptEntries, &m.mnuOptContextEntries}) {
    entries.insert(entries.end(), std::begin(e->edit), std::end(e->edit));
    entries.insert(entries.end(), std::begin(e->acl), std::end(e->acl));
    // "No Custom Scripts Found" stays disabled.
    for (QAction* script : e->custom->actions()) {
      // A script entry is recognised by its data. ConnectOptimisers stores each script's path
      // there, and the placeholder never gets any.
      if (!script->data().toString().isEmpty())
        entries.push_back(script);
    }
  }
  for (int i = 0; i < 2; ++i) {
    entries.push_back(m.mnuViewLayout[i]);
    entries.push_back(m.mnuOptContextViewLayout[i]);
  }
  return entries;
}

// Index 0 of each pair verifies the layout file and index 1 the game folder, as ConnectControls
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
  // Holds references only. Parts passes its own Window copy's panel and menus, which outlive it.
  MakePanelView(MakeISOPanel& panel, const MainMenus& menus, ProgramContext& context)
      : m_panel(panel), m_menus(menus), m_ctx(context) {}

  // Writes one LayoutPanelState onto the group and the menus in a single pass. An empty path
  // stands for no layout.
  void ShowLayoutPanel(const LayoutPanelState& s) override {
    MakeISOPanel& p = m_panel;
    const bool set = !s.path.isEmpty();
    QLineEdit& box = *p.txtMLayoutFile;
    // A set path is compacted to the box's inner width, with pixels converted to twips by the
    // context's factor. With no layout the box shows the prompt. The tooltip always carries the
    // full path, which is empty when unset.
    box.setText(set ? CompactPath(s.path, box.contentsRect().width() * m_ctx.twipsPerPixelX,
                                  m_ctx.twipsPerPixelX, box.font())
                    : QString::fromLatin1(kPromptLayoutFile));
    box.setToolTip(s.path);
    p.lblMDiscTitle->SetValue(s.discTitle);
    p.lblMFolders->SetValue(s.folders);
    p.lblMFiles->SetValue(s.files);
    p.lblMSize->SetValue(s.size);
    p.lblMSize->setToolTip(s.sizeToolTip);
    // Two buttons swap visibility rather than one being disabled. The live one pops up the context
    // menu; the greyed one stands in while no layout is set.
    p.cmdOptimizeVerify->setVisible(set);
    p.cmdOptimizeVerifyGreyed->setVisible(!set);
    // Menu enabling follows the state's own flags, not `set`, so the controller decides each group
    // separately.
    EnableEntries(OptTypeEntries(m_menus), s.optType);
    EnableEntries(LayoutToolEntries(m_menus), s.layoutTools);
    EnableEntries(VerifyEntries(m_menus), s.verify);
  }

 private:
  MakeISOPanel& m_panel;
  const MainMenus& m_menus;
  ProgramContext& m_ctx;
};

}  // namespace

// The previous-layout folder is checked first. If it is not a directory, no lookup is made at all,
// even when a game folder is set.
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

class LayoutFileTools::Parts {
 public:
  // Members are built in declaration order, and that order matters. The view needs this->window
  // (the moved copy, not the moved-from argument). layoutContext needs folder. The controller
  // needs layoutContext, view and editor. reloadTimer must exist before launcher, because
  // EditorCallbacksFor reads it. The timer is a child of the owner widget.
  Parts(ProgramContext& context, Workspace& work, ProgressHost& progress, Window window)
      : context(context),
        work(work),
        window(std::move(window)),
        view(this->window.panel, this->window.menus, context),
        folder(work.Game()),
        layoutContext{work.Layout(), folder,   *context.settings,
                      *context.ui,   progress, *context.log},
        controller(layoutContext, view, editor),
        reloadTimer(new QTimer(&this->window.owner)),
        launcher(context, layoutContext, &this->window.owner, EditorCallbacksFor(progress)) {
    // From here on, handovers reach the editor window's launcher until SetEditor names another
    // target; before this line they reach the NoEditor member.
    editor.target = &launcher;
  }

  ProgramContext& context;
  Workspace& work;
  Window window;
  MakePanelView view;
  GameFolderAdapter folder;
  LayoutContext layoutContext;
  // The controller reaches the editor through this forwarder, so the editor
  // can arrive later.
  class Forward : public EditorHandOver {
   public:
    // Forwards to whichever target is current at call time. The controller keeps a reference to
    // this object, so SetEditor can retarget it without rebuilding the controller.
    void HandOver(int mode, const std::vector<qint32>& fileList, const QString& message) override {
      target->HandOver(mode, fileList, message);
    }
    // Starts at the NoEditor member, so a handover made before the Parts constructor body runs
    // still has a target.
    EditorHandOver* target = &none;
    NoEditor none;
  } editor;
  LayoutPanelController controller;
  // Reopens a layout the editor wrote once the editor has gone; its "tag"
  // property is the file, its "source" the layout it derives from ("":
  // the current layout's).
  QTimer* reloadTimer;
  EditorLauncher launcher;
  // QPointer becomes null when the builder is deleted, so OpenMultiGameBuilder then builds a new
  // one.
  QPointer<MultiGameBuilder> multiGame;

 private:
  // Called while the members above are being built: it uses only those
  // built before the launcher.
  EditorCallbacks EditorCallbacksFor(ProgressHost& progress) {
    EditorCallbacks callbacks;
    // Captures the timer pointer, which is already built, and only starts it. With a zero
    // interval, the reload runs on the next event-loop pass after the editor's call has returned.
    // The "source" property is left untouched, so the current layout's name is used.
    callbacks.reload = [reload = reloadTimer](const QString& file) {
      reload->setProperty("tag", file);
      reload->start();
    };
    // Returns the game folder only when one is set and is a local path, and an empty string
    // otherwise. A cancelled dialog still returns the existing folder if it qualifies.
    callbacks.selectGameFolder = [this] {
      if (work.SelectGameFolder(*context.ui, &window.owner, QStringLiteral("Select a Game Folder:"),
                                context.settings->PreviousGameFolder())) {
        // The Make ISO panel's folder check runs only when SelectGameFolder returns true.
        window.checkGameFolder();
      }
      const GameFolder& game = work.Game();
      return game.FolderIsSet() && game.FolderIsLocalPath() ? game.Folder() : QString();
    };
    callbacks.showLog = [&progress] { progress.ShowLog(); };
    return callbacks;
  }
};

LayoutFileTools::LayoutFileTools(ProgramContext& context, Workspace& work, ProgressHost& progress,
                                 Window window)
    : m_parts(std::make_unique<Parts>(context, work, progress, std::move(window))) {
  setObjectName(QStringLiteral("MainWindowLayout"));
  QTimer* reload = m_parts->reloadTimer;
  reload->setObjectName(QStringLiteral("tmrReloadLayout"));
  // Single shot with zero interval: start() defers the load to the event loop. A second start()
  // before it fires restarts the timer instead of queuing, so only the latest "tag" is loaded.
  reload->setSingleShot(true);
  reload->setInterval(0);
  connect(reload, &QTimer::timeout, this, [this, reload] {
    reload->stop();
    // A copy: loading clears the layout's names first.
    QString source = reload->property("source").toString();
    // An empty source means the layout loaded now. After an editor write, the reopened file is
    // tied to the current layout's original name; ProcessMultiGameLayout sets the source itself
    // instead.
    if (source.isEmpty())
      source = Layout().FilenameOriginal();
    // Cleared before loading, so the next editor reload falls back to the then-current layout
    // again.
    reload->setProperty("source", QString());
    // false keeps the log, unlike a command-line open, which passes true.
    m_parts->controller.CheckMLayoutFile(reload->property("tag").toString(), source, false);
  });
  ConnectControls();
  // Drawn after the controls are connected, so the empty group and its disabled menu entries are
  // in place from the start.
  m_parts->controller.ResetLayoutPanel();
  // A cleared layout empties its group; a loaded one is shown by the
  // controller that loaded it.
  connect(&work, &Workspace::layoutChanged, this, [this] {
    if (!Layout().LayoutIsSet())
      m_parts->controller.ResetLayoutPanel();
  });
  // Any game folder change redraws the whole group through the controller, whether or not a layout
  // is loaded.
  connect(&work, &Workspace::gameFolderChanged, this,
          [this] { m_parts->controller.RefreshLayoutPanel(); });
}

LayoutFileTools::~LayoutFileTools() = default;

void LayoutFileTools::SetEditor(EditorHandOver* editor) {
  // nullptr restores the launcher rather than NoEditor, so editor commands still reach the editor
  // window.
  m_parts->editor.target = editor ? editor : &m_parts->launcher;
}

LayoutEditor* LayoutFileTools::Editor() const {
  return m_parts->launcher.Current();
}

LayoutFile& LayoutFileTools::Layout() {
  return m_parts->layoutContext.layout;
}

// Works on this object's layout context, which reports to the ProgressHost given at construction.
bool LayoutFileTools::CreateOptType(const QString& file, int type) {
  return tolvar::CreateOptType(m_parts->layoutContext, file, type);
}

LayoutPanelController& LayoutFileTools::Controller() {
  return m_parts->controller;
}

const LayoutContext& LayoutFileTools::Context() const {
  return m_parts->layoutContext;
}

// Connects each control once. The lambdas capture the controller pointer or `this`, both owned by
// this object, and every connection uses `this` as context, so the connections end when this
// object is destroyed.
void LayoutFileTools::ConnectControls() {
  LayoutPanelController* c = &m_parts->controller;
  MakeISOPanel& panel = m_parts->window.panel;
  const MainMenus& menus = m_parts->window.menus;
  const auto On = [this](QAction* action, auto slot) {
    connect(action, &QAction::triggered, this, slot);
  };
  for (int i = 0; i < 2; ++i) {
    // i is the optimisation type index: entry 0 is Type 1 and entry 1 is Type 2 (see the captions
    // in AddOptimizeEntries). The same lambda serves both menus.
    const auto optimize = [c, i] { c->OptimizeLayers(i); };
    On(menus.mnuOptEntries.type[i], optimize);
    On(menus.mnuOptContextEntries.type[i], optimize);
  }
  for (QAction* entry : {menus.mnuOptContextVerify[0], menus.mnuVerifySelect[0]})
    On(entry, [c] { c->VerifyLayoutFile(); });
  for (QAction* entry : {menus.mnuOptContextVerify[1], menus.mnuVerifySelect[1]})
    On(entry, [c] { c->VerifyGameFolderContents(); });
  On(menus.mnuToolsGameFolderBuild, [c] { c->BuildLayoutFromFolder(); });
  // The text-editor entries open the layout file itself in the external editor, passing the owner
  // widget along with the current filename.
  for (QAction* entry : {menus.mnuViewLayout[1], menus.mnuOptContextViewLayout[1]}) {
    On(entry, [this] {
      ProgramContext& context = m_parts->context;
      OpenInEditorOrReport(*context.shell, *context.ui, *context.settings, *context.log,
                           Layout().Filename(), &m_parts->window.owner);
    });
  }
  for (const OptimizeEntries* e : {&menus.mnuOptEntries, &menus.mnuOptContextEntries}) {
    for (int i = 0; i < 3; ++i) {
      // Editor modes are 1-based: edit[0] gives mode 1 (Layout Editor), edit[1] mode 2 and edit[2]
      // mode 3. The handover, with an empty file list and message, happens only when
      // BeginEditorCommand returns true.
      On(e->edit[i], [this, mode = i + 1] {
        if (BeginEditorCommand(m_parts->layoutContext, mode))
          m_parts->editor.HandOver(mode, {}, QString());
      });
    }
  }
  // Viewer entries go through the same forwarder, so SetEditor redirects them too.
  for (QAction* entry : {menus.mnuViewLayout[0], menus.mnuOptContextViewLayout[0]})
    On(entry, [this] { m_parts->editor.HandOver(kEditorViewer, {}, QString()); });
  ConnectOptimisers();
  On(menus.mnuFileOpenLayout, [c] { c->ChooseLayoutFromDialog(); });
  // MainMenus builds this entry disabled, so it becomes usable only once its slot exists.
  menus.mnuFileOpenLayout->setEnabled(true);

  panel.cmdLayoutFile->setEnabled(true);
  connect(panel.cmdLayoutFile, &QToolButton::clicked, this, [c] { c->ChooseLayoutFromDialog(); });
  connect(panel.cmdLayoutFile, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { ShowQuickPick(at); });
  QMenu* context = menus.mnuOptContext;
  panel.cmdOptimizeVerify->setEnabled(true);
  // A plain click pops the context menu just under the button, at its bottom-left corner mapped to
  // screen coordinates.
  connect(panel.cmdOptimizeVerify, &QToolButton::clicked, this, [this, context] {
    const ActionButton* button = m_parts->window.panel.cmdOptimizeVerify;
    context->popup(button->mapToGlobal(QPoint(0, button->height())));
  });
  connect(panel.cmdOptimizeVerify, &ActionButton::rightClicked, this,
          [context](const QPoint& at) { context->popup(at); });
}

void LayoutFileTools::ConnectOptimisers() {
  const MainMenus& menus = m_parts->window.menus;
  ProgramContext& context = m_parts->context;
  const LayoutContext& ctx = m_parts->layoutContext;
  // The shipped scripts, then the user's own (one folder when run from the
  // build folder).
  auto scripts =
      FindCustomScripts(context.dataFolder, FileNamePart(context.programPath), *context.log);
  // The comparison is between QDir objects, so the user folder is scanned only when it differs
  // from the data folder; otherwise the same scripts would be listed twice.
  if (QDir(context.userFolder) != QDir(context.dataFolder)) {
    for (ScriptMenuEntry& own :
         FindCustomScripts(context.userFolder, FileNamePart(context.programPath), *context.log))
      scripts.push_back(std::move(own));
  }
  for (const OptimizeEntries* e : {&menus.mnuOptEntries, &menus.mnuOptContextEntries}) {
    for (size_t i = 0; i < scripts.size(); ++i) {
      // Script 0 reuses the placeholder built with the menu. Each later script gets a new action
      // named after the placeholder with "(0)" replaced by its index; for example,
      // mnuOptCustomList(0) becomes mnuOptCustomList(2) for the third script. With no scripts, the
      // placeholder keeps its text and stays disabled.
      QAction* entry = i == 0 ? e->custom->actions().constFirst() : e->custom->addAction(QString());
      if (i > 0)
        entry->setObjectName(e->custom->actions().constFirst()->objectName().replace(
            QStringLiteral("(0)"), QStringLiteral("(%1)").arg(i)));
      entry->setText(scripts[i].caption);
      entry->setData(scripts[i].path);
      // Reflects only whether a layout is loaded now. Later changes come through ShowLayoutPanel,
      // which counts these entries because their data is now set.
      entry->setEnabled(Layout().LayoutIsSet());
      // Each entry captures its own path. Layer optimisation runs first, and the script runs only
      // if that returns true.
      connect(entry, &QAction::triggered, this, [this, path = scripts[i].path] {
        if (LayerOptimiseFirst(m_parts->layoutContext))
          RunCustomScript(m_parts->layoutContext, m_parts->editor, path);
      });
    }
    // SubMenu built the submenu disabled. From here on, its entries carry their own enabling.
    e->custom->setEnabled(true);
    connect(e->acl[0], &QAction::triggered, this, [this] {
      if (LayerOptimiseFirst(m_parts->layoutContext))
        OpenAclFromDialog(m_parts->layoutContext, m_parts->editor, &m_parts->window.owner);
    });
    // The file is read from the entry's data at trigger time, because aboutToShow refreshes it.
    connect(e->acl[1], &QAction::triggered, this, [this, entry = e->acl[1]] {
      if (LayerOptimiseFirst(m_parts->layoutContext))
        RunAcl(m_parts->layoutContext, m_parts->editor, entry->data().toString());
    });
  }
  // The game's own ACL file, looked for each time a menu holding it opens.
  for (QMenu* menu : {menus.mnuOpt, menus.mnuOptContext}) {
    // The references point to the window's menus and to the Parts-owned context, both of which
    // outlive this connection, which is bound to `this`.
    connect(menu, &QMenu::aboutToShow, this, [&menus, &ctx] {
      const QString file = DefaultAclFile(ctx);
      for (QAction* entry : {menus.mnuOptEntries.acl[1], menus.mnuOptContextEntries.acl[1]}) {
        // The entry is hidden when no default ACL file is found. Its caption and data are
        // refreshed either way, and it is enabled only while a layout is loaded.
        entry->setVisible(!file.isEmpty());
        entry->setText(QStringLiteral("Open ") + AclTitleId(ctx) + QStringLiteral(".acl"));
        entry->setData(file);
        entry->setEnabled(ctx.layout.LayoutIsSet());
      }
    });
  }
  menus.mnuToolsMultiGameLayoutMaker->setEnabled(true);
  connect(menus.mnuToolsMultiGameLayoutMaker, &QAction::triggered, this,
          [this] { OpenMultiGameBuilder(); });
}

MultiGameBuilder* LayoutFileTools::OpenMultiGameBuilder() {
  // An open builder is returned as it is, and no second one is made.
  if (m_parts->multiGame)
    return m_parts->multiGame;
  // The Make ISO panel comes to the front before the builder is made; the owner is then disabled
  // and the builder explicitly enabled and shown.
  m_parts->window.showMakePanel();
  QWidget& owner = m_parts->window.owner;
  auto* builder = new MultiGameBuilder(
      m_parts->context, m_parts->layoutContext.progress, &owner,
      [this](const QString& folder, const QString& layout) {
        ProcessMultiGameLayout(folder, layout);
      },
      nullptr);
  builder->Session().LogIntroduction();
  m_parts->multiGame = builder;
  owner.setEnabled(false);
  builder->setEnabled(true);
  builder->show();
  return builder;
}

MultiGameBuilder* LayoutFileTools::MultiGame() const {
  return m_parts->multiGame;
}

void LayoutFileTools::ProcessMultiGameLayout(const QString& gameFolder, const QString& layout) {
  // The folder check runs only when SetGameFolder returns true. The layout load is deferred to the
  // timer either way.
  if (m_parts->work.SetGameFolder(gameFolder))
    m_parts->window.checkGameFolder();
  QTimer* reload = m_parts->reloadTimer;
  reload->setProperty("tag", layout);
  // A new layout of its own, tied to no earlier one.
  reload->setProperty("source", layout);
  reload->start();
}

void LayoutFileTools::StopReload() {
  // Drops a reload that is waiting in the single-shot timer.
  m_parts->reloadTimer->stop();
}

std::unique_ptr<QMenu> LayoutFileTools::BuildQuickPickMenu() {
  // The menu is parented to the owner, and the caller takes it. Layout entries are numbered from 0
  // and carry their full path as data. With no layouts, the explanation entry takes number 0,
  // disabled. The separator and the dialog entry always follow.
  auto menu = std::make_unique<QMenu>(&m_parts->window.owner);
  menu->setObjectName(QStringLiteral("mnuLayoutFilePick"));
  const LayoutQuickPick pick = QuickPickLayouts(*m_parts->context.settings, m_parts->work.Game());
  LayoutPanelController* c = &m_parts->controller;
  for (qsizetype i = 0; i < pick.layouts.size(); ++i) {
    // Copied, so each lambda holds its own path.
    const QString path = pick.layouts[i];
    QAction* action = menu->addAction(FileNamePart(path));
    action->setObjectName(QStringLiteral("mnuLayoutFilePick(%1)").arg(i));
    action->setData(path);
    connect(action, &QAction::triggered, this, [c, path] { c->OpenChosenLayout(path); });
  }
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

void LayoutFileTools::ShowQuickPick(const QPoint& at) {
  // Ownership leaves the unique_ptr. WA_DeleteOnClose deletes the menu once it closes, so repeated
  // right-clicks do not leave menus under the owner.
  QMenu* menu = BuildQuickPickMenu().release();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
}

void LayoutFileTools::OpenFromCommandLine(const QString& path) {
  LayoutPanelController& c = m_parts->controller;
  // true clears the log first. The viewer opens only when the load succeeds and the OpenToViewer
  // setting is on.
  if (c.CheckMLayoutFile(path, QString(), true) && m_parts->context.settings->OpenToViewer())
    m_parts->editor.HandOver(kEditorViewer, {}, QString());
}

}  // namespace tolvar
