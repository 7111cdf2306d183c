// SPDX-License-Identifier: MIT
#pragma once
// The two checks between the loaded layout and the game folder: every entry
// of the layout exists in the folder, and every item of the folder is in the
// layout.
#include "gui/layout/LayoutContext.h"

namespace tolvar {

class EditorHandOver;

// "Verify Layout File" and the image build's check. True when nothing is
// missing. With offerRemoval the user is asked (question 8) whether to
// hand the missing entries to the editor in REMOVE mode.
bool VerifyLayout(const LayoutContext& ctx, EditorHandOver& editor, bool offerRemoval);

// "Verify Game Folder": true when the layout leaves nothing of the folder
// out. Letter case counts on this computer and is ignored on the console.
bool VerifyGameFolder(const LayoutContext& ctx);

}  // namespace tolvar
