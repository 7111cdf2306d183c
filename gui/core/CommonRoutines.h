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
                         const QString& sText = QString(), QWidget* owner = nullptr);

// ErrorText(n) in a warning box titled kAppTitle, unless all other message
// boxes are switched off.
void ShowErrorMessage(IUserInterface& ui, const Settings& settings, int n,
                      QWidget* owner = nullptr);

// The editor's parameter template with "%%" -> "%", "%0" -> a double quote,
// "%1" -> sPath and "%2" -> sShortPath; a doubled percent sign never starts
// a placeholder.
QString ExpandEditorTemplate(const QString& sTemplate, const QString& sPath,
                             const QString& sShortPath);
// The same template as an argument list: split at spaces outside quotes
// first, then expanded, so that a path (with spaces or quotes) stays inside
// the argument its placeholder stood in.
QStringList EditorArguments(const QString& sTemplate, const QString& sPath,
                            const QString& sShortPath);

// The configured external editor with the expanded arguments, or, without
// one, the desktop's own program for the file. False when nothing started.
bool OpenInEditor(IDesktopShell& shell, const Settings& settings, const QString& sPath);

// A ".lyt" file (letter case ignored) that exists and starts with "F", "D"
// or "#".
bool IsLayoutFile(const QString& sPath);
// An existing ".iso" file (letter case ignored).
bool IsISOFile(const QString& sPath);

// 0 when valid; error 25 when empty, 27 when of odd length, 26 when a
// character is not one of "0123456789ABCDEF".
int CheckHexString(const QString& sHex);
// Each pair of hex digits as one byte; the string must pass CheckHexString.
QByteArray HexToBytes(const QString& sHex);
// Two upper-case hex digits per byte.
QString BytesToHex(const QByteArray& bytes);

// Index of the first entry equal to sText ignoring letter case, or -1.
qsizetype FindInList(const QString& sText, const QStringList& list);
// Sorts entries nLow to nHigh (inclusive) ascending, ordinal comparison.
void SortStrings(QStringList& list, qsizetype nLow, qsizetype nHigh);

struct FileTimeEntry {
  QDateTime time;  // last write
  QString path;
};
// Sorts entries nLow to nHigh (inclusive), newest first.
void SortByFileTime(std::vector<FileTimeEntry>& list, size_t nLow, size_t nHigh);

// The layout-format summary as one bold information entry.
void LogLayoutFormatHelp(LogModel& log);
// The heading and instructions written before the layout download window
// opens.
void LogDownloadLayoutsIntro(LogModel& log);

// A global Xbox browse folder as the Browse submenu lists it: a drive letter
// of "CDEFGHIXYZ", ":\" and more without its trailing backslash, a bare
// drive root unchanged, anything else "" (skipped).
QString XboxBrowseFolderEntry(const QString& sValue);
// The global browse folders of the configuration (at most 8), filtered.
QStringList GlobalBrowseFolders(const Settings& settings);

}  // namespace tolvar
