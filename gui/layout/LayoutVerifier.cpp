// SPDX-License-Identifier: MIT
#include "gui/layout/LayoutVerifier.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderView.h"

#include <QSet>

#include <filesystem>

#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgressHost.h"
#include "gui/core/UserInterface.h"
#include "gui/layout/GameFolderWalk.h"
#include "gui/layout/LayoutFile.h"
#include "platform/Cp1252.h"
#include "platform/PathResolver.h"

namespace fs = std::filesystem;

namespace tolvar {
namespace {

// These are catalogue numbers passed to ErrorText.
constexpr int kGameFolderNotSet = 4;
constexpr int kLayoutNotSet = 6;
// This caps only the MISSING lines put in the log; every missing entry is still counted and handed
// over.
constexpr int kMaxMissingShown = 50;

// The layout is checked first, so when neither a layout nor a folder is set, only error 6 is
// logged. The function returns true only when both are set.
bool HasLayoutAndFolder(const LayoutContext& ctx) {
  const int n = !ctx.layout.LayoutIsSet()       ? kLayoutNotSet
                : !ctx.gameFolder.FolderIsSet() ? kGameFolderNotSet
                                                : 0;
  if (n != 0)
    ctx.log.Comment(ErrorText(n), kIconError, CommentStyle().Bold().TreeLines().Separator());
  return n == 0;
}

// Whether an entry of the layout is present below a folder on this computer,
// letter case resolved the way Windows would.
class LocalPresence {
 public:
  explicit LocalPresence(const QString& folder) : resolver_(fs::path(folder.toStdString())) {}

  // A path that has no Windows-1252 form, or that contains a parent component, is reported as
  // absent without any lookup.
  bool Exists(const QString& path, bool directory) {
    const QByteArray utf8 = path.toUtf8();
    const auto bytes = Cp1252FromUtf8(std::string_view(utf8.constData(), utf8.size()));
    if (!bytes || HasParentComponent(*bytes))
      return false;
    // Most entries name their file exactly; resolve letter case only then.
    if (IsKind(resolver_.Literal(*bytes), directory))
      return true;
    // Letter-case resolution is tried only when the literal path fails. An empty result counts as
    // absent.
    const auto resolved = resolver_.Resolve(*bytes);
    return resolved && IsKind(*resolved, directory);
  }

 private:
  // The error_code overload of fs::status does not throw. A missing or unreadable path gives a
  // status that is neither a directory nor a regular file, so it counts as absent. A file found
  // where the layout names a folder, or the reverse, also counts as absent.
  static bool IsKind(const fs::path& host, bool directory) {
    std::error_code ec;
    const fs::file_status st = fs::status(host, ec);
    return directory ? fs::is_directory(st) : fs::is_regular_file(st);
  }

