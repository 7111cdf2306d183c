/*
 * Presents the main window's layout tools through the MakeISOLayout interface. Layout queries,
 * CheckMLayoutFile, ClearLayout and GameFolderChanged go to the MainWindowLayout. Verification and
 * writing an optimised layout run through a LayoutContext of this object's own, built over the
 * same layout with a MainWindowHost and a NoEditor. AttachLayoutTools creates the tools and a
 * QObject holder parented to the window, which carries this object. It then gives the window hooks
 * for command-line opens, release and this layout view.
 */
#include "gui/mainwindow/LayoutForMakeISO.h"

#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/layout/GameFolderAdapter.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/layout/LayoutVerifier.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MainWindowHost.h"
#include "gui/mainwindow/MainWindowLayout.h"

namespace tolvar {

class LayoutForMakeISO::Parts {
 public:
  // Members are built in declaration order, so host and folder exist before ctx refers to them.
  // The folder adapter is made from the window's current game folder.
  Parts(MainWindowLayout& tools, MainWindow& window, ProgramContext& context)
      : host(window, context),
        folder(window.CurrentGameFolder()),
        ctx{tools.Layout(), folder, *context.settings, host, *context.log} {}

  MainWindowHost host;
  GameFolderAdapter folder;
  LayoutContext ctx;
  NoEditor editor;  // the build never offers removal
};

LayoutForMakeISO::LayoutForMakeISO(MainWindowLayout& tools, MainWindow& window,
                                   ProgramContext& context)
    : m_tools(tools), m_parts(std::make_unique<Parts>(tools, window, context)) {}

LayoutForMakeISO::~LayoutForMakeISO() = default;

bool LayoutForMakeISO::LayoutIsSet() const {
  return m_tools.Layout().LayoutIsSet();
}

QString LayoutForMakeISO::Filename() const {
  // Empty whenever no layout is set, whatever name the layout object holds.
  return LayoutIsSet() ? m_tools.Layout().Filename() : QString();
}

bool LayoutForMakeISO::CanOptimize() const {
  return LayoutIsSet() && m_tools.Layout().CanOptimize();
}

qint32 LayoutForMakeISO::FolderCount() const {
  return m_tools.Layout().FolderCount();
}

qint32 LayoutForMakeISO::FileCount() const {
  return m_tools.Layout().FileCount();
}

qint64 LayoutForMakeISO::DiscSize() const {
  return m_tools.Layout().DiscSize();
}

bool LayoutForMakeISO::FileExistsLayout(const QString& path) const {
  return m_tools.Layout().FileExistsLayout(path);
}

bool LayoutForMakeISO::FolderExistsLayout(const QString& path) const {
  return m_tools.Layout().FolderExistsLayout(path);
}

bool LayoutForMakeISO::CheckMLayoutFile(const QString& file, const QString& sourceLayout,
                                        bool clearLog) {
  return m_tools.Controller().CheckMLayoutFile(file, sourceLayout, clearLog);
}

void LayoutForMakeISO::ClearLayout() {
  m_tools.ClearLayout();
}

void LayoutForMakeISO::GameFolderChanged() {
  m_tools.GameFolderChanged();
}

bool LayoutForMakeISO::VerifyLayout() {
  return tolvar::VerifyLayout(m_parts->ctx, m_parts->editor, false);
}

bool LayoutForMakeISO::VerifyGameFolder() {
  return tolvar::VerifyGameFolder(m_parts->ctx);
}

bool LayoutForMakeISO::CreateOptType(const QString& file, int type) {
  return tolvar::CreateOptType(m_parts->ctx, file, type);
}

namespace {

// Keeps the Make ISO view of the layout as long as the window.
class LayoutForMakeISOHolder : public QObject {
 public:
  LayoutForMakeISOHolder(MainWindowLayout& tools, MainWindow& window, ProgramContext& context)
      : QObject(&window), layout(tools, window, context) {}
  LayoutForMakeISO layout;
};

}  // namespace

// The holder is parented to the window, so the Make ISO view is destroyed with it. The hooks reach
// the tools for command-line opens and release, and reach the view through hooks.layout.
void AttachLayoutTools(MainWindow& window, ProgramContext& context) {
  auto* tools = new MainWindowLayout(window, context);
  auto* holder = new LayoutForMakeISOHolder(*tools, window, context);
  MainWindowHooks hooks;
  hooks.openLayoutFromCommandLine = [tools](const QString& path) {
    tools->OpenFromCommandLine(path);
  };
  // A panel switch clears the layout through `hooks.layout`.
  hooks.releaseObjects = [tools] { tools->Release(); };
  hooks.layout = &holder->layout;
  window.SetHooks(std::move(hooks));
}

}  // namespace tolvar
