#pragma once
// Shared routines of the desktop program: confirmations and error boxes,
// opening a file in the configured editor, file type checks, hexadecimal
// conversions, list searching and sorting, and the fixed log texts.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

#include "gui/core/MessageCatalogue.h"
#include "gui/core/UserInterface.h"

class QWidget;

namespace tolvar {

class Settings;
class LogModel;

// Shows confirmation n (see ConfirmationFor) unless its popup switch is on;
// then the answer is Yes, or No for message 3. Messages 7 to 9 and unknown
// numbers have no switch.
MsgResult ConfirmMessage(IUserInterface& ui, const Settings& settings, int n,
                         const QString& text = QString(), QWidget* owner = nullptr);

// ErrorText(n) in a warning box titled kAppTitle, unless all other message
// boxes are switched off.
void ShowErrorMessage(IUserInterface& ui, const Settings& settings, int n,
                      QWidget* owner = nullptr);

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
// one, the desktop's own program for the file. False when nothing started.
bool OpenInEditor(IDesktopShell& shell, const Settings& settings, const QString& path);

// A ".lyt" file (letter case ignored) that exists and starts with "F", "D"
// or "#".
bool IsLayoutFile(const QString& path);
// An existing ".iso" file (letter case ignored).
bool IsISOFile(const QString& path);

// 0 when valid; error 25 when empty, 27 when of odd length, 26 when a
// character is not one of "0123456789ABCDEF".
int CheckHexString(const QString& hex);
// Each pair of hex digits as one byte; the string must pass CheckHexString.
QByteArray HexToBytes(const QString& hex);
// Two upper-case hex digits per byte.
QString BytesToHex(const QByteArray& bytes);

// Index of the first entry equal to text ignoring letter case, or -1.
qsizetype FindInList(const QString& text, const QStringList& list);
// Sorts entries low to high (inclusive) ascending, ordinal comparison.
void SortStrings(QStringList& list, qsizetype low, qsizetype high);

struct FileTimeEntry {
  QDateTime time;  // last write
  QString path;
};
// Sorts entries low to high (inclusive), newest first.
void SortByFileTime(std::vector<FileTimeEntry>& list, size_t low, size_t high);

// The layout-format summary as one bold information entry.
void LogLayoutFormatHelp(LogModel& log);
// The heading and instructions written before the layout download window
// opens.
void LogDownloadLayoutsIntro(LogModel& log);

// A global Xbox browse folder as the Browse submenu lists it: a drive letter
// of "CDEFGHIXYZ", ":\" and more without its trailing backslash, a bare
// drive root unchanged, anything else "" (skipped).
QString XboxBrowseFolderEntry(const QString& value);
// The global browse folders of the configuration (at most 8), filtered.
QStringList GlobalBrowseFolders(const Settings& settings);

}  // namespace tolvar
