// SPDX-License-Identifier: MIT
#include "gui/layout/LayoutDump.h"
#include "gui/layout/GameFolderView.h"

#include <QDir>
#include <QFileInfo>

#include "gui/core/DisplayText.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"
#include "gui/layout/GameFolderWalk.h"
#include "gui/layout/LayoutFileIO.h"
#include "gui/layout/LayoutText.h"
#include "layoutfile/Header.h"

namespace tolvar {
namespace {

constexpr int kFileNotFound = 3;
constexpr int kGameFolderNotSet = 4;
constexpr int kBadFileName = 14;

// Every error in these commands uses this same catalogue text and bold tree style.
void LogError(const LayoutContext& ctx, int n) {
  ctx.log.Comment(ErrorText(n), kIconError, CommentStyle().Bold().TreeLines().Separator());
}

// Entry 1 of the console listing is skipped, since the loop runs from 2 to ConsoleEntryCount
// inclusive. An entry whose type is not "D" is written as a file with its size, and directories
// always get size 0.
void AppendConsoleEntries(const GameFolderView& folder, QStringList& lines) {
  for (qint32 i = 2; i <= folder.ConsoleEntryCount(); ++i) {
    if (folder.ConsoleEntryType(i) == u"D") {
      lines << EntryLine(u'D', folder.ConsoleEntryPath(i), 0);
    } else {
      lines << EntryLine(u'F', folder.ConsoleEntryPath(i), folder.ConsoleEntrySize(i));
    }
  }
}

// A dump must list the folder completely and in names a layout can hold.
bool AppendLocalEntries(const LayoutContext& ctx, QStringList& lines) {
  // Any unreadable folder stops the dump before any walked item is used. The first unreadable path
  // becomes the tooltip.
  const FolderWalk walk = WalkGameFolder(ctx.gameFolder.Folder(), true);
  if (!walk.unreadable.isEmpty()) {
    ctx.log.Comment(QStringLiteral("A folder of the game folder could not be read."), kIconError,
                    CommentStyle()
                        .Tip(walk.unreadable.front())
                        .Launch(kLaunchFolder)
                        .Bold()
                        .TreeLines()
                        .Separator());
    return false;
  }
  // The first item whose name cannot be stored stops the dump. Lines appended before it are left
  // in the list, but the caller then returns without writing.
  for (const FolderItem& item : walk.items) {
    if (!item.storable) {
      LogError(ctx, kBadFileName);
      ctx.log.Comment(item.path, kIconTreeBranch);
      ctx.log.Comment(QStringLiteral("This name cannot be stored in a layout file."), kIconTreeEnd);
      return false;
    }
    // Directories are written with size 0, whatever size the walk reports.
    lines << EntryLine(item.directory ? u'D' : u'F', item.path, item.directory ? 0 : item.size);
  }
  return true;
}

}  // namespace

// These are key lines, then the layout-begins marker between two "#" lines, and finally the root
// directory "\" with size 0. The entries are appended after it by the caller. VIDEO MODE,
// PUBLISHER and EXTRA INFO are always written empty.
QStringList DumpHeader(const QString& optimizer, const QString& title, const QString& titleID) {
  return {
      KeyLine(QStringLiteral("OPTIMIZER"), optimizer),
      KeyLine(QStringLiteral("OPT-TYPE"), QStringLiteral("STATIC-DUMP")),
      KeyLine(QStringLiteral("OPT-TYPE-EX"), QStringLiteral("Game folder dump, ascending order")),
      KeyLine(QStringLiteral("CREATED BY"), QString::fromLatin1(kAppTitle)),
      KeyLine(QStringLiteral("DISC TITLE"), title),
      KeyLine(QStringLiteral("TITLE ID"), titleID),
      KeyLine(QStringLiteral("VIDEO MODE"), QString()),
      KeyLine(QStringLiteral("PUBLISHER"), QString()),
      KeyLine(QStringLiteral("SOURCE DISC"), QStringLiteral("Backup")),
      KeyLine(QStringLiteral("EXTRA INFO"), QString()),
      QStringLiteral("#"),
      FromLayoutBytes(layoutfile::kLayoutBegins),
      QStringLiteral("#"),
      EntryLine(u'D', QStringLiteral("\\"), 0)};
}

// Both folder checks come before the save dialog, so an unusable folder never prompts for a file
// name.
QString BuildLayoutFromGameFolder(const LayoutContext& ctx) {
  const GameFolderView& folder = ctx.gameFolder;
  if (!folder.FolderIsSet()) {
    LogError(ctx, kGameFolderNotSet);
    return QString();
  }
  if (!folder.DefaultXBEExists()) {
    LogError(ctx, kFileNotFound);
    // A local folder shows the full path to default.xbe. Any other folder shows only an ellipsis
    // and the file name.
    const QString xbe = folder.FolderIsLocalPath()
                            ? LogPathName(QDir(folder.Folder()).filePath("default.xbe"))
                            : QStringLiteral("…\\default.xbe");
    ctx.log.Comment(xbe + QStringLiteral(" was not found in the game folder."), kIconTreeBranch,
                    CommentStyle().Tip(folder.Folder()).Launch(kLaunchFolder));
    ctx.log.Comment(QStringLiteral("To continue, select another game folder."), kIconTreeEnd);
    return QString();
  }
  // The suggested name is LastComponent of the folder followed by " CUSTOM.lyt". An empty result
  // means the dialog was cancelled, and nothing is logged.
  const QString file =
      SaveFileDialog(ctx.ui, ctx.settings, QString::fromLatin1(kLayoutFilter),
                     LastComponent(folder.Folder()) + QStringLiteral(" CUSTOM.lyt"),
                     QStringLiteral("lyt"), ctx.settings.PreviousLayoutFolder(),
                     QStringLiteral("Save Layout File As"), kDialogDefault, nullptr);
  if (file.isEmpty())
    return QString();
  // The chosen folder is remembered before building, so the next dialog opens there even when the
  // dump or the write fails.
  ctx.settings.SetPreviousLayoutFolder(QFileInfo(file).absolutePath());

  ctx.log.Comment(QStringLiteral("Building Game Folder Layout..."), kIconJob,
                  CommentStyle().Bold().Separator());
  if (folder.FolderIsLocalPath()) {
    ctx.log.Comment(LogPathName(folder.Folder()), kIconFolder,
                    CommentStyle().Tip(folder.Folder()).Launch(kLaunchFolder));
  } else {
    ctx.log.Comment(QStringLiteral("…\\") + LastComponent(folder.Folder()), kIconFolder,
                    CommentStyle().Tip(folder.Folder()));
  }
  ctx.log.Comment(LogPathName(file), kIconLayoutFile, CommentStyle().Tip(file).Launch(kLaunchFile));

  QStringList lines =
      DumpHeader(ctx.settings.Optimizer(), folder.DiscTitle(), folder.DiscTitleID());
  // A non-local folder is listed from its console entries, which cannot fail. A local folder is
  // walked on disk and can abort the dump.
  if (!folder.FolderIsLocalPath())
    AppendConsoleEntries(folder, lines);
  else if (!AppendLocalEntries(ctx, lines))
    return QString();
  QString error;
  // Nothing is written until every line has been collected. On failure the reason from
  // WriteLayoutFile is logged with the target file as the tip.
  if (!WriteLayoutFile(file, lines, &error)) {
    ctx.log.Comment(QStringLiteral("The layout file could not be written.\r\n") + error, kIconError,
                    CommentStyle().Tip(file).Launch(kLaunchFolder).Bold().TreeLines().Separator());
    return QString();
  }
  ctx.log.Comment(QStringLiteral("DONE"), kIconTreeEnd);
  ctx.log.Comment(QStringLiteral("Note:\r\n"
                                 "The files and folders in the layout that was\r\n"
                                 "just built are in alphabetical order, it is\r\n"
                                 "by no means an 'Optimized' layout. This tool\r\n"
                                 "is provided as a starting point for manual\r\n"
                                 "optimization when the original layout is not\r\n"
                                 "available, for example home-brew games."),
                  kIconInformation, CommentStyle().Bold().TreeLines().Separator());
  // DONE and the note are logged only after a successful write.
  return file;
}

}  // namespace tolvar
