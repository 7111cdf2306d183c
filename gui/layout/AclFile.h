// SPDX-License-Identifier: MIT
#pragma once
// ACL files: lists of one game's files to be read first ("EP|d:\path|"
// records), with the game's title ID in a comment. Running one collects the
// listed entries of the loaded layout and hands them to the layout editor
// in MOVE FIRST mode.
#include <QString>

#include "gui/layout/LayoutContext.h"

class QWidget;

namespace tolvar {

class EditorHandOver;

// The game folder's title ID when one is set, else the layout's
// "TITLE ID"; "" when neither is known.
QString AclTitleId(const LayoutContext& ctx);

// The title ID + ".acl" in the previous ACL folder when that file exists;
// else "".
QString DefaultAclFile(const LayoutContext& ctx);

// "Open ACL File...": the open dialog; true when a file was chosen (and
// run).
bool OpenAclFromDialog(const LayoutContext& ctx, EditorHandOver& editor, QWidget* owner);

// Reads the file and hands the entries it lists to the editor. The caller
// has run the layer-optimise-first pre-check.
void RunAcl(const LayoutContext& ctx, EditorHandOver& editor, const QString& file);

}  // namespace tolvar
