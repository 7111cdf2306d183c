/*
 * Connects the layout tools to the main window and gives the Make ISO side a narrow view of the
 * loaded layout. LayoutForMakeISO passes queries such as counts, sizes and path checks to
 * MainWindowLayout's layout and controller. It runs verification and optimisation through a
 * LayoutContext built from the window's game folder, the settings, the log and a JobHost, which
 * sends messages, dialogs and progress to the main window. AttachLayoutTools creates the tools and
 * a holder owned by the window, then hands both to the window through MainWindowHooks.
 */
#include "LayoutForMakeISO.h"

#include "ProgramContext.h"
#include "UserInterface.h"
#include "clsSettings.h"
#include "frmLog.h"
#include "frmMain.h"
#include "gui/layout/GameFolderAdapter.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/layout/LayoutVerifier.h"
#include "gui/layout/MainWindowLayout.h"
#include "gui/layout/clsLayoutFile.h"
#include "modCommonDialog.h"
#include "modMain.h"

namespace tolvar {
namespace {

// The build's checks and the wizard's optimisation ask nothing; they show
// progress and, on a failure, the log.
class JobHost : public LayoutHost {
 public:
  JobHost(frmMain& window, ProgramContext& context) : m_main(window), m_context(context) {}

  void ShowErrorMessage(int n) override {
    tolvar::ShowErrorMessage(*m_context.ui, *m_context.settings, n, &m_main);
  }
  bool ConfirmYes(int n, const QString& sText) override {
    const MsgResult answer = ConfirmMessage(*m_context.ui, *m_context.settings, n, sText, &m_main);
    return answer == MsgResult::kYes;
  }
  QString SaveFileDialog(const QString& sFilter, const QString& sName, const QString& sExtension,
                         const QString& sFolder, const QString& sTitle) override {
    return tolvar::SaveFileDialog(*m_context.ui, *m_context.settings, sFilter, sName, sExtension,
                                  sFolder, sTitle, kDialogDefault, &m_main);
  }
  QString OpenFileDialog(const QString& sFilter, const QString& sFolder,
                         const QString& sTitle) override {
    return tolvar::OpenFileDialog(*m_context.ui, sFilter, {}, {}, sFolder, sTitle, kDialogDefault,
                                  &m_main);
  }
  void ShowLog() override { m_main.Log().ShowOrRaise(); }
  // Only a non-zero status records whether the window was enabled before progress began; a zero
  // status passes straight to the window and leaves the record alone.
  void ProgressBar(qint32 lStatus) override {
    if (lStatus != 0)
      m_bWasEnabled = m_main.isEnabled();
    m_main.ProgressBar(lStatus);
  }
  // A window the wizard disabled stays so after a check.
  void ProgressBarClear(bool bEnableMe) override {
    // m_bWasEnabled starts true, so a clear with no earlier non-zero progress follows bEnableMe
    // alone.
    m_main.ProgressBarClear(bEnableMe && m_bWasEnabled);
  }

 private:
  frmMain& m_main;
  ProgramContext& m_context;
  bool m_bWasEnabled = true;
};

// The build never offers removal, so nothing reaches an editor from here.
class NoHandOver : public EditorHandOver {
 public:
  // Every argument is ignored.
  void HandOver(int, const std::vector<qint32>&, const QString&) override {}
};

}  // namespace

class LayoutForMakeISO::Parts {
 public:
  // host and folder are declared before ctx, so both are built before ctx takes references to
  // them; reordering the members would hand ctx unbuilt objects.
  Parts(MainWindowLayout& tools, frmMain& window, ProgramContext& context)
      : host(window, context),
        folder(window.GameFolder()),
        ctx{tools.Layout(), folder, *context.settings, host, *context.log} {}

  JobHost host;
  GameFolderAdapter folder;
  LayoutContext ctx;
  NoHandOver editor;
};

// Parts lives behind a unique_ptr; the destructor is defaulted further down, where Parts is a
// complete type, so the pointer can delete it.
LayoutForMakeISO::LayoutForMakeISO(MainWindowLayout& tools, frmMain& window,
                                   ProgramContext& context)
    : m_tools(tools), m_parts(std::make_unique<Parts>(tools, window, context)) {}

LayoutForMakeISO::~LayoutForMakeISO() = default;

bool LayoutForMakeISO::LayoutIsSet() const {
  return m_tools.Layout().LayoutIsSet();
}

QString LayoutForMakeISO::Filename() const {
  // With no layout set, the result is "" rather than whatever name the layout object still holds.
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

bool LayoutForMakeISO::FileExistsLayout(const QString& sPath) const {
  return m_tools.Layout().FileExistsLayout(sPath);
}

bool LayoutForMakeISO::FolderExistsLayout(const QString& sPath) const {
  return m_tools.Layout().FolderExistsLayout(sPath);
}

bool LayoutForMakeISO::CheckMLayoutFile(const QString& sFile, const QString& sSourceLayout,
                                        bool bClearLog) {
  return m_tools.Controller().CheckMLayoutFile(sFile, sSourceLayout, bClearLog);
}

void LayoutForMakeISO::ClearLayout() {
  m_tools.ClearLayout();
}

void LayoutForMakeISO::GameFolderChanged() {
  m_tools.GameFolderChanged();
}

bool LayoutForMakeISO::VerifyLayout() {
  // Uses the NoHandOver editor, so nothing from this check reaches an editor.
  return tolvar::VerifyLayout(m_parts->ctx, m_parts->editor, false);
}

bool LayoutForMakeISO::VerifyGameFolder() {
  return tolvar::VerifyGameFolder(m_parts->ctx);
}

bool LayoutForMakeISO::CreateOptType(const QString& sFile, int nType) {
  return tolvar::CreateOptType(m_parts->ctx, sFile, nType);
}

namespace {

// Keeps the Make ISO view of the layout as long as the window.
class LayoutForMakeISOHolder : public QObject {
 public:
  // Parenting to the window makes Qt delete the holder, and the LayoutForMakeISO in it, together
  // with the window.
  LayoutForMakeISOHolder(MainWindowLayout& tools, frmMain& window, ProgramContext& context)
      : QObject(&window), layout(tools, window, context) {}
  LayoutForMakeISO layout;
};

}  // namespace

// The hooks keep only raw pointers: the lambdas capture tools, and hooks.layout points into the
// holder. They depend on both objects outliving the window's use of the hooks.
void AttachLayoutTools(frmMain& window, ProgramContext& context) {
  auto* tools = new MainWindowLayout(window, context);
  auto* holder = new LayoutForMakeISOHolder(*tools, window, context);
  MainWindowHooks hooks;
  hooks.openLayoutFromCommandLine = [tools](const QString& sPath) {
    tools->OpenFromCommandLine(sPath);
  };
  // A panel switch clears the layout through `hooks.layout`.
  hooks.releaseObjects = [tools] { tools->Release(); };
  hooks.layout = &holder->layout;
  window.SetHooks(std::move(hooks));
}

}  // namespace tolvar
