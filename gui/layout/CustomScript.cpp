// SPDX-License-Identifier: MIT
#include "gui/layout/CustomScript.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "gui/core/DisplayText.h"
#include "gui/core/IniFile.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/ListedEntries.h"

namespace tolvar {
namespace {

// Reads and runs custom scripts: INI files whose INFO section gives ScriptVersion, ScriptName,
// Action and an optional Message, and whose ACTIONS section lists numbered entry paths.
// ReadScriptHeader validates INFO and logs each failure. FindCustomScripts uses it to keep only
// valid scripts for the menu. RunCustomScript re-reads the header and checks each ACTIONS value
// against the loaded layout through ListedEntries. It then hands the list to the editor in the
// header's mode, after a confirmation when a message is set.
enum Errors : int {
  kFileNotFound = 3,
  kBadFileName = 14,
  kCannotRemove = 15,
  kNoRootScript = 16,
  kActionNotRecognized = 29,
  kActionNotFound = 30,
  kScriptNameNotFound = 31,
  kScriptVersionMismatch = 32,
};
// Identifier passed to ConfirmMessage for the script's message question.
constexpr int kConfirmScriptMessage = 5;
// The version must equal this string exactly; there is no range or prefix match.
constexpr char kScriptVersion[] = "1.0";
constexpr char kExpectedAction[] = "Expected Format: Action=REMOVE|MOVEFIRST";

// Common log shape for header failures: the error line, the file as a launchable branch, then the
// details joined with CR LF.
void LogHeaderError(LogModel& log, int n, const QString& file, const QStringList& details) {
  log.Comment(ErrorText(n), kIconError, CommentStyle().Bold().Separator());
  log.Comment(LogPathName(file), kIconTreeBranch, CommentStyle().Tip(file).Launch(kLaunchFile));
  log.Comment(details.join(QStringLiteral("\r\n")), kIconNone, CommentStyle().TreeLines());
}

}  // namespace

std::optional<ScriptHeader> ReadScriptHeader(const QString& file, LogModel& log) {
  const QFileInfo info(file);
  if (!info.isFile()) {
    log.Comment(ErrorText(kFileNotFound), kIconError, CommentStyle().Bold().Separator());
    log.Comment(info.fileName() + QStringLiteral(" was not found.\r\n"
                                                 "The file may have been deleted, moved, or "
                                                 "renamed.\r\nTo continue, select another file."),
                kIconNone, CommentStyle().TreeLines());
    return std::nullopt;
  }
  const IniFile ini = IniFile::Load(file);
  const QString section = QStringLiteral("INFO");
  ScriptHeader header;
  header.version = ini.Value(section, QStringLiteral("ScriptVersion"), QString());
  // A missing key reads as "", so a file without an INFO section fails here first.
  if (header.version != QLatin1String(kScriptVersion)) {
    LogHeaderError(
        log, kScriptVersionMismatch, file,
        {QStringLiteral("ScriptVersion=") + header.version,
         QStringLiteral("Expected Version: ScriptVersion=") + QLatin1String(kScriptVersion)});
    return std::nullopt;
  }
  header.name = ini.Value(section, QStringLiteral("ScriptName"), QString());
  if (header.name.isEmpty()) {
    LogHeaderError(log, kScriptNameNotFound, file,
                   {QStringLiteral("ScriptName="),
                    QStringLiteral("Expected Format: ScriptName=(Script Name Here)")});
    return std::nullopt;
  }
  const QString action = ini.Value(section, QStringLiteral("Action"), QString());
  if (action.isEmpty()) {
    LogHeaderError(log, kActionNotFound, file,
                   {QStringLiteral("Action="), QLatin1String(kExpectedAction)});
    return std::nullopt;
  }
  // Only these two keywords are accepted, letter case ignored; anything else is logged together
  // with the value given.
  if (action.compare(QLatin1String("MOVEFIRST"), Qt::CaseInsensitive) == 0) {
    header.mode = kEditorMoveFirst;
  } else if (action.compare(QLatin1String("REMOVE"), Qt::CaseInsensitive) == 0) {
    header.mode = kEditorRemove;
  } else {
    LogHeaderError(log, kActionNotRecognized, file,
                   {QStringLiteral("Action=") + action, QLatin1String(kExpectedAction)});
    return std::nullopt;
  }
  // Optional; an empty message later means no question is asked.
  header.message = ini.Value(section, QStringLiteral("Message"), QString());
  return header;
}

std::vector<ScriptMenuEntry> FindCustomScripts(const QString& programFolder,
                                               const QString& programName, LogModel& log) {
  // A program name "X" gives the prefix "X OPT "; the size check below makes "X OPT .ini" the
  // shortest accepted name.
  const QString prefix = programName + QStringLiteral(" OPT ");
  QStringList names;
  // Hidden files are included; Files leaves out folders.
  for (const QFileInfo& f : QDir(programFolder).entryInfoList(QDir::Files | QDir::Hidden)) {
    const QString name = f.fileName();
    if (name.startsWith(prefix, Qt::CaseInsensitive) &&
        name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) &&
        name.size() >= prefix.size() + 4) {
      names << name;
    }
  }
  // Names are sorted ignoring case, and an exact comparison breaks ties, so names differing only
  // in case still get a fixed order.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
  });
  std::vector<ScriptMenuEntry> scripts;
  for (const QString& name : names) {
    const QString path = QDir(programFolder).filePath(name);
    // Invalid scripts are logged by ReadScriptHeader and left out of the menu.
    if (const auto header = ReadScriptHeader(path, log))
      scripts.push_back({header->name, path});
  }
  return scripts;
}

