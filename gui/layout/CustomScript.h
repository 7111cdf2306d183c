// SPDX-License-Identifier: MIT
#pragma once
// Custom scripts: small INI files beside the program that name entries of a
// game's layout to move to the front (MOVEFIRST) or to take out (REMOVE).
// Running one collects the named entries of the loaded layout and hands them
// to the layout editor.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "gui/layout/LayoutContext.h"

namespace tolvar {

class EditorHandOver;
class LogModel;

struct ScriptHeader {
  QString version;
  QString name;
  QString message;
  int mode = 0;  // kEditorMoveFirst or kEditorRemove
};

// The header of a script, or nothing (with the reason logged) when the file
// is missing or its INFO section is not usable.
std::optional<ScriptHeader> ReadScriptHeader(const QString& file, LogModel& log);

struct ScriptMenuEntry {
  QString caption;  // the script's name
  QString path;
};

// The valid scripts of the program's folder: files named programName +
// " OPT *.ini" (letter case ignored), in name order.
std::vector<ScriptMenuEntry> FindCustomScripts(const QString& programFolder,
                                               const QString& programName, LogModel& log);

// The message as the log and the question show it: every run of "||"
// reduced to "|", then "|" as a line break.
QString ScriptMessageLines(const QString& message);

// Runs the script on ctx's layout and hands what it names to the editor.
// The caller has run the layer-optimise-first pre-check.
void RunCustomScript(const LayoutContext& ctx, EditorHandOver& editor, const QString& file);

}  // namespace tolvar
