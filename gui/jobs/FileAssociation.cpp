// SPDX-License-Identifier: MIT
#include "gui/jobs/FileAssociation.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace tolvar {
namespace {

// A desktop-entry Exec argument: double-quoted, with the characters the
// format reserves inside quotes escaped, then the string escapes of the file.
QString ExecArgument(const QString& path) {
  QString quoted;
  for (QChar c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
  return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

bool WriteFile(const QString& path, const QString& text) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray bytes = text.toUtf8();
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

}  // namespace

QString DesktopEntryText(const QString& executable) {
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=TolvarGUI\n"
             "Comment=Prepare, check and build Xbox disc images\n"
             "Exec=%1 %f\n"
             "MimeType=%2;\n"
             "Terminal=false\n"
             "Categories=Utility;\n"
             "NoDisplay=false\n")
      .arg(ExecArgument(executable), QLatin1String(kLayoutMimeType));
}

QString MimePackageText() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>Layout File</comment>\n"
             "    <sub-class-of type=\"text/plain\"/>\n"
             "    <glob pattern=\"*.lyt\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(QLatin1String(kLayoutMimeType));
}

AssociationResult WriteLayoutAssociation(const QString& dataHome, const QString& executable) {
  const QString desktop = dataHome + QStringLiteral("/applications/") + kDesktopFileName;
  const QString mimeFolder = dataHome + QStringLiteral("/mime");
  const QString package = mimeFolder + QStringLiteral("/packages/tolvargui-layout.xml");
  if (!WriteFile(desktop, DesktopEntryText(executable)))
    return {false, desktop};
  if (!WriteFile(package, MimePackageText()))
    return {false, package};
  if (!RunIfPresent(QStringLiteral("update-mime-database"), {mimeFolder})) {
    return {false, QStringLiteral("update-mime-database ") + mimeFolder};
  }
  if (!RunIfPresent(QStringLiteral("xdg-mime"),
                    {QStringLiteral("default"), QLatin1String(kDesktopFileName),
                     QLatin1String(kLayoutMimeType)})) {
    return {false, QStringLiteral("xdg-mime default")};
  }
  return {true, {}};
}

}  // namespace tolvar
