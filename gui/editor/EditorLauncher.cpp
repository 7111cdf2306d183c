// SPDX-License-Identifier: MIT
#include "gui/editor/EditorLauncher.h"

#include <QWidget>

#include <algorithm>

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/GameFolderView.h"
#include "gui/layout/LayoutFile.h"

namespace tolvar {
namespace {

// Message number of the "optimize first" confirmation.
constexpr int kConfirmOptimizeFirst = 1;

}  // namespace

bool LayerOptimiseFirst(const LayoutContext& ctx) {
  // A layout that cannot be layer-optimized needs no question; otherwise only a Yes answer lets
  // the editor open.
  if (!ctx.layout.CanOptimize())
    return true;
  ctx.log.Comment(QStringLiteral("Recommendation: Layer Optimize First"), kIconInformation,
                  CommentStyle().Bold().Separator());
  ctx.log.Comment(QStringLiteral("Do you wish to continue?"), kIconQuestion);
  const bool yes = ConfirmMessage(ctx.ui, ctx.settings, kConfirmOptimizeFirst) == MsgResult::kYes;
  ctx.log.Comment(yes ? QStringLiteral("> YES") : QStringLiteral("> NO"), kIconTreeEnd);
  return yes;
}

// False when no layout is loaded or the user declines; the mode is clamped to 1..3 for the log
// line only, so for example mode 0 logs as LAYOUT EDITOR and mode 7 as REMOVE.
bool BeginEditorCommand(const LayoutContext& ctx, int mode) {
  if (!ctx.layout.LayoutIsSet() || !LayerOptimiseFirst(ctx))
    return false;
  const QString file = ctx.layout.Filename();
  static const char* const kModes[] = {"LAYOUT EDITOR mode", "MOVE FIRST mode", "REMOVE mode"};
  ctx.log.Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" Layout Editor"), kIconJob,
                  CommentStyle().Bold().Separator());
  ctx.log.Comment(LogPathName(file), kIconLayoutFile, CommentStyle().Tip(file).Launch(kLaunchFile));
  ctx.log.Comment(QString::fromLatin1(kModes[std::clamp(mode, 1, 3) - 1]), kIconTreeEnd);
  return true;
}

EditorLauncher::EditorLauncher(ProgramContext& program, const LayoutContext& ctx, QWidget* owner,
                               EditorCallbacks callbacks)
    : m_program(program), m_ctx(ctx), m_owner(owner), m_callbacks(std::move(callbacks)) {}

EditorLauncher::~EditorLauncher() = default;

// An editor that is held but no longer visible counts as none, so a new one may open.
LayoutEditor* EditorLauncher::Current() const {
  // A closed window is deleted a moment later.
  LayoutEditor* editor = m_editor.Get();
  return editor && editor->isVisible() ? editor : nullptr;
}

void EditorLauncher::HandOver(int mode, const std::vector<qint32>& fileList,
                              const QString& message) {
  // Only one editor at a time, and none without a loaded layout.
  if (Current() || !m_ctx.layout.LayoutIsSet())
    return;
  // The editor gets the game folder only when it is set and is a local path; otherwise it gets "".
  const QString base = m_ctx.gameFolder.FolderIsSet() && m_ctx.gameFolder.FolderIsLocalPath()
                           ? m_ctx.gameFolder.Folder()
                           : QString();
  EditorCallbacks callbacks = m_callbacks;
  QWidget* owner = m_owner;
  // Wraps the caller's closed callback so the owner is enabled again first; it captures the
  // original callback, not the wrapped copy.
  callbacks.closed = [owner, closed = m_callbacks.closed] {
    if (owner)
      owner->setEnabled(true);
    if (closed)
      closed();
  };
  auto* editor = new LayoutEditor(m_program, m_ctx, callbacks, owner);
  // Held so that Current can find it.
  m_editor.Hold(editor);
  switch (mode) {
    case kEditorLayout:
      editor->LoadLayoutEditor(base);
      break;
    case kEditorMoveFirst:
    case kEditorRemove:
      editor->LoadScriptEditor(fileList, base, mode, message);
      break;
    // Any mode other than the three editor modes opens the read-only viewer.
    default:
      editor->LoadLayoutViewer();
  }
  // The owner stays disabled while the editor is open and is enabled again only through the
  // wrapped closed callback.
  if (owner)
    owner->setEnabled(false);
  editor->setEnabled(true);
  editor->show();
  editor->raise();
  editor->activateWindow();
}

}  // namespace tolvar
