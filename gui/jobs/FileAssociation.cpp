// SPDX-License-Identifier: MIT
#include "gui/jobs/FileAssociation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

// A static library's resources are linked only when named.
static void InitAssociationResources() {
  Q_INIT_RESOURCE(association);
}

namespace tolvar {
namespace {

// The packaged files, built in (association.qrc).
QByteArray Packaged(const char* name) {
  static const bool initialised = (InitAssociationResources(), true);
  (void)initialised;
  QFile file(QStringLiteral(":/association/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A desktop-entry string value: backslash and the control characters that
// would end the line are escaped.
QString StringValue(QString value) {
  return value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
      .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
      .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
}

// A desktop-entry Exec argument: double-quoted, with the characters the
// format reserves inside quotes escaped, then the string escapes of the file.
QString ExecArgument(const QString& path) {
  QString quoted;
  for (QChar c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  return StringValue(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// Runs a helper tool when it is installed; true when absent or successful.
bool RunIfPresent(const QString& tool, const QStringList& args) {
  const QString path = QStandardPaths::findExecutable(tool);
  if (path.isEmpty())
    return true;
  QProcess p;
  p.start(path, args);
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The lines of `text` with `key=value` set in `group`, where a desktop reads
// it: the first such key in the group is replaced, or the key is added at
// the group's end, or the group is added at the end of the file.
QStringList WithKey(const QString& text, const QString& group, const QString& key,
                    const QString& value) {
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  const QString header = QLatin1Char('[') + group + QLatin1Char(']');
  const QString entry = key + QLatin1Char('=') + value;
  int groupStart = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed() == header) {
      groupStart = i;
      break;
    }
  }
  if (groupStart < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
      lines << QString();
    return lines << header << entry;
  }
  int end = groupStart + 1;
  for (; end < lines.size() && !lines[end].trimmed().startsWith(QLatin1Char('[')); ++end) {
    if (lines[end].section(QLatin1Char('='), 0, 0).trimmed() == key) {
      lines[end] = entry;
      return lines;
    }
  }
  // Blank lines before the next group stay between the groups.
  while (end > groupStart + 1 && lines[end - 1].trimmed().isEmpty())
    --end;
  lines.insert(end, entry);
  return lines;
}

}  // namespace

QString DesktopEntryText(const QString& executable) {
  QStringList lines = QString::fromUtf8(Packaged("tolvargui.desktop")).split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.startsWith(QLatin1String("Exec=")))
      line = QStringLiteral("Exec=") + ExecArgument(executable) + QStringLiteral(" %f");
    else if (line.startsWith(QLatin1String("TryExec=")))
      line = QStringLiteral("TryExec=") + StringValue(executable);
  }
  return lines.join(QLatin1Char('\n'));
}

QString MimePackageText() {
  return QString::fromUtf8(Packaged("tolvargui-layout.xml"));
}

AssociationResult SetDefaultLayoutHandler(const QString& mimeapps) {
  AssociationResult result;
  QString text;
  if (QFileInfo::exists(mimeapps)) {
    QFile file(mimeapps);
    if (!file.open(QIODevice::ReadOnly)) {
      result.error = mimeapps;
      return result;
    }
    text = QString::fromUtf8(file.readAll());
  }
  const QStringList lines =
      WithKey(text, QStringLiteral("Default Applications"), QLatin1String(kLayoutMimeType),
              QLatin1String(kDesktopFileName));
  if (!WriteFile(mimeapps, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8())) {
    result.error = mimeapps;
    return result;
  }
  result.written << mimeapps;
  result.ok = true;
  return result;
}

AssociationResult WriteLayoutAssociation(const QString& dataHome, const QString& mimeapps,
                                         const QString& executable) {
  AssociationResult result;
  const QString mimeFolder = dataHome + QStringLiteral("/mime");
  const QString icons = dataHome + QStringLiteral("/icons/hicolor/scalable/");
  const std::pair<QString, QByteArray> files[] = {
      {icons + QStringLiteral("apps/tolvargui.svg"), Packaged("tolvargui.svg")},
      {icons + QStringLiteral("mimetypes/application-x-tolvar-layout.svg"),
       Packaged("application-x-tolvar-layout.svg")},
      {dataHome + QStringLiteral("/applications/") + kDesktopFileName,
       DesktopEntryText(executable).toUtf8()},
      {mimeFolder + QStringLiteral("/packages/tolvargui-layout.xml"), MimePackageText().toUtf8()},
  };
  for (const auto& [path, bytes] : files) {
    if (bytes.isEmpty() || !WriteFile(path, bytes)) {
      result.error = path;
      return result;
    }
    result.written << path;
  }
  if (!RunIfPresent(QStringLiteral("update-mime-database"), {mimeFolder})) {
    result.error = QStringLiteral("update-mime-database ") + mimeFolder;
    return result;
  }
  AssociationResult handler = SetDefaultLayoutHandler(mimeapps);
  result.written << handler.written;
  result.ok = handler.ok;
  result.error = handler.error;
  return result;
}

}  // namespace tolvar
