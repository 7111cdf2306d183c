/*
 * Shared helpers for the desktop program. Message boxes honour the settings' popup switches. The
 * external editor's parameter template is expanded, and an editor is chosen. Layout and image
 * files are recognised by extension and content. Hexadecimal strings are checked and converted,
 * lists are searched and sorted by range, fixed log texts are written, and configured browse
 * folders are filtered. Editor templates always go through MarkDoubledPercent first and
 * ExpandMarked last, so a "%%" can never start a placeholder. The functions keep no state of their
 * own; each works only on the Settings, shell, log or list it is handed.
 */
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

// Every "%%" becomes the mark character, so "%%1" turns into mark plus "1". ExpandMarked then
// leaves that "1" alone and restores "%1" literally instead of inserting the path.
QString MarkDoubledPercent(const QString& templateValue) {
  return QString(templateValue).replace(QLatin1String("%%"), QString(kPercentMark));
}

// The placeholders are replaced before the mark is turned back into '%'. A percent sign restored
// at the end is therefore never read as the start of a placeholder.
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

// Returns the first name of the list that findExecutable locates, in list order, or an empty
// string when none is installed.
QString DefaultTextEditor() {
  for (const char* name : kTextEditors) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty())
      return found;
  }
  return QString();
}

}  // namespace

// A switched-off confirmation answers without showing anything: No for message 3, Yes for every
// other number.
MsgResult ConfirmMessage(IUserInterface& ui, const Settings& settings, int n, const QString& text,
                         QWidget* owner) {
  if (settings.DisableMessage(n))
    return n == 3 ? MsgResult::kNo : MsgResult::kYes;
  const Confirmation c = ConfirmationFor(n, text);
  return ui.MessageBox(owner, c.text, c.title, c.buttons, c.icon);
}

void ShowErrorMessage(IUserInterface& ui, const Settings& settings, int n, QWidget* owner) {
  if (settings.DisableAllOthers())
    return;
  ui.MessageBox(owner, ErrorText(n), QString::fromLatin1(kAppTitle), MsgButtons::kOK,
                MsgIcon::kExclamation);
}

QString ExpandEditorTemplate(const QString& templateValue, const QString& path,
                             const QString& shortPath) {
  return ExpandMarked(MarkDoubledPercent(templateValue), path, shortPath);
}

// Example: the template `%0%1%0 -n` with path "/a b/c" becomes `"%1" -n`, which splits into `%1`
// and `-n` and then expands to "/a b/c" and "-n". The space inside the path never splits an
// argument, because paths are inserted only after the split.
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

// Tried in this order: the configured external editor with its expanded template, then the first
// text editor found with the path as its only argument, then the shell's "open".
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

// Only the first byte is read. An empty or unreadable file, or one that is not a regular file,
// gives false even with the right extension.
bool IsLayoutFile(const QString& path) {
  if (Extension(path).compare(QLatin1String(".lyt"), Qt::CaseInsensitive) != 0)
    return false;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return false;
  char first = 0;
  if (file.read(&first, 1) != 1)
    return false;
  return first == 'F' || first == 'D' || first == '#';
}

bool IsISOFile(const QString& path) {
  return Extension(path).compare(QLatin1String(".iso"), Qt::CaseInsensitive) == 0 &&
         QFileInfo(path).isFile();
}

// Checks run in the order empty, odd length, then characters. Lower-case digits such as "ab" give
// 26.
int CheckHexString(const QString& hex) {
  if (hex.isEmpty())
    return 25;
  if (hex.size() % 2 != 0)
    return 27;
  for (QChar c : hex) {
    if (!QStringView(u"0123456789ABCDEF").contains(c))
      return 26;
  }
  return 0;
}

QByteArray HexToBytes(const QString& hex) {
  return QByteArray::fromHex(hex.toLatin1());
}

QString BytesToHex(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex().toUpper());
}

qsizetype FindInList(const QString& text, const QStringList& list) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].compare(text, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

// A range outside the list, or one with low >= high, is left unsorted without error. The +1 is
// there because high is inclusive.
void SortStrings(QStringList& list, qsizetype low, qsizetype high) {
  if (low < 0 || high >= list.size() || low >= high)
    return;
  std::sort(list.begin() + low, list.begin() + high + 1,
            [](const QString& a, const QString& b) { return a.compare(b) < 0; });
}

// The stable sort keeps entries with equal times in their original order. The > comparison puts
// the newest first.
void SortByFileTime(std::vector<FileTimeEntry>& list, size_t low, size_t high) {
  if (high >= list.size() || low >= high)
    return;
  std::stable_sort(list.begin() + ptrdiff_t(low), list.begin() + ptrdiff_t(high) + 1,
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
  // The lines are joined with "\r\n" so that the whole summary is one log entry.
  log.Comment(lines.join(QStringLiteral("\r\n")), kIconInformation,
              CommentStyle().Bold().Separator());
}

void LogDownloadLayoutsIntro(LogModel& log) {
  log.Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" Download Layouts"), kIconJob,
              CommentStyle().Bold().Separator());
  log.Comment(
      QStringLiteral("1. Select a layout folder to download from.\r\n"
                     "2. Select a folder to download to.\r\n"
                     "3. Click 'Download' to download the layouts."));
  log.Comment(QStringLiteral("Notes:\r\n"
                             "\u2022 Checking 'Download new layouts only' will download\r\n"
                             "  only layouts that do not exist in the 'Download To'\r\n"
                             "  folder."),
              kIconInformation, CommentStyle().Bold());
}

// "e:\Games\" gives "e:\Games", "E:\" stays as it is, and "Q:\x" or "E:" gives "". The drive
// letter keeps its case, because toUpper is used only for the check.
QString XboxBrowseFolderEntry(const QString& value) {
  if (value.size() < 3 || !QStringView(u"CDEFGHIXYZ").contains(value[0].toUpper()) ||
      value[1] != QLatin1Char(':') || value[2] != QLatin1Char('\\')) {
    return QString();
  }
  if (value.size() == 3)
    return value;
  return value.endsWith(QLatin1Char('\\')) ? value.left(value.size() - 1) : value;
}

// Up to 8 "folder" values are read from the section, and those that XboxBrowseFolderEntry rejects
// are dropped, so the result can be shorter than what was stored.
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
