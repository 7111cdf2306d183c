#include "gui/layout/LayerOptimiser.h"

#include <QFileInfo>

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/DerivedLayout.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutFileIO.h"

namespace tolvar {
namespace {

constexpr int kOptFailed = 11;

struct TypeTexts {
  const char* optType;
  const char* optTypeEx;
  const char* title;
  const char* detail;
};

const TypeTexts& Texts(int type) {
  static const TypeTexts kType1{"TYPE-1", "Layer 1 first, NORMAL file order",
                                "Applying Type 1 Layer Optimization",
                                "Layer 1 First, Normal File Order"};
  static const TypeTexts kType2{"TYPE-2", "Layer 1 first, REVERSE file order",
                                "Applying Type 2 Layer Optimization",
                                "Layer 1 First, Reverse File Order"};
  return type == kOptType2 ? kType2 : kType1;
}

void AddMarker(QStringList& lines, const char* marker) {
  lines << QStringLiteral("#") << QString::fromLatin1(marker) << QStringLiteral("#");
}

}  // namespace

bool CreateOptType(const LayoutContext& ctx, const QString& file, int type) {
  const LayoutFile& lyt = ctx.layout;
  const qint32 start = lyt.Layer1Start();
  if (start < 1 || start > lyt.TotalCount())
    return false;
  const TypeTexts& texts = Texts(type);
  QStringList lines =
      DerivedHeader(ctx, QString::fromLatin1(texts.optType), QString::fromLatin1(texts.optTypeEx));
  lines.reserve(lines.size() + lyt.TotalCount() + 6);
  AddMarker(lines, "# <<<<< LAYER 1 BEGINS HERE >>>>>");
  if (type == kOptType2) {
    for (qint32 i = lyt.TotalCount(); i >= start; --i)
      lines << lyt.GetLine(i);
  } else {
    for (qint32 i = start; i <= lyt.TotalCount(); ++i)
      lines << lyt.GetLine(i);
  }
  AddMarker(lines, "# <<<<< LAYER 0 BEGINS HERE >>>>>");
  for (qint32 i = 1; i < start; ++i)
    lines << lyt.GetLine(i);
  QString error;
  if (!WriteLayoutFile(file, lines, error)) {
    ctx.log.Comment(error, kIconTreeBranch, CommentStyle().Tip(file).Launch(kLaunchFolder));
    return false;
  }
  return true;
}

QString ApplyOptType(const LayoutContext& ctx, int type) {
  const QString output = DerivedLayoutName(ctx);
  if (output.isEmpty())
    return QString();
  const TypeTexts& texts = Texts(type);
  const QString source = ctx.layout.Filename();
  ctx.log.Comment(QStringLiteral("Optimizing Layout..."), kIconJob,
                  CommentStyle().Bold().Separator());
  ctx.log.Comment(LogPathName(QFileInfo(source).path()), kIconFolder,
                  CommentStyle().Tip(QFileInfo(source).path()).Launch(kLaunchFolder));
  ctx.log.Comment(LogPathName(source), kIconLayoutFile,
                  CommentStyle().Tip(source).Launch(kLaunchFile));
  ctx.log.Comment(QString::fromLatin1(texts.title), kIconTreeBranch);
  ctx.log.Comment(QString::fromLatin1(texts.detail), kIconTreeBranch);
  const bool ok = CreateOptType(ctx, output, type);
  ctx.log.Comment(LogPathName(output), kIconLayoutFile,
                  CommentStyle().Tip(output).Launch(kLaunchFile));
  if (!ok) {
    ctx.log.Comment(ErrorText(kOptFailed), kIconError,
                    CommentStyle().Bold().TreeLines().Separator());
    ShowErrorMessage(ctx.ui, ctx.settings, kOptFailed);
    return QString();
  }
  ctx.log.Comment(QStringLiteral("DONE"), kIconTreeEnd);
  return output;
}

}  // namespace tolvar
