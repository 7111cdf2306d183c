#include "gui/layout/LayerOptimiser.h"

#include <QFileInfo>

#include "gui/core/FileUtilities.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/DerivedLayout.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutFileIO.h"
#include "gui/layout/LayoutHost.h"

namespace tolvar {
namespace {

constexpr int kOptFailed = 11;

struct TypeTexts {
  const char* optType;
  const char* optTypeEx;
  const char* title;
  const char* detail;
};

const TypeTexts& Texts(int nType) {
  static const TypeTexts kType1{"TYPE-1", "Layer 1 first, NORMAL file order",
                                "Applying Type 1 Layer Optimization",
                                "Layer 1 First, Normal File Order"};
  static const TypeTexts kType2{"TYPE-2", "Layer 1 first, REVERSE file order",
                                "Applying Type 2 Layer Optimization",
                                "Layer 1 First, Reverse File Order"};
  return nType == kOptType2 ? kType2 : kType1;
}

void AddMarker(QStringList& lines, const char* sMarker) {
  lines << QStringLiteral("#") << QString::fromLatin1(sMarker) << QStringLiteral("#");
}

}  // namespace

bool CreateOptType(const LayoutContext& ctx, const QString& sFile, int nType) {
  const LayoutFile& lyt = ctx.layout;
  const qint32 lStart = lyt.Layer1Start();
  if (lStart < 1 || lStart > lyt.TotalCount())
    return false;
  const TypeTexts& texts = Texts(nType);
  QStringList lines =
      DerivedHeader(ctx, QString::fromLatin1(texts.optType), QString::fromLatin1(texts.optTypeEx));
  lines.reserve(lines.size() + lyt.TotalCount() + 6);
  AddMarker(lines, "# <<<<< LAYER 1 BEGINS HERE >>>>>");
  if (nType == kOptType2) {
    for (qint32 i = lyt.TotalCount(); i >= lStart; --i)
      lines << lyt.GetLine(i);
  } else {
    for (qint32 i = lStart; i <= lyt.TotalCount(); ++i)
      lines << lyt.GetLine(i);
  }
  AddMarker(lines, "# <<<<< LAYER 0 BEGINS HERE >>>>>");
  for (qint32 i = 1; i < lStart; ++i)
    lines << lyt.GetLine(i);
  QString sError;
  if (!WriteLayoutFile(sFile, lines, sError)) {
    ctx.log.Comment(sError, kIconTreeBranch, sFile, kLaunchFolder);
    return false;
  }
  return true;
}

QString ApplyOptType(const LayoutContext& ctx, int nType) {
  const QString sOutput = DerivedLayoutName(ctx);
  if (sOutput.isEmpty())
    return QString();
  const TypeTexts& texts = Texts(nType);
  const QString sSource = ctx.layout.Filename();
  ctx.log.Comment(QStringLiteral("Optimizing Layout..."), kIconJob, QString(), kLaunchNone, true,
                  false, true);
  ctx.log.Comment(LogPathName(QFileInfo(sSource).path()), kIconFolder, QFileInfo(sSource).path(),
                  kLaunchFolder);
  ctx.log.Comment(LogPathName(sSource), kIconLayoutFile, sSource, kLaunchFile);
  ctx.log.Comment(QString::fromLatin1(texts.title), kIconTreeBranch);
  ctx.log.Comment(QString::fromLatin1(texts.detail), kIconTreeBranch);
  const bool bOk = CreateOptType(ctx, sOutput, nType);
  ctx.log.Comment(LogPathName(sOutput), kIconLayoutFile, sOutput, kLaunchFile);
  if (!bOk) {
    ctx.log.Comment(ErrorText(kOptFailed), kIconError, QString(), kLaunchNone, true, true, true);
    ctx.host.ShowErrorMessage(kOptFailed);
    return QString();
  }
  ctx.log.Comment(QStringLiteral("DONE"), kIconTreeEnd);
  return sOutput;
}

}  // namespace tolvar