QString ScriptMessageLines(const QString& message) {
  QString text = message;
  // The loop is needed because one pass turns "|||" into "||". For example, "a|||b|c" becomes
  // "a|b|c", then "a\r\nb\r\nc".
  while (text.contains(QLatin1String("||")))
    text.replace(QLatin1String("||"), QLatin1String("|"));
  return text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
}

void RunCustomScript(const LayoutContext& ctx, EditorHandOver& editor, const QString& file) {
  if (!ctx.layout.LayoutIsSet())
    return;
  const std::optional<ScriptHeader> header = ReadScriptHeader(file, ctx.log);
  // The reason was already logged by ReadScriptHeader; no job header is written.
  if (!header)
    return;
  ctx.log.Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" Custom Script Optimizer"),
                  kIconJob, CommentStyle().Bold().Separator());
  ctx.log.Comment(LogPathName(file), kIconTreeBranch, CommentStyle().Tip(file).Launch(kLaunchFile));
  ctx.log.Comment(QStringLiteral("Parsing Custom Script..."), kIconTreeEnd);

  ListedEntries entries(ctx.layout, ctx.log);
  const auto actions = IniFile::Load(file).Keys(QStringLiteral("ACTIONS"));
  // Keys are read as 1, 2, 3 and so on; the first missing or empty number ends the list, so with
  // keys 1, 2 and 4, key 4 is never read.
  for (qint64 n = 1;; ++n) {
    const auto it = actions.find(QString::number(n));
    if (it == actions.end() || it->second.isEmpty())
      break;
    const QString& value = it->second;
    // Each value serves both as the path and as the logged line. It must begin with a backslash,
    // and "\" alone is refused. In REMOVE mode, "\default.xbe" is also refused, letter case
    // ignored.
    if (!value.startsWith(QLatin1Char('\\')))
      entries.Error(kBadFileName, value);
    else if (value == QLatin1String("\\"))
      entries.Error(kNoRootScript, value);
    else if (header->mode == kEditorRemove &&
             value.compare(QLatin1String("\\default.xbe"), Qt::CaseInsensitive) == 0)
      entries.Error(kCannotRemove, value);
    else
      entries.Add(value, value);
  }
  const QString kind = QStringLiteral("script file");
  entries.LogSummary(kind, QStringLiteral("Expected Script Format: #=\\[FileName]"));
  // An empty list stops here, so a script that names nothing never shows its message.
  if (entries.List().empty()) {
    entries.LogNothingListed(kind);
    return;
  }
  if (entries.Errors() == 0 && entries.Missing() == 0)
    ctx.log.Comment(QStringLiteral("OK"), kIconTreeEnd);
  // Without a message, the list goes over directly with no question.
  if (header->message.isEmpty()) {
    editor.HandOver(header->mode, entries.List(), QString());
    return;
  }
  const QString lines = ScriptMessageLines(header->message);
  ctx.log.Comment(QStringLiteral("Script Info...\r\n") + lines, kIconInformation,
                  CommentStyle().Bold().TreeLines().Separator());
  ctx.log.Comment(QStringLiteral("Do you wish to continue?"), kIconQuestion);
  QString asked = lines;
  // The question gets the displayed lines rejoined with single bars.
  asked.replace(QLatin1String("\r\n"), QLatin1String("|"));
  const bool yes =
      ConfirmMessage(ctx.ui, ctx.settings, kConfirmScriptMessage, asked) == MsgResult::kYes;
  ctx.log.Comment(yes ? QStringLiteral("> YES") : QStringLiteral("> NO"), kIconTreeEnd);
  if (yes)
    editor.HandOver(header->mode, entries.List(), lines);
}

}  // namespace tolvar
