// SPDX-License-Identifier: MIT
#pragma once
// Opening a layout for the Make ISO panel and the layout commands of the
// main window: the logic behind MainWindow.CheckMLayoutFile, the layout choice,
// the layer optimisation, verification and dump commands. The main window
// shows what it is told through LayoutPanelView.
#include <QLocale>
#include <QString>

#include "gui/layout/LayoutContext.h"

namespace tolvar {

class EditorHandOver;
class LayoutFile;
class LogModel;

// What opening a layout logs: "Layout Info..." with its comments, "Layout
// Statistics..." and, for a dual-layer layout, "Layer Optimization Info...".
void LogLayoutFacts(LogModel& log, const LayoutFile& layout, const QLocale& locale);

// What the "Layout File" group and the layout menus show.
struct LayoutPanelState {
  QString path;          // the layout (txtMLayoutFile, shortened, with this as tool tip); "" = none
  QString discTitle;     // lblMDiscTitle
  QString folders;       // lblMFolders
  QString files;         // lblMFiles
  QString size;          // lblMSize, kilobytes + " KB"
  QString sizeToolTip;   // exact bytes + " bytes"
  bool optType = false;  // mnuOptType, mnuOptContextType
  // mnuOptEdit, mnuOptContextEdit, mnuViewLayout, mnuOptContextViewLayout,
  // mnuOptACL, mnuOptContextACL and the custom optimisations.
  bool layoutTools = false;
  bool verify = false;  // mnuOptContextVerify, mnuVerifySelect
};

class LayoutPanelView {
 public:
  virtual ~LayoutPanelView() = default;
  // A state with an empty path is the reset panel: "Select a Layout
  // File...", statistics cleared, the layout button in its disabled look.
  virtual void ShowLayoutPanel(const LayoutPanelState& state) = 0;
};

class LayoutPanelController {
 public:
  LayoutPanelController(const LayoutContext& ctx, LayoutPanelView& view, EditorHandOver& editor,
                        const QLocale& locale = QLocale());

  // Loads file as the current layout, logs its facts and fills the panel.
  // sourceLayout is the layout it was derived from ("" for itself).
  bool CheckMLayoutFile(const QString& file, const QString& sourceLayout, bool clearLog);
  // The panel without a layout (the layout itself is left alone).
  void ResetLayoutPanel();
  // Re-enables the menus after the game folder changed.
  void RefreshLayoutPanel();
  LayoutPanelState State() const;

  // A layout chosen in the Make ISO panel (quick pick or dialog). The log is
  // cleared for a first layout, kept when the same file is chosen again, and
  // otherwise cleared as the ClearLogOnNew setting says.
  bool OpenChosenLayout(const QString& file);
  bool ClearLogForChoice(const QString& file) const;
  // The layout button: the "Open Layout File" dialog, then OpenChosenLayout.
  bool ChooseLayoutFromDialog();

  // mnuOptContextType_Click: index 0 is Type 1, 1 is Type 2.
  void OptimizeLayers(int index);
  // mnuOptContextVerify index 0 and 1.
  bool VerifyLayoutFile();
  bool VerifyGameFolderContents();
  // "Build Layout From Game Folder...".
  void BuildLayoutFromFolder();

 private:
  LayoutContext ctx_;
  LayoutPanelView& view_;
  EditorHandOver& editor_;
  QLocale locale_;
};

}  // namespace tolvar
