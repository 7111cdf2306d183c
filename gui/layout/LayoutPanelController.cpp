// SPDX-License-Identifier: MIT
#include "gui/layout/LayoutPanelController.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderView.h"

#include <QFileInfo>

#include <cmath>

#include "gui/core/DisplayText.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutDump.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutVerifier.h"

namespace tolvar {

// The view and the editor hand-over are held by reference, so both must outlive the controller.
// The locale only formats the numbers shown in the panel.
LayoutPanelController::LayoutPanelController(const LayoutContext& ctx, LayoutPanelView& view,
                                             EditorHandOver& editor, const QLocale& locale)
    : ctx_(ctx), view_(view), editor_(editor), locale_(locale) {}

// Without a loaded layout the default state is returned: an empty path, which the view shows as
// the reset panel, and every menu switch off.
LayoutPanelState LayoutPanelController::State() const {
  const LayoutFile& lyt = ctx_.layout;
  LayoutPanelState state;
  if (!lyt.LayoutIsSet())
    return state;
  const qint64 bytes = lyt.DiscSize();
  state.path = lyt.Filename();
  state.discTitle = lyt.Tag(QStringLiteral("DISC TITLE"));
  state.folders = locale_.toString(lyt.FolderCount());
  state.files = locale_.toString(lyt.FileCount());
  // Kilobytes are rounded to the nearest whole number, not truncated. For example, 1536 bytes
  // gives 1.5, llround makes that 2, and the panel shows "2 KB". The tool tip keeps the exact
  // locale-formatted byte count.
  state.size =
      locale_.toString(std::llround(static_cast<double>(bytes) / 1024.0)) + QStringLiteral(" KB");
  state.sizeToolTip = locale_.toString(bytes) + QStringLiteral(" bytes");
  state.optType = lyt.CanOptimize();
  state.layoutTools = true;
  // The early return already ensures a layout is loaded, so verification needs only a game folder
  // on top of it.
  state.verify = ctx_.gameFolder.FolderIsSet();
  return state;
}

// The "Layout Info..." block carries the layout's FileLayout text only when that text is
// non-empty. The statistics use plain QString::number for the counts but the locale for the size,
// with the same rounding as State().
void LogLayoutFacts(LogModel& log, const LayoutFile& lyt, const QLocale& locale) {
  QString info = QStringLiteral("Layout Info...");
  if (!lyt.FileLayout().isEmpty())
    info += QStringLiteral("\r\n") + lyt.FileLayout();
  log.Comment(info, kIconInformation, CommentStyle().Bold().TreeLines().Separator().Columns());
  const qint64 bytes = lyt.DiscSize();
  const QString kilobytes = locale.toString(std::llround(static_cast<double>(bytes) / 1024.0));
  log.Comment(QStringLiteral("Layout Statistics...\r\nFOLDERS       : ") +
                  QString::number(lyt.FolderCount()) + QStringLiteral("\r\nFILES         : ") +
                  QString::number(lyt.FileCount()) + QStringLiteral("\r\nSIZE          : ") +
                  kilobytes + QStringLiteral(" KB (") + locale.toString(bytes) +
                  QStringLiteral(" bytes)") + QStringLiteral("\r\nLAYERS        : ") +
                  (lyt.DualLayer() ? QStringLiteral("2") : QStringLiteral("1")) +
                  QStringLiteral("\r\nSOURCE DISC   : ") + lyt.Tag(QStringLiteral("SOURCE DISC")),
              kIconInformation, CommentStyle().Bold().TreeLines().Separator().Columns());
  // Only dual-layer layouts get the advice to layer-optimise before making an ISO.
  if (lyt.DualLayer()) {
    log.Comment(QStringLiteral("Layer Optimization Info..."), kIconInformation,
                CommentStyle().Bold().Separator());
    log.Comment(QStringLiteral("Layer Optimize First\r\n"
                               "This disc layout should be LAYER optimized before creating "
                               "an ISO"),
                kIconNone, CommentStyle().TreeLines());
  }
}

void LayoutPanelController::ResetLayoutPanel() {
  // Only the view is reset; the layout held in the context stays loaded.
  view_.ShowLayoutPanel(LayoutPanelState());
}

void LayoutPanelController::RefreshLayoutPanel() {
  view_.ShowLayoutPanel(State());
}

bool LayoutPanelController::CheckMLayoutFile(const QString& file, const QString& sourceLayout,
                                             bool clearLog) {
  LayoutFile& lyt = ctx_.layout;
  if (clearLog)
    ctx_.log.ClearComments();
  // These lines are logged before the load is tried, so they come before anything logged about the
  // attempt.
  ctx_.log.Comment(QStringLiteral("Opening Layout..."), kIconJob,
                   CommentStyle().Bold().Separator());
  ctx_.log.Comment(LogPathName(file), kIconLayoutFile,
                   CommentStyle().Tip(file).Launch(kLaunchFile));
  // After a failed load, neither the MRU list nor the previous layout folder is touched, so both
  // record only layouts that loaded.
  if (!lyt.LoadLayout(file)) {
    ResetLayoutPanel();
    return false;
  }
  ctx_.settings.AddLayoutFileMRU(file);
  // A derived layout, such as an optimiser's output, records the layout it came from. A layout
  // opened on its own records its own path.
  lyt.SetFilenameOriginal(sourceLayout.isEmpty() ? file : sourceLayout);
  ctx_.settings.SetPreviousLayoutFolder(QFileInfo(file).absolutePath());
  RefreshLayoutPanel();
  LogLayoutFacts(ctx_.log, lyt, locale_);
  return true;
}

// The log is cleared for a first layout, kept when the same file is chosen again (names compared
// ignoring case, so "C:\A.lyt" and "c:\a.LYT" count as the same), and otherwise cleared as the
// ClearLogOnNew setting says.
bool LayoutPanelController::ClearLogForChoice(const QString& file) const {
  const LayoutFile& lyt = ctx_.layout;
  if (!lyt.LayoutIsSet())
    return true;
  if (file.compare(lyt.Filename(), Qt::CaseInsensitive) == 0)
    return false;
  return ctx_.settings.ClearLogOnNew();
}

bool LayoutPanelController::OpenChosenLayout(const QString& file) {
  return CheckMLayoutFile(file, QString(), ClearLogForChoice(file));
}

bool LayoutPanelController::ChooseLayoutFromDialog() {
  const QString file =
      OpenFileDialog(ctx_.ui, QStringLiteral("Layout files (*.lyt)|*.lyt|All files (*.*)|*.*"),
                     QString(), QString(), ctx_.settings.PreviousLayoutFolder(),
                     QStringLiteral("Open Layout File"), kDialogDefault, nullptr);
  // A cancelled dialog returns "", and the && then skips the load and returns false.
  return !file.isEmpty() && OpenChosenLayout(file);
}

// Index 1 selects Type 2; any other index selects Type 1.
void LayoutPanelController::OptimizeLayers(int index) {
  if (!ctx_.layout.CanOptimize())
    return;
  // The original name is read before the output is opened, because CheckMLayoutFile overwrites it
  // through SetFilenameOriginal.
  const QString source = ctx_.layout.FilenameOriginal();
  const QString output = ApplyOptType(ctx_, index == 1 ? kOptType2 : kOptType1);
  // An empty output means nothing was produced. Passing clearLog as false keeps the optimisation's
  // own log lines above the new layout's facts.
  if (!output.isEmpty())
    CheckMLayoutFile(output, source, false);
}

bool LayoutPanelController::VerifyLayoutFile() {
  // Passing true lets VerifyLayout offer to hand missing entries to the editor for removal.
  return VerifyLayout(ctx_, editor_, true);
}

bool LayoutPanelController::VerifyGameFolderContents() {
  return VerifyGameFolder(ctx_);
}

void LayoutPanelController::BuildLayoutFromFolder() {
  const QString file = BuildLayoutFromGameFolder(ctx_);
  // A built layout is opened as itself, with an empty source, and the log is kept.
  if (!file.isEmpty())
    CheckMLayoutFile(file, QString(), false);
}

}  // namespace tolvar