  PathResolver resolver_;
};

}  // namespace

bool VerifyLayout(const LayoutContext& ctx, EditorHandOver& editor, bool offerRemoval) {
  if (!HasLayoutAndFolder(ctx))
    return false;
  const LayoutFile& lyt = ctx.layout;
  const GameFolderView& folder = ctx.gameFolder;
  ctx.log.Comment(QStringLiteral("Verifying Layout Files Exists..."), kIconJob,
                  CommentStyle().Bold().Separator());
  // Lookups on this computer go through LocalPresence; a console folder is checked against its
  // listing instead.
  std::optional<LocalPresence> local;
  if (folder.FolderIsLocalPath())
    local.emplace(folder.Folder());
  std::vector<qint32> missing;
  QStringList shown;
  // At least 1, so an empty layout still starts a progress run. Each entry then counts one item.
  ctx.progress.ProgressBar(std::max<qint32>(lyt.TotalCount(), 1));
  for (qint32 i = 1; i <= lyt.TotalCount(); ++i) {
    ctx.progress.ProgressBar(0);
    const QString path = lyt.GetFile(i);
    const bool directory = lyt.GetType(i) == u'D';
    const bool exists =
        local ? local->Exists(path, directory)
              : (directory ? folder.ConsoleFolderExists(path) : folder.ConsoleFileExists(path));
    if (exists)
      continue;
    missing.push_back(i);
    // Only the first 50 lines are collected, while missing keeps every index. For example, with 73
    // missing entries the log shows 50 lines, the "Too many errors" note and a count of 73.
    if (shown.size() < kMaxMissingShown)
      shown << QStringLiteral("MISSING> ") + lyt.GetLine(i);
  }
  ctx.progress.ProgressBarClear(true);
  if (missing.empty()) {
    ctx.log.Comment(QStringLiteral("OK"), kIconTreeEnd);
    return true;
  }
  ctx.log.CommentQueue(shown, kIconTreeBranch);
  if (missing.size() > kMaxMissingShown)
    ctx.log.Comment(QStringLiteral("Too many errors found, returning first 50."), kIconTreeBranch);
  const QString count = QString::number(missing.size());
  ctx.log.Comment(QStringLiteral("ERRORS DETECTED: ") + count +
                      QStringLiteral(" Missing Files\\Folders\r\n"
                                     "The files listed was specified in the layout file\r\n"
                                     "but was not found in your game folder.\r\n"
                                     "Ironloom will not build the ISO until the\r\n"
                                     "errors are fixed."),
                  kIconError, CommentStyle().Bold().TreeLines().Separator());
  // With offerRemoval, a Yes to question 8 (which shows the count) hands the full missing list,
  // not only the shown lines, to the editor in REMOVE mode. Without it, the log explains how to
  // remove them.
  if (offerRemoval) {
    if (ConfirmMessage(ctx.ui, ctx.settings, 8, count) == MsgResult::kYes)
      editor.HandOver(kEditorRemove, missing, QString());
  } else {
    ctx.log.Comment(QStringLiteral("Remove missing files from layout:\r\n"
                                   "If you are certain that the missing files are\r\n"
                                   "intentional, for example you deleted demo files\r\n"
                                   "from the game folder, TolvarGUI can remove these\r\n"
                                   "files from the layout.\r\n"
                                   "Use the 'Verify Layout File' option found in\r\n"
                                   "the 'Optimize and Verify' menu."),
                    kIconInformation, CommentStyle().Bold().TreeLines().Separator());
  }
  // The result is false whenever anything is missing, even after a hand-over to the editor.
  return false;
}

// This checks the opposite direction from VerifyLayout: every item of the game folder must be
// listed in the layout. Unlike VerifyLayout, it has no cap, so every unlisted item is logged.
bool VerifyGameFolder(const LayoutContext& ctx) {
  if (!HasLayoutAndFolder(ctx))
    return false;
  const LayoutFile& lyt = ctx.layout;
  const GameFolderView& folder = ctx.gameFolder;
  ctx.log.Comment(QStringLiteral("Verifying Game Files Exists..."), kIconJob,
                  CommentStyle().Bold().Separator());
  QStringList shown;
  auto report = [&shown](bool directory, const QString& path) {
    shown << (directory ? QStringLiteral("MISSING> D,") : QStringLiteral("MISSING> F,")) + path;
  };
  // QSet lookups are case-sensitive, so "\Data" in the layout and "\DATA" on disk are reported as
  // unlisted.
  if (folder.FolderIsLocalPath()) {
    // Here the names must match exactly, letter case included.
    QSet<QString> files;
    QSet<QString> folders;
    files.reserve(lyt.FileCount());
    folders.reserve(lyt.FolderCount());
    for (qint32 i = 1; i <= lyt.TotalCount(); ++i)
      (lyt.GetType(i) == u'F' ? files : folders).insert(lyt.GetFile(i));
    for (const FolderItem& item : WalkGameFolder(folder.Folder(), false).items) {
      if (!(item.directory ? folders : files).contains(item.path))
        report(item.directory, item.path);
    }
  } else {
    // On the console, the folder's listing is walked, and each entry is looked up in the layout by
    // its type.
    for (qint32 i = 1; i <= folder.ConsoleEntryCount(); ++i) {
      const QString path = folder.ConsoleEntryPath(i);
      const bool directory = folder.ConsoleEntryType(i) == u"D";
      if (!(directory ? lyt.FolderExistsLayout(path) : lyt.FileExistsLayout(path)))
        report(directory, path);
    }
  }
  if (shown.isEmpty()) {
    ctx.log.Comment(QStringLiteral("OK"), kIconTreeEnd);
    return true;
  }
  ctx.log.CommentQueue(shown, kIconTreeBranch);
  ctx.log.Comment(QStringLiteral("WARNING: ") + QString::number(shown.size()) +
                      QStringLiteral(" Excluded Files\\Folders Detected\r\n"
                                     "One or more files exists in the game folder that\r\n"
                                     "were excluded from the layout file. Be sure that\r\n"
                                     "you DO NOT want to include these files in your\r\n"
                                     "final ISO. View the layout file for clues about\r\n"
                                     "their exclusions."),
                  kIconInformation, CommentStyle().Bold().TreeLines().Separator());
  // False here means a warning about excluded items, not an error.
  return false;
}

}  // namespace tolvar
