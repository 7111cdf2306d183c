// SPDX-License-Identifier: MIT
#include "gui/core/ExternalEditor.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "gui/core/DisplayText.h"
#include "gui/core/FileKinds.h"
#include "gui/core/FileSystem.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/PathNames.h"
#include "gui/core/Settings.h"

namespace tolvar {

namespace {

// Cannot occur in a path, so a doubled percent sign survives the other
// replacements untouched.
constexpr QChar kPercentMark = QChar(0);

// Swaps each "%%" for kPercentMark before any placeholder is read, so in "%%1" the "1" is never
// taken as part of "%1".
QString MarkDoubledPercent(const QString& templateValue) {
  return QString(templateValue).replace(QLatin1String("%%"), QString(kPercentMark));
}

// Replaces the placeholders and restores the marks last; were the marks restored first, "%%1"
// would become "%1" and then the path. Example: the marked "<mark>1 %1" with path "/a" gives
// "<mark>1 /a", then "%1 /a".
QString ExpandMarked(QString text, const QString& path, const QString& shortPath) {
  text.replace(QLatin1String("%0"), QLatin1String("\""));
  text.replace(QLatin1String("%1"), path);
  text.replace(QLatin1String("%2"), shortPath);
  text.replace(kPercentMark, QLatin1Char('%'));
  return text;
}

// Graphical text editors tried, in order, when none is configured: the
// desktop's own handler for a layout may be this very program.
constexpr const char* kTextEditors[] = {"gnome-text-editor", "gedit", "kate", "kwrite",
                                        "mousepad",          "pluma", "xed",  "featherpad",
                                        "leafpad",           "xedit"};

// Returns the full path of the first name in kTextEditors found on the executable search path, or
// "" when none is there.
QString DefaultTextEditor() {
  for (const char* name : kTextEditors) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty())
      return found;
  }
  return QString();
}

}  // namespace

QString ExpandEditorTemplate(const QString& templateValue, const QString& path,
                             const QString& shortPath) {
  return ExpandMarked(MarkDoubledPercent(templateValue), path, shortPath);
}

QStringList EditorArguments(const QString& templateValue, const QString& path,
                            const QString& shortPath) {
  // %0 is the template's own quoting, so it takes part in the split.
  const QString quoted =
      MarkDoubledPercent(templateValue).replace(QLatin1String("%0"), QLatin1String("\""));
  QStringList arguments;
  // Example: "-n %0%1%0" with path "/my docs/f.txt" becomes -n "%1", splits into "-n" and "%1",
  // and expands to "-n" and "/my docs/f.txt"; expanding before the split would cut the path at its
  // space.
  for (const QString& piece : QProcess::splitCommand(quoted))
    arguments << ExpandMarked(piece, path, shortPath);
  return arguments;
}

// The order here (configured editor, then the first editor found, then the desktop's program
// unless the file is a layout) is the one EditorsTried tells the user, so the two must change
// together.
bool OpenInEditor(IDesktopShell& shell, const Settings& settings, const QString& path) {
  if (settings.ExternalEditor()) {
    return shell.StartProgram(
        settings.ExternalEditorPath(),
        EditorArguments(settings.ExternalEditorParams(), path, ShortPath(path)));
  }
  const QString editor = DefaultTextEditor();
  if (!editor.isEmpty())
    return shell.StartProgram(editor, {path});
  // The desktop's program for a layout may be this very program, which
  // would only end as a second instance.
  if (HasLayoutExtension(path))
    return false;
  return shell.ShellOpen(QStringLiteral("open"), path);
}

// Names the configured editor alone when one is set, since OpenInEditor then tries nothing else;
// the desktop fallback is left off for a layout, which OpenInEditor never hands to the desktop.
QString EditorsTried(const Settings& settings, const QString& path) {
  if (settings.ExternalEditor())
    return settings.ExternalEditorPath();
  QStringList names;
  for (const char* name : kTextEditors)
    names << QString::fromLatin1(name);
  QString tried = names.join(QStringLiteral(", "));
  if (!HasLayoutExtension(path))
    tried += QStringLiteral(", then the desktop's program for the file");
  return tried;
}

bool OpenInEditorOrReport(IDesktopShell& shell, IUserInterface& ui, const Settings& settings,
                          LogModel& log, const QString& path, QWidget* owner) {
  if (OpenInEditor(shell, settings, path))
    return true;
  const QString tried = EditorsTried(settings, path);
  // Three log lines follow: a bold heading, what was tried, and the file's short name with the
  // full path as its tip and its folder to open.
  log.Comment(QStringLiteral("No Text Editor Found"), kIconError,
              CommentStyle().Bold().TreeLines().Separator());
  log.Comment(QStringLiteral("Tried: ") + tried, kIconTreeBranch);
  log.Comment(LogPathName(path), kIconTreeEnd, CommentStyle().Tip(path).Launch(kLaunchFolder));
  ShowWarning(ui, settings,
              QStringLiteral("No text editor could open\r\n") + path +
                  QStringLiteral("\r\nTried: ") + tried,
              owner);
  return false;
}

}  // namespace tolvar
