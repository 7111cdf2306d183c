// SPDX-License-Identifier: MIT
#include "gui/layout/DerivedLayout.h"
#include "gui/layout/GameFolderView.h"

#include <QDir>
#include <QFileInfo>

#include "gui/core/FileDialogs.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutText.h"

namespace tolvar {
namespace {

// Chooses the output file and builds the header for layouts written from the loaded one.
// DerivedLayoutName either overwrites an already edited layout, takes a default " OPT.lyt" name,
// or asks through AskLayoutTarget. AskLayoutTarget runs the save dialog and its in-use and replace
// checks. DerivedHeader builds key lines from settings, the game folder and the layout's tags,
// then appends the layout's comments. kCannotOverwrite is the error used when the chosen file is
// the source layout.
constexpr int kCannotOverwrite = 13;

// Drops only the last extension and keeps the folder: "C:\x\Game.v1.lyt" gives "C:\x\Game.v1".
QString WithoutExtension(const QString& file) {
  const QFileInfo info(file);
  return info.dir().filePath(info.completeBaseName());
}

}  // namespace

QString DerivedLayoutName(const LayoutContext& ctx) {
  const LayoutFile& lyt = ctx.layout;
  // An edited layout is overwritten in place without asking.
  if (lyt.LayoutIsEdited())
    return lyt.Filename();
  const QString proposed = WithoutExtension(lyt.Filename()) + QStringLiteral(" OPT.lyt");
  if (!ctx.settings.AskFilename())
    return proposed;
  QString chosen;
  const LayoutTarget target = AskLayoutTarget(
      ctx.ui, ctx.settings, QString::fromLatin1(kLayoutFilter), QFileInfo(proposed).fileName(),
      [&lyt](const QString& file) {
        return file.compare(lyt.FilenameOriginal(), Qt::CaseInsensitive) == 0;
      },
      nullptr, chosen);
  // A refused target is reported here and then returns "" like a cancel.
  if (target == LayoutTarget::kInUse) {
    ctx.log.Comment(ErrorText(kCannotOverwrite), kIconError,
                    CommentStyle().Bold().TreeLines().Separator());
    ShowErrorMessage(ctx.ui, ctx.settings, kCannotOverwrite);
  }
  return target == LayoutTarget::kChosen ? chosen : QString();
}

LayoutTarget AskLayoutTarget(IUserInterface& ui, const Settings& settings, const QString& filter,
                             const QString& defaultName,
                             const std::function<bool(const QString&)>& inUse, QWidget* owner,
                             QString& chosen) {
  const QString title = QStringLiteral("Save Layout File As");
  // No checks are made by the dialog itself; the replace question is asked below.
  chosen = SaveFileDialog(ui, settings, filter, defaultName, QStringLiteral("lyt"),
                          settings.PreviousLayoutFolder(), title, kDialogNoChecks, owner);
  if (chosen.isEmpty())
    return LayoutTarget::kCancelled;
  // The in-use check comes before the existence check, so the source layout, which exists, is
  // refused rather than offered for replacement.
  if (inUse(chosen))
    return LayoutTarget::kInUse;
  // A new file, or the DisableAllOthers setting, is accepted without any question.
  if (!QFileInfo::exists(chosen) || settings.DisableAllOthers())
    return LayoutTarget::kChosen;
  const MsgResult answer =
      ui.MessageBox(owner, chosen + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                    title, MsgButtons::kYesNo, MsgIcon::kExclamation);
  return answer == MsgResult::kYes ? LayoutTarget::kChosen : LayoutTarget::kCancelled;
}

QStringList DerivedHeader(const LayoutContext& ctx, const QString& optType,
                          const QString& optTypeEx) {
  const bool gameSet = ctx.gameFolder.FolderIsSet();
  // Title and ID are chosen separately, so the folder's title can appear with the layout's ID when
  // the folder has no ID.
  const bool gameTitle = gameSet && !ctx.gameFolder.DiscTitle().isEmpty();
  const bool gameTitleID = gameSet && !ctx.gameFolder.DiscTitleID().isEmpty();
  QStringList lines{
      KeyLine(QStringLiteral("OPTIMIZER"), ctx.settings.Optimizer()),
      KeyLine(QStringLiteral("OPT-TYPE"), optType),
      KeyLine(QStringLiteral("OPT-TYPE-EX"), optTypeEx),
      KeyLine(QStringLiteral("CREATED BY"), QString::fromLatin1(kAppTitle)),
      KeyLine(QStringLiteral("DISC TITLE"), gameTitle
                                                ? ctx.gameFolder.DiscTitle()
                                                : ctx.layout.Tag(QStringLiteral("DISC TITLE"))),
      KeyLine(QStringLiteral("TITLE ID"), gameTitleID ? ctx.gameFolder.DiscTitleID()
                                                      : ctx.layout.Tag(QStringLiteral("TITLE ID"))),
  };
  const QString comments = ctx.layout.Comments();
  // The layout's comments are split on CR LF and placed after the key lines.
  if (!comments.isEmpty())
    lines += comments.split(QStringLiteral("\r\n"));
  return lines;
}

}  // namespace tolvar
