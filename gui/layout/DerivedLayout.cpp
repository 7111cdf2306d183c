#include "gui/layout/DerivedLayout.h"

#include <QDir>
#include <QFileInfo>

#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutHost.h"
#include "gui/layout/LayoutText.h"

namespace tolvar {
namespace {

constexpr int kCannotOverwrite = 13;

QString WithoutExtension(const QString& sFile) {
  const QFileInfo info(sFile);
  return info.dir().filePath(info.completeBaseName());
}

}  // namespace

QString DerivedLayoutName(const LayoutContext& ctx) {
  const LayoutFile& lyt = ctx.layout;
  if (lyt.LayoutIsEdited())
    return lyt.Filename();
  const QString sProposed = WithoutExtension(lyt.Filename()) + QStringLiteral(" OPT.lyt");
  if (!ctx.settings.AskFilename())
    return sProposed;
  const QString sChosen = ctx.host.SaveFileDialog(
      QString::fromLatin1(kLayoutFilter), QFileInfo(sProposed).fileName(), QStringLiteral("lyt"),
      ctx.settings.PreviousLayoutFolder(), QStringLiteral("Save Layout File As"));
  if (sChosen.isEmpty())
    return QString();
  if (sChosen.compare(lyt.FilenameOriginal(), Qt::CaseInsensitive) == 0) {
    ctx.log.Comment(ErrorText(kCannotOverwrite), kIconError, QString(), kLaunchNone, true, true,
                    true);
    ctx.host.ShowErrorMessage(kCannotOverwrite);
    return QString();
  }
  return sChosen;
}

QStringList DerivedHeader(const LayoutContext& ctx, const QString& sOptType,
                          const QString& sOptTypeEx) {
  const bool bGameSet = ctx.gameFolder.FolderIsSet();
  const bool bGameTitle = bGameSet && !ctx.gameFolder.DiscTitle().isEmpty();
  const bool bGameTitleID = bGameSet && !ctx.gameFolder.DiscTitleID().isEmpty();
  QStringList lines{
      KeyLine(QStringLiteral("OPTIMIZER"), ctx.settings.Optimizer()),
      KeyLine(QStringLiteral("OPT-TYPE"), sOptType),
      KeyLine(QStringLiteral("OPT-TYPE-EX"), sOptTypeEx),
      KeyLine(QStringLiteral("CREATED BY"), QString::fromLatin1(kAppTitle)),
      KeyLine(QStringLiteral("DISC TITLE"), bGameTitle
                                                ? ctx.gameFolder.DiscTitle()
                                                : ctx.layout.Tag(QStringLiteral("DISC TITLE"))),
      KeyLine(QStringLiteral("TITLE ID"), bGameTitleID
                                              ? ctx.gameFolder.DiscTitleID()
                                              : ctx.layout.Tag(QStringLiteral("TITLE ID"))),
  };
  const QString sComments = ctx.layout.Comments();
  if (!sComments.isEmpty())
    lines += sComments.split(QStringLiteral("\r\n"));
  return lines;
}

}  // namespace tolvar
