// SPDX-License-Identifier: MIT
#include "gui/layout/AclFile.h"

#include <QDir>
#include <QFileInfo>

#include "gui/core/DisplayText.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderView.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutFileIO.h"
#include "gui/layout/ListedEntries.h"
#include "platform/Cp1252.h"

namespace tolvar {
namespace {

// Reads an ACL text file and checks each "EP|d:\path|" record against the loaded layout through
// ListedEntries. It logs progress and a summary, then hands the listed entries to the editor in
// move-first mode. AclTitleId picks the title ID from the game folder or from the layout's tag.
// DefaultAclFile and OpenAclFromDialog use that ID to propose a file name, and RunAcl compares it
// with "TitleID:" comment lines. RunAcl asks before handing over when no comment line matched.
enum Errors : int {
  kFileNotFound = 3,
  kBadFileName = 14,
  kNoRootScript = 16,
  kWildCard = 17,
  kBadArguments = 22,
};
// Identifier passed to ConfirmMessage for the title ID mismatch question.
constexpr int kConfirmTitleIdMismatch = 4;
// Comments on these first lines form the file's information text.
constexpr qsizetype kInfoLines = 6;

// The lines of the file without their line ends; CR LF or LF alone.
QStringList ReadLines(const QString& file, bool& ok) {
  std::string bytes;
  ok = ReadLayoutBytes(file, bytes);
  // Bytes are decoded from Windows-1252 and split on LF only, so a CR stays behind and is chopped
  // below: "a\r\nb\r\n" gives ["a\r","b\r",""] and then ["a","b"].
  QStringList lines = QString::fromStdString(Utf8FromCp1252(bytes)).split(QLatin1Char('\n'));
  // A final line end would otherwise leave one empty last line; empty bytes give [""], so the list
  // ends up empty.
  if (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  }
  return lines;
}

}  // namespace

// The game folder's ID wins only when the folder is set and the ID is non-empty; the layout tag
// may itself be empty.
QString AclTitleId(const LayoutContext& ctx) {
  if (ctx.gameFolder.FolderIsSet() && !ctx.gameFolder.DiscTitleID().isEmpty())
    return ctx.gameFolder.DiscTitleID();
  return ctx.layout.Tag(QStringLiteral("TITLE ID"));
}

QString DefaultAclFile(const LayoutContext& ctx) {
  const QString id = AclTitleId(ctx);
  const QString folder = ctx.settings.PreviousACLFolder();
  if (id.isEmpty() || folder.isEmpty())
    return QString();
  // isFile rejects both a missing path and a folder of that name.
  const QString file = QDir(folder).filePath(id + QStringLiteral(".acl"));
  return QFileInfo(file).isFile() ? file : QString();
}

// Returns false only when the dialog gave no file; RunAcl's own outcome is not reported back.
bool OpenAclFromDialog(const LayoutContext& ctx, EditorHandOver& editor, QWidget* owner) {
  const QString id = AclTitleId(ctx);
  const QString file = OpenFileDialog(
      ctx.ui, QStringLiteral("ACL files (*.acl)|*.acl|All files (*.*)|*.*"),
      id.isEmpty() ? QString() : id + QStringLiteral(".acl"), QString(),
      ctx.settings.PreviousACLFolder(), QStringLiteral("Open ACL File"), kDialogDefault, owner);
  if (file.isEmpty())
    return false;
  RunAcl(ctx, editor, file);
  return true;
}

void RunAcl(const LayoutContext& ctx, EditorHandOver& editor, const QString& file) {
  const QFileInfo info(file);
  // Without a loaded layout, RunAcl returns before any check or log entry.
  if (!ctx.layout.LayoutIsSet())
    return;
  if (!info.isFile()) {
    ctx.log.Comment(ErrorText(kFileNotFound), kIconError, CommentStyle().Bold().Separator());
    ctx.log.Comment(info.fileName() + QStringLiteral(" was not found.\r\n"
                                                     "The file may have been deleted, moved, or "
                                                     "renamed.\r\nTo continue, select another "
                                                     "file."),
                    kIconNone, CommentStyle().TreeLines());
    return;
  }
  ctx.log.Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" ACL Optimizer"), kIconJob,
                  CommentStyle().Bold().Separator());
  ctx.log.Comment(LogPathName(file), kIconTreeBranch, CommentStyle().Tip(file).Launch(kLaunchFile));
  ctx.log.Comment(QStringLiteral("Parsing ACL File..."), kIconTreeEnd);
  // The folder is remembered as soon as the file is known to exist, even if it later lists
  // nothing.
  ctx.settings.SetPreviousACLFolder(info.absolutePath());
  const QString titleId = AclTitleId(ctx);

  bool readable = false;
  const QStringList lines = ReadLines(file, readable);
  // Parsing still runs on whatever lines came back; with none, it ends in the nothing-listed path.
  if (!readable)
    ctx.log.Comment(QStringLiteral("The file could not be read."), kIconError);
  ListedEntries entries(ctx.layout, ctx.log);
  QStringList information;
  bool titleMatched = false;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString& line = lines[n];
    if (line.startsWith(QLatin1Char('#'))) {
      // "TitleID:" may appear anywhere in the line, letter case ignored. The trimmed text after
      // its 8 characters is compared with titleId, so "# titleid:  ab12 " matches "AB12". After
      // the first match, later lines are not checked. An empty titleId never matches.
      const qsizetype at = line.indexOf(QLatin1String("TitleID:"), 0, Qt::CaseInsensitive);
      if (!titleMatched && at >= 0 && !titleId.isEmpty()) {
        titleMatched = line.mid(at + 8).trimmed().compare(titleId, Qt::CaseInsensitive) == 0;
      }
      // n counts all lines, so only comments among the first six lines of the file become
      // information.
      if (n < kInfoLines)
        information << line;
      continue;
    }
    if (!line.startsWith(QLatin1String("EP|")))
      continue;
    const QStringList fields = line.split(QLatin1Char('|'));
    // "EP|d:\x|" splits into three fields, the last empty; leaving off the final bar gives two
    // fields and an error.
    if (fields.size() != 3) {
      entries.Error(kBadArguments, line);
      continue;
    }
    if (!fields[1].startsWith(QLatin1String("d:\\"), Qt::CaseInsensitive)) {
      entries.Error(kBadFileName, line);
      continue;
    }
    // mid(2) keeps the backslash, so "d:\media\a.bik" becomes "\media\a.bik", while "d:\" alone
    // becomes "\" and is refused as root.
    const QString path = fields[1].mid(2);
    if (path == QLatin1String("\\"))
      entries.Error(kNoRootScript, line);
    else if (path.contains(QLatin1Char('*')))
      entries.Error(kWildCard, line);
    else
      entries.Add(path, line);
  }
  const QString kind = QStringLiteral("ACL file");
  entries.LogSummary(kind, QStringLiteral("Expected ACL Format: EP|d:\\[FileName]|"));
  // The summary is always logged; an empty list stops here, before any mismatch question.
  if (entries.List().empty()) {
    entries.LogNothingListed(kind);
    return;
  }
  // Errors or missing entries suppress "OK" but do not stop the hand-over of what was found.
  if (entries.Errors() == 0 && entries.Missing() == 0)
    ctx.log.Comment(QStringLiteral("OK"), kIconTreeEnd);
  if (!information.isEmpty()) {
    ctx.log.Comment(QStringLiteral("ACL Info...\r\n") + information.join(QStringLiteral("\r\n")),
                    kIconInformation, CommentStyle().Bold().TreeLines().Separator());
  }
  // This warning also appears when no title ID is known at all.
  if (!titleMatched) {
    ctx.log.Comment(QStringLiteral("WARNING: TitleID Mismatch"), kIconError,
                    CommentStyle().Bold().Separator());
    ctx.log.Comment(QStringLiteral("Do you wish to continue?"), kIconQuestion);
    const bool yes =
        ConfirmMessage(ctx.ui, ctx.settings, kConfirmTitleIdMismatch) == MsgResult::kYes;
    ctx.log.Comment(yes ? QStringLiteral("> YES") : QStringLiteral("> NO"), kIconTreeEnd);
    if (!yes)
      return;
  }
  editor.HandOver(kEditorMoveFirst, entries.List(), QString());
}

}  // namespace tolvar
