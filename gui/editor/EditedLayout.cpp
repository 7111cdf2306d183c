// SPDX-License-Identifier: MIT
#include "gui/editor/EditedLayout.h"

#include <QFileInfo>

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/DerivedLayout.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutFileIO.h"
#include "gui/layout/LayoutText.h"
#include "layoutfile/Header.h"

namespace tolvar {
namespace {

// Message number logged and shown when the edited layout cannot be written.
constexpr int kOptFailed = 11;

// Any mode other than the layout and move-first ones, including unknown ones, is logged as REMOVE.
const char* ModeName(int mode) {
  switch (mode) {
    case kEditorLayout:
      return "LAYOUT EDITOR";
    case kEditorMoveFirst:
      return "MOVE FIRST";
    default:
      return "REMOVE";
  }
}

}  // namespace

// Example with totalCount 5 and rows {4,2}: layout mode gives {4,2} as passed, move-first gives
// {4,2,1,3,5}, and remove gives {1,3,5}.
std::vector<qint32> EditedOrder(int totalCount, int mode, const std::vector<qint32>& rows) {
  if (mode == kEditorLayout)
    return rows;
  if (mode != kEditorMoveFirst && mode != kEditorRemove)
    return {};
  // Indexed by entry number 1..totalCount, so slot 0 is unused; rows outside that range mark
  // nothing.
  std::vector<char> listed(static_cast<size_t>(totalCount) + 1, 0);
  for (qint32 e : rows) {
    if (e >= 1 && e <= totalCount)
      listed[e] = 1;
  }
  std::vector<qint32> order;
  order.reserve(static_cast<size_t>(totalCount));
  if (mode == kEditorMoveFirst)
    order = rows;
  // The unlisted entries follow in layout order, so the result keeps the original order apart from
  // the rows moved.
  for (qint32 e = 1; e <= totalCount; ++e) {
    if (!listed[e])
      order.push_back(e);
  }
  return order;
}

QStringList EditedLayoutLines(const LayoutContext& ctx, int mode, const std::vector<qint32>& rows) {
  const LayoutFile& lyt = ctx.layout;
  QStringList lines =
      DerivedHeader(ctx, QStringLiteral("USER-OPT"), QStringLiteral("User optimized"));
  const std::vector<qint32> order = EditedOrder(lyt.TotalCount(), mode, rows);
  // Room for the header, the entries and the three lines of the begin block.
  lines.reserve(lines.size() + static_cast<qsizetype>(order.size()) + 3);
  // The begin marker sits between two "#" lines, ahead of the entries.
  lines << QStringLiteral("#") << FromLayoutBytes(layoutfile::kLayoutBegins) << QStringLiteral("#");
  for (qint32 e : order)
    lines << lyt.GetLine(e);
  return lines;
}

bool WriteEditedLayout(const LayoutContext& ctx, const QString& file, int mode,
                       const std::vector<qint32>& rows) {
  QString error;
  // On failure WriteLayoutFile fills `error`, which is logged with the file as its tip and a link
  // to its folder.
  if (WriteLayoutFile(file, EditedLayoutLines(ctx, mode, rows), &error))
    return true;
  ctx.log.Comment(error, kIconTreeBranch, CommentStyle().Tip(file).Launch(kLaunchFolder));
  return false;
}

QString ProcessLayoutEditor(const LayoutContext& ctx, int mode, const std::vector<qint32>& rows) {
  const QString output = DerivedLayoutName(ctx);
  // Nothing is logged when no name was chosen.
  if (output.isEmpty())
    return QString();
  const QString source = ctx.layout.Filename();
  // The source, the mode and the output are logged before writing, so the log shows what was
  // attempted even when the write fails.
  ctx.log.Comment(QStringLiteral("Saving Layout..."), kIconJob, CommentStyle().Bold().Separator());
  ctx.log.Comment(LogPathName(source), kIconLayoutFile,
                  CommentStyle().Tip(source).Launch(kLaunchFile));
  ctx.log.Comment(QStringLiteral("Applying User Optimization, %1 Mode")
                      .arg(QString::fromLatin1(ModeName(mode))),
                  kIconTreeEnd);
  ctx.log.Comment(LogPathName(output), kIconLayoutFileNew,
                  CommentStyle().Tip(output).Launch(kLaunchFile));
  if (!WriteEditedLayout(ctx, output, mode, rows)) {
    ctx.log.Comment(ErrorText(kOptFailed), kIconError, CommentStyle().Bold());
    ShowErrorMessage(ctx.ui, ctx.settings, kOptFailed);
    return QString();
  }
  ctx.log.Comment(QStringLiteral("Done"), kIconTreeEnd);
  return output;
}

}  // namespace tolvar
