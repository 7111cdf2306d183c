#include "gui/mainwindow/MainWindowLayout.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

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
#include "gui/mainwindow/ActionButton.h"
#include "gui/mainwindow/LogWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowHost.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// Menu entries that follow the layout, by their object names.
const char* const kOptTypeEntries[] = {"mnuOptType(0)", "mnuOptType(1)", "mnuOptContextType(0)",
                                       "mnuOptContextType(1)"};
const char* const kLayoutToolEntries[] = {"mnuOptEdit(0)",
                                          "mnuOptEdit(1)",
                                          "mnuOptEdit(2)",
                                          "mnuOptContextEdit(0)",
                                          "mnuOptContextEdit(1)",
                                          "mnuOptContextEdit(2)",
                                          "mnuViewLayout(0)",
                                          "mnuViewLayout(1)",
                                          "mnuOptContextViewLayout(0)",
                                          "mnuOptContextViewLayout(1)",
                                          "mnuOptACL(0)",
                                          "mnuOptContextACL(0)",
                                          "mnuOptCustom",
                                          "mnuOptContextCustom"};
const char* const kVerifyEntries[] = {"mnuOptContextVerify(0)", "mnuOptContextVerify(1)",
                                      "mnuVerifySelect(0)", "mnuVerifySelect(1)"};

QAction* Entry(QObject& root, const char* name) {
  return root.findChild<QAction*>(QString::fromLatin1(name));
}

template <size_t N>
void EnableEntries(QObject& root, const char* const (&names)[N], bool enabled) {
  for (const char* name : names) {
    if (QAction* action = Entry(root, name))
      action->setEnabled(enabled);
  }
}

// The "Layout File" group and the layout menus.
class MakePanelView : public LayoutPanelView {
 public:
  MakePanelView(MainWindow& window, ProgramContext& context) : m_window(window), m_ctx(context) {}

  void ShowLayoutPanel(const LayoutPanelState& s) override {
    MakeISOPanel& p = m_window.MakePanel();
    const bool set = !s.path.isEmpty();
    QLineEdit& box = *p.txtMLayoutFile;
    box.setText(set ? CompactPath(s.path, box.contentsRect().width() * m_ctx.twipsPerPixelX,
                                  m_ctx.twipsPerPixelX, box.font())
                    : QString::fromLatin1(kPromptLayoutFile));
    box.setToolTip(s.path);
    p.lblMDiscTitle->setText(s.discTitle);
    p.lblMFolders->setText(s.folders);
    p.lblMFiles->setText(s.files);
    p.lblMSize->setText(s.size);
    p.lblMSize->setToolTip(s.sizeToolTip);
    p.cmdOptimizeVerify->setVisible(set);
    p.cmdOptimizeVerifyGreyed->setVisible(!set);
    EnableEntries(m_window, kOptTypeEntries, s.optType);
    EnableEntries(m_window, kLayoutToolEntries, s.layoutTools);
    EnableEntries(m_window, kVerifyEntries, s.verify);
  }

 private:
  MainWindow& m_window;
  ProgramContext& m_ctx;
};

}  // namespace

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

  ProgramContext& context;
  MakePanelView view;
  GameFolderAdapter folder;
  LayoutContext layoutContext;
  // The controller reaches the editor through this forwarder, so the editor
  // can arrive later.
  class Forward : public EditorHandOver {
   public:
    void HandOver(int mode, const std::vector<qint32>& fileList, const QString& message) override {
      target->HandOver(mode, fileList, message);
    }
    EditorHandOver* target = &none;
    NoEditor none;
  } editor;
  LayoutPanelController controller;
};

MainWindowLayout::MainWindowLayout(MainWindow& window, ProgramContext& context)
    : QObject(&window), m_window(window), m_parts(std::make_unique<Parts>(window, context)) {
  setObjectName(QStringLiteral("MainWindowLayout"));
  ConnectControls();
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
  const auto On = [this](const char* name, auto slot) {
    if (QAction* action = Entry(m_window, name)) {
      connect(action, &QAction::triggered, this, slot);
      return action;
    }
    return static_cast<QAction*>(nullptr);
  };
  for (int i = 0; i < 2; ++i) {
    const auto optimize = [c, i] { c->OptimizeLayers(i); };
    On(i == 0 ? "mnuOptType(0)" : "mnuOptType(1)", optimize);
    On(i == 0 ? "mnuOptContextType(0)" : "mnuOptContextType(1)", optimize);
  }
  for (const char* name : {"mnuOptContextVerify(0)", "mnuVerifySelect(0)"})
    On(name, [c] { c->VerifyLayoutFile(); });
  for (const char* name : {"mnuOptContextVerify(1)", "mnuVerifySelect(1)"})
    On(name, [c] { c->VerifyGameFolderContents(); });
  On("mnuToolsGameFolderBuild", [c] { c->BuildLayoutFromFolder(); });
  for (const char* name : {"mnuViewLayout(1)", "mnuOptContextViewLayout(1)"}) {
    On(name, [this] {
      OpenInEditor(*m_parts->context.shell, *m_parts->context.settings, Layout().Filename());
    });
  }
  if (QAction* open = On("mnuFileOpenLayout", [c] { c->ChooseLayoutFromDialog(); }))
    open->setEnabled(true);

  panel.cmdLayoutFile->setEnabled(true);
  connect(panel.cmdLayoutFile, &QToolButton::clicked, this, [c] { c->ChooseLayoutFromDialog(); });
  connect(panel.cmdLayoutFile, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { ShowQuickPick(at); });
  QMenu* context = m_window.Menus().mnuOptContext;
  panel.cmdOptimizeVerify->setEnabled(true);
  connect(panel.cmdOptimizeVerify, &QToolButton::clicked, this, [this, context] {
    const ActionButton* button = m_window.MakePanel().cmdOptimizeVerify;
    context->popup(button->mapToGlobal(QPoint(0, button->height())));
  });
  connect(panel.cmdOptimizeVerify, &ActionButton::rightClicked, this,
          [context](const QPoint& at) { context->popup(at); });
}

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
  QMenu* menu = BuildQuickPickMenu().release();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
}

void MainWindowLayout::OpenFromCommandLine(const QString& path) {
  LayoutPanelController& c = m_parts->controller;
  if (c.CheckMLayoutFile(path, QString(), true) && m_parts->context.settings->OpenToViewer())
    m_parts->editor.HandOver(kEditorViewer, {}, QString());
}

}  // namespace tolvar
