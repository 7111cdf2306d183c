// SPDX-License-Identifier: MIT
#include "gui/layout/LayoutCheck.h"

#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/layout/LayoutText.h"
#include "layoutfile/Fields.h"
#include "layoutfile/LayoutReader.h"
#include "layoutfile/Lines.h"

namespace tolvar {
namespace {

// Line `number` (from 1) of the text.
std::string_view LineAt(std::string_view text, uint32_t number) {
  // Walks the text with layoutfile::LineCursor and returns the first line whose lineNumber equals
  // number. A number of 0, or one past the last line, gives an empty view.
  layoutfile::LineCursor cursor(text);
  std::string_view line;
  while (cursor.Next(line)) {
    if (cursor.lineNumber() == number)
      return line;
  }
  return {};
}

// Only two problems get texts built here: the long line names the limit and the large number names
// the field it could not read. Every other problem uses the catalogue text whose number is the
// problem's enum value.
QString ProblemText(const layoutfile::LineProblem& problem) {
  if (problem.problem == layoutfile::Problem::kLineTooLong) {
    return QStringLiteral("A line is longer than any layout entry can be (over %1 characters)")
        .arg(layoutfile::kMaxEntryLineBytes);
  }
  if (problem.problem == layoutfile::Problem::kNumberTooLarge) {
    return QStringLiteral("A size or sector is too large to be read: ") +
           FromLayoutBytes(problem.text);
  }
  return ErrorText(static_cast<int>(problem.problem));
}

}  // namespace

int LogLayoutProblems(const layoutfile::Layout& layout, std::string_view text, LogModel& log) {
  const CommentStyle style = CommentStyle().Bold().TreeLines().Separator();
  for (const layoutfile::LineProblem& problem : layout.problems) {
    // kNoFolders is logged as its catalogue text alone, with no LINE part.
    if (problem.problem == layoutfile::Problem::kNoFolders) {
      log.Comment(ErrorText(static_cast<int>(problem.problem)), kIconError, style);
      continue;
    }
    // The number problem carries its field; every other one its line.
    const std::string_view line = problem.problem == layoutfile::Problem::kNumberTooLarge
                                      ? LineAt(text, problem.line)
                                      : std::string_view(problem.text);
    // A long line is shown by its start only.
    const QString cut =
        problem.problem == layoutfile::Problem::kLineTooLong ? QString(QChar(0x2026)) : QString();
    log.Comment(ProblemText(problem) + QStringLiteral("\r\nLINE:") + QString::number(problem.line) +
                    QStringLiteral("> ") + FromLayoutBytes(layoutfile::ShownLine(line)) + cut,
                kIconError, style);
  }
  // When reading stopped early, the returned count includes one for this notice, so a capped list
  // of 25 returns 26. The loader only tests the result for being above zero.
  if (layout.tooManyProblems) {
    log.Comment(QStringLiteral("Too many errors found, returning first 25."), kIconTreeEnd);
    return static_cast<int>(layout.problems.size()) + 1;
  }
  return static_cast<int>(layout.problems.size());
}

}  // namespace tolvar
