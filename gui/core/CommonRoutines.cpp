#include "gui/core/CommonRoutines.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#include "gui/core/FileUtilities.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"

namespace tolvar {
namespace {

// Cannot occur in a path, so a doubled percent sign survives the other
// replacements untouched.
constexpr QChar kPercentMark = QChar(0);

QString MarkDoubledPercent(const QString& sTemplate) {
  return QString(sTemplate).replace(QLatin1String("%%"), QString(kPercentMark));
}

QString ExpandMarked(QString text, const QString& sPath, const QString& sShortPath) {
  text.replace(QLatin1String("%0"), QLatin1String("\""));
  text.replace(QLatin1String("%1"), sPath);
  text.replace(QLatin1String("%2"), sShortPath);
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

MsgResult ConfirmMessage(IUserInterface& ui, const Settings& settings, int n, const QString& sText,
                         QWidget* owner) {
  if (settings.DisableMessage(n))
    return n == 3 ? MsgResult::kNo : MsgResult::kYes;
  const Confirmation c = ConfirmationFor(n, sText);
  return ui.MessageBox(owner, c.sText, c.sTitle, c.buttons, c.icon);
}

void ShowErrorMessage(IUserInterface& ui, const Settings& settings, int n, QWidget* owner) {
  if (settings.DisableAllOthers())
    return;
  ui.MessageBox(owner, ErrorText(n), QString::fromLatin1(kAppTitle), MsgButtons::kOK,
                MsgIcon::kExclamation);
}

QString ExpandEditorTemplate(const QString& sTemplate, const QString& sPath,
                             const QString& sShortPath) {
  return ExpandMarked(MarkDoubledPercent(sTemplate), sPath, sShortPath);
}

QStringList EditorArguments(const QString& sTemplate, const QString& sPath,
                            const QString& sShortPath) {
  // %0 is the template's own quoting, so it takes part in the split.
  const QString quoted =
      MarkDoubledPercent(sTemplate).replace(QLatin1String("%0"), QLatin1String("\""));
  QStringList arguments;
  for (const QString& piece : QProcess::splitCommand(quoted))
    arguments << ExpandMarked(piece, sPath, sShortPath);
  return arguments;
}

bool OpenInEditor(IDesktopShell& shell, const Settings& settings, const QString& sPath) {
  if (settings.ExternalEditor()) {
    return shell.StartProgram(
        settings.ExternalEditorPath(),
        EditorArguments(settings.ExternalEditorParams(), sPath, ShortPath(sPath)));
  }
  const QString editor = DefaultTextEditor();
  if (!editor.isEmpty())
    return shell.StartProgram(editor, {sPath});
  return shell.ShellOpen(QStringLiteral("open"), sPath);
}

bool IsLayoutFile(const QString& sPath) {
  if (Extension(sPath).compare(QLatin1String(".lyt"), Qt::CaseInsensitive) != 0)
    return false;
  QFile file(sPath);
  if (!QFileInfo(sPath).isFile() || !file.open(QIODevice::ReadOnly))
    return false;
  char first = 0;
  if (file.read(&first, 1) != 1)
    return false;
  return first == 'F' || first == 'D' || first == '#';
}

bool IsISOFile(const QString& sPath) {
  return Extension(sPath).compare(QLatin1String(".iso"), Qt::CaseInsensitive) == 0 &&
         QFileInfo(sPath).isFile();
}

int CheckHexString(const QString& sHex) {
  if (sHex.isEmpty())
    return 25;
  if (sHex.size() % 2 != 0)
    return 27;
  for (QChar c : sHex) {
    if (!QStringView(u"0123456789ABCDEF").contains(c))
      return 26;
  }
  return 0;
}

QByteArray HexToBytes(const QString& sHex) {
  return QByteArray::fromHex(sHex.toLatin1());
}

QString BytesToHex(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex().toUpper());
}

qsizetype FindInList(const QString& sText, const QStringList& list) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].compare(sText, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

void SortStrings(QStringList& list, qsizetype nLow, qsizetype nHigh) {
  if (nLow < 0 || nHigh >= list.size() || nLow >= nHigh)
    return;
  std::sort(list.begin() + nLow, list.begin() + nHigh + 1,
            [](const QString& a, const QString& b) { return a.compare(b) < 0; });
}

void SortByFileTime(std::vector<FileTimeEntry>& list, size_t nLow, size_t nHigh) {
  if (nHigh >= list.size() || nLow >= nHigh)
    return;
  std::stable_sort(list.begin() + ptrdiff_t(nLow), list.begin() + ptrdiff_t(nHigh) + 1,
                   [](const FileTimeEntry& a, const FileTimeEntry& b) { return a.time > b.time; });
}

void LogLayoutFormatHelp(LogModel& log) {
  const QStringList lines = {
      QStringLiteral("LYT File Format:"),
      QStringLiteral("[#[...]]                         <- COMMENT"),
      QStringLiteral("[F,\\FileName...,Bytes,Sector]    <- FILE"),
      QStringLiteral("[D,\\[DirectoryName...],0,Sector] <- DIRECTORY"),
      QStringLiteral("White spaces are not allowed, they are considered"),
      QStringLiteral("END_OF_FILE, Ironloom will stop processing files"),
      QStringLiteral("at this line."),
  };
  log.Comment(lines.join(QStringLiteral("\r\n")), kIconInformation, QString(), kLaunchNone, true,
              false, true);
}

void LogDownloadLayoutsIntro(LogModel& log) {
  log.Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" Download Layouts"), kIconJob,
              QString(), kLaunchNone, true, false, true);
  log.Comment(
      QStringLiteral("1. Select a layout folder to download from.\r\n"
                     "2. Select a folder to download to.\r\n"
                     "3. Click 'Download' to download the layouts."));
  log.Comment(QStringLiteral("Notes:\r\n"
                             "\u2022 Checking 'Download new layouts only' will download\r\n"
                             "  only layouts that do not exist in the 'Download To'\r\n"
                             "  folder."),
              kIconInformation, QString(), kLaunchNone, true);
}

QString XboxBrowseFolderEntry(const QString& sValue) {
  if (sValue.size() < 3 || !QStringView(u"CDEFGHIXYZ").contains(sValue[0].toUpper()) ||
      sValue[1] != QLatin1Char(':') || sValue[2] != QLatin1Char('\\')) {
    return QString();
  }
  if (sValue.size() == 3)
    return sValue;
  return sValue.endsWith(QLatin1Char('\\')) ? sValue.left(sValue.size() - 1) : sValue;
}

QStringList GlobalBrowseFolders(const Settings& settings) {
  QStringList stored;
  settings.ReadTextSection(QStringLiteral("/ftp/globalbrowsefolders"), QStringLiteral("folder"), 8,
                           stored);
  QStringList folders;
  for (const QString& value : stored) {
    const QString entry = XboxBrowseFolderEntry(value);
    if (!entry.isEmpty())
      folders << entry;
  }
  return folders;
}

}  // namespace tolvar
