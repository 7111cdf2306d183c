// SPDX-License-Identifier: MIT
#include "gui/layout/LayerOptimiser.h"

#include <QFileInfo>

#include <span>
#include <string_view>
#include <vector>

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/DerivedLayout.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutFileIO.h"
#include "gui/layout/LayoutText.h"
#include "layoutfile/Header.h"
#include "layoutfile/LayerOrder.h"

namespace tolvar {
namespace {

// Writes a layer-optimised copy of the loaded layout. ApplyOptType gets the output name from
// DerivedLayoutName, logs the job, and calls CreateOptType. CreateOptType builds the derived
// header and takes an entry order from layoutfile::LayerFirstOrder. It writes the first part of
// that order after the layer 1 marker and the rest after the layer 0 marker. A failure is logged
// and shown under kOptFailed. Texts supplies the header and log strings for the two types.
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
  // Any type other than kOptType2 gets the type 1 texts.
  return type == kOptType2 ? kType2 : kType1;
}

void AddMarker(QStringList& lines, std::string_view marker) {
  // Each marker is written between two "#" lines.
  lines << QStringLiteral("#") << FromLayoutBytes(marker) << QStringLiteral("#");
}

}  // namespace

bool CreateOptType(const LayoutContext& ctx, const QString& file, int type) {
  const LayoutFile& lyt = ctx.layout;
  const qint32 start = lyt.Layer1Start();
  // start is 1-based and must lie in 1..TotalCount; otherwise nothing is written and ApplyOptType
  // reports a failure.
  if (start < 1 || start > lyt.TotalCount())
    return false;
  const TypeTexts& texts = Texts(type);
  QStringList lines =
      DerivedHeader(ctx, QString::fromLatin1(texts.optType), QString::fromLatin1(texts.optTypeEx));
  lines.reserve(lines.size() + lyt.TotalCount() + 6);
  const size_t count = static_cast<size_t>(lyt.TotalCount());
  // split counts the entries before layer 1: with 10 entries and start 5, split is 4, so 6
  // positions go under the layer 1 marker and 4 under layer 0.
  const size_t split = static_cast<size_t>(start - 1);
  const std::vector<size_t> order = layoutfile::LayerFirstOrder(
      count, split,
      type == kOptType2 ? layoutfile::Layer1Order::kReverse : layoutfile::Layer1Order::kNormal);
  const auto append = [&](std::span<const size_t> part) {
    for (size_t i : part)
      lines << lyt.GetLine(static_cast<qint32>(i) + 1);
  };
  AddMarker(lines, layoutfile::kLayer1Begins);
  append(std::span(order).first(count - split));
  AddMarker(lines, layoutfile::kLayer0Begins);
  append(std::span(order).subspan(count - split));
  QString error;
  if (!WriteLayoutFile(file, lines, &error)) {
    // The write error is logged as a branch that opens the target's folder.
    ctx.log.Comment(error, kIconTreeBranch, CommentStyle().Tip(file).Launch(kLaunchFolder));
    return false;
  }
  return true;
}

QString ApplyOptType(const LayoutContext& ctx, int type) {
  const QString output = DerivedLayoutName(ctx);
  // Empty means the user cancelled or the source was refused, which DerivedLayoutName has already
  // reported.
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
  // The output path is logged whether or not the write succeeded.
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
