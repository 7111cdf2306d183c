#include "gui/core/ExternalEditor.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "gui/core/FileSystem.h"
#include "gui/core/PathNames.h"
#include "gui/core/Settings.h"

namespace tolvar {

namespace {

// Cannot occur in a path, so a doubled percent sign survives the other
// replacements untouched.
constexpr QChar kPercentMark = QChar(0);

QString MarkDoubledPercent(const QString& templateValue) {
  return QString(templateValue).replace(QLatin1String("%%"), QString(kPercentMark));
}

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
  for (const QString& piece : QProcess::splitCommand(quoted))
    arguments << ExpandMarked(piece, path, shortPath);
  return arguments;
}

bool OpenInEditor(IDesktopShell& shell, const Settings& settings, const QString& path) {
  if (settings.ExternalEditor()) {
    return shell.StartProgram(
        settings.ExternalEditorPath(),
        EditorArguments(settings.ExternalEditorParams(), path, ShortPath(path)));
  }
  const QString editor = DefaultTextEditor();
  if (!editor.isEmpty())
    return shell.StartProgram(editor, {path});
  return shell.ShellOpen(QStringLiteral("open"), path);
}

}  // namespace tolvar
