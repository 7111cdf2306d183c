#include "gui/layout/LayoutPanelController.h"

#include <QFileInfo>

#include <cmath>

#include "gui/core/FileUtilities.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutDump.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutHost.h"
#include "gui/layout/LayoutVerifier.h"

namespace tolvar {

LayoutPanelController::LayoutPanelController(const LayoutContext& ctx, LayoutPanelView& view,
                                             EditorHandOver& editor, const QLocale& locale)
    : ctx_(ctx), view_(view), editor_(editor), locale_(locale) {}

LayoutPanelState LayoutPanelController::State() const {
  const LayoutFile& lyt = ctx_.layout;
  LayoutPanelState state;
  if (!lyt.LayoutIsSet())
    return state;
  const qint64 lBytes = lyt.DiscSize();
  state.sPath = lyt.Filename();
  state.sDiscTitle = lyt.Tag(QStringLiteral("DISC TITLE"));
  state.sFolders = locale_.toString(lyt.FolderCount());
  state.sFiles = locale_.toString(lyt.FileCount());
  state.sSize =
      locale_.toString(std::llround(static_cast<double>(lBytes) / 1024.0)) + QStringLiteral(" KB");
  state.sSizeToolTip = locale_.toString(lBytes) + QStringLiteral(" bytes");
  state.bOptType = lyt.CanOptimize();
  state.bLayoutTools = true;
  state.bVerify = ctx_.gameFolder.FolderIsSet();
  return state;
}

void LayoutPanelController::ResetLayoutPanel() {
  view_.ShowLayoutPanel(LayoutPanelState());
}

void LayoutPanelController::RefreshLayoutPanel() {
  view_.ShowLayoutPanel(State());
}

bool LayoutPanelController::CheckMLayoutFile(const QString& sFile, const QString& sSourceLayout,
                                             bool bClearLog) {
  LayoutFile& lyt = ctx_.layout;
  if (bClearLog)
    ctx_.log.ClearComments();
  ctx_.log.Comment(QStringLiteral("Opening Layout..."), kIconJob, QString(), kLaunchNone, true,
                   false, true);
  ctx_.log.Comment(LogPathName(sFile), kIconLayoutFile, sFile, kLaunchFile);
  if (!lyt.LoadLayout(sFile)) {
    ResetLayoutPanel();
    return false;
  }
  ctx_.settings.AddLayoutFileMRU(sFile);
  lyt.SetFilenameOriginal(sSourceLayout.isEmpty() ? sFile : sSourceLayout);
  LogLayoutFacts();
  ctx_.settings.SetPreviousLayoutFolder(QFileInfo(sFile).absolutePath());
  RefreshLayoutPanel();
  if (lyt.DualLayer()) {
    ctx_.log.Comment(QStringLiteral("Layer Optimization Info..."), kIconInformation, QString(),
                     kLaunchNone, true, false, true);
    ctx_.log.Comment(QStringLiteral("Layer Optimize First\r\n"
                                    "This disc layout should be LAYER optimized before creating "
                                    "an ISO"),
                     kIconNone, QString(), kLaunchNone, false, true);
  }
  return true;
}

void LayoutPanelController::LogLayoutFacts() {
  const LayoutFile& lyt = ctx_.layout;
  QString sInfo = QStringLiteral("Layout Info...");
  if (!lyt.FileLayout().isEmpty())
    sInfo += QStringLiteral("\r\n") + lyt.FileLayout();
  ctx_.log.Comment(sInfo, kIconInformation, QString(), kLaunchNone, true, true, true);
  const qint64 lBytes = lyt.DiscSize();
  const QString sKilobytes = locale_.toString(std::llround(static_cast<double>(lBytes) / 1024.0));
  ctx_.log.Comment(QStringLiteral("Layout Statistics...\r\nFOLDERS       : ") +
                       QString::number(lyt.FolderCount()) + QStringLiteral("\r\nFILES         : ") +
                       QString::number(lyt.FileCount()) + QStringLiteral("\r\nSIZE          : ") +
                       sKilobytes + QStringLiteral(" KB (") + locale_.toString(lBytes) +
                       QStringLiteral(" bytes)") + QStringLiteral("\r\nLAYERS        : ") +
                       (lyt.DualLayer() ? QStringLiteral("2") : QStringLiteral("1")) +
                       QStringLiteral("\r\nSOURCE DISC   : ") +
                       lyt.Tag(QStringLiteral("SOURCE DISC")),
                   kIconInformation, QString(), kLaunchNone, true, true, true);
}

bool LayoutPanelController::ClearLogForChoice(const QString& sFile) const {
  const LayoutFile& lyt = ctx_.layout;
  if (!lyt.LayoutIsSet())
    return true;
  if (sFile.compare(lyt.Filename(), Qt::CaseInsensitive) == 0)
    return false;
  return ctx_.settings.ClearLogOnNew();
}

bool LayoutPanelController::OpenChosenLayout(const QString& sFile) {
  return CheckMLayoutFile(sFile, QString(), ClearLogForChoice(sFile));
}

bool LayoutPanelController::ChooseLayoutFromDialog() {
  const QString sFile = ctx_.host.OpenFileDialog(
      QStringLiteral("Layout files (*.lyt)|*.lyt|All files (*.*)|*.*"),
      ctx_.settings.PreviousLayoutFolder(), QStringLiteral("Open Layout File"));
  return !sFile.isEmpty() && OpenChosenLayout(sFile);
}

void LayoutPanelController::OptimizeLayers(int nIndex) {
  if (!ctx_.layout.CanOptimize())
    return;
  const QString sSource = ctx_.layout.FilenameOriginal();
  const QString sOutput = ApplyOptType(ctx_, nIndex == 1 ? kOptType2 : kOptType1);
  if (!sOutput.isEmpty())
    CheckMLayoutFile(sOutput, sSource, false);
}

bool LayoutPanelController::VerifyLayoutFile() {
  return VerifyLayout(ctx_, editor_, true);
}

bool LayoutPanelController::VerifyGameFolderContents() {
  return VerifyGameFolder(ctx_);
}

void LayoutPanelController::BuildLayoutFromFolder() {
  const QString sFile = BuildLayoutFromGameFolder(ctx_);
  if (!sFile.isEmpty())
    CheckMLayoutFile(sFile, QString(), false);
}

}  // namespace tolvar
