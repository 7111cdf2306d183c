// SPDX-License-Identifier: MIT
#pragma once
// Opening a file in the configured text editor, or the desktop's own.
#include <QString>
#include <QStringList>

#include "gui/core/UserInterface.h"

class QWidget;

namespace tolvar {

class LogModel;
class Settings;

// The editor's parameter template with "%%" -> "%", "%0" -> a double quote,
// "%1" -> path and "%2" -> shortPath; a doubled percent sign never starts
// a placeholder.
QString ExpandEditorTemplate(const QString& templateValue, const QString& path,
                             const QString& shortPath);
// The same template as an argument list: split at spaces outside quotes
// first, then expanded, so that a path (with spaces or quotes) stays inside
// the argument its placeholder stood in.
QStringList EditorArguments(const QString& templateValue, const QString& path,
                            const QString& shortPath);

// The configured external editor with the expanded arguments, or, without
// one, the first text editor found, else the desktop's own program for the
// file (never for a layout: that program may be this one). False when
// nothing started.
bool OpenInEditor(IDesktopShell& shell, const Settings& settings, const QString& path);
// What OpenInEditor tries for `path`, in order, as the user is told it.
QString EditorsTried(const Settings& settings, const QString& path);
// OpenInEditor; when nothing starts, the log and a message box say so and
// name what was tried.
bool OpenInEditorOrReport(IDesktopShell& shell, IUserInterface& ui, const Settings& settings,
                          LogModel& log, const QString& path, QWidget* owner = nullptr);

}  // namespace tolvar
