// SPDX-License-Identifier: MIT
#pragma once
// The main window's side of the layout editor: the layer-optimise-first
// pre-check, the layout editor menu commands, and the hand-over that opens
// an editor window in one of its modes with the main window disabled.
#include <QString>

#include <vector>

#include "gui/editor/LayoutEditor.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/LayoutContext.h"
#include "gui/widgets/OpenWindow.h"

class QWidget;

namespace tolvar {

struct ProgramContext;

// When the layout can still be layer-optimised, logs the recommendation and
// asks question 1; false when the user answered No.
bool LayerOptimiseFirst(const LayoutContext& ctx);

// "Layout Editor", "...Move First", "...Remove" before their hand-over (with
// an empty list): the pre-check and the log lines. False when the user
// stopped at the pre-check.
bool BeginEditorCommand(const LayoutContext& ctx, int mode);

class EditorLauncher : public EditorHandOver {
 public:
  // `owner` is the main window, disabled while an editor is open.
  EditorLauncher(ProgramContext& program, const LayoutContext& ctx, QWidget* owner,
                 EditorCallbacks callbacks);
  // An editor still open goes with the main window's layout tools.
  ~EditorLauncher() override;
  EditorLauncher(const EditorLauncher&) = delete;
  EditorLauncher& operator=(const EditorLauncher&) = delete;

  // Opens a new editor window on the work's layout.
  void HandOver(int mode, const std::vector<qint32>& fileList, const QString& message) override;
  // The open editor window, if any.
  LayoutEditor* Current() const;

 private:
  ProgramContext& m_program;
  LayoutContext m_ctx;
  QWidget* m_owner;
  EditorCallbacks m_callbacks;
  OpenWindow<LayoutEditor> m_editor;
};

}  // namespace tolvar
