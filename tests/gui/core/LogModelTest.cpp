// SPDX-License-Identifier: MIT
#include "gui/core/LogModel.h"

#include "gui/core/DisplayText.h"

#include <gtest/gtest.h>

namespace tolvar {
namespace {

// Gathers the icon of every entry in order, so the shape of a whole comment can be compared as one
// vector.
std::vector<int> Icons(const LogModel& log) {
  std::vector<int> icons;
  for (const auto& e : log.entries())
    icons.push_back(e.icon);
  return icons;
}

// Each case sends a three-line comment with a tooltip, launch kind and bold through Comment and
// checks every row's icon. With tree lines and no icon the rows get 18, 18, 19. With an error icon
// the first row gets 16 and the other two keep 18 and 19. Without tree lines the later rows get 0.
// The checks at the end of the loop show that bold and the tooltip stay on the first row only.
TEST(LogModel, CommentShapes) {
  struct Case {
    int icon;
    bool tree;
    std::vector<int> icons;
  } cases[] = {
      {kIconNone, true, {18, 18, 19}},
      {kIconError, true, {16, 18, 19}},
      {kIconError, false, {16, 0, 0}},
  };
  for (const auto& c : cases) {
    LogModel log;
    CommentStyle style = CommentStyle().Tip("C:\\tip").Launch(kLaunchFile).Bold();
    style.treeLines = c.tree;
    log.Comment("one\r\ntwo\r\nthree", c.icon, style);
    EXPECT_EQ(Icons(log), c.icons);
    EXPECT_TRUE(log.entries()[0].bold);
    EXPECT_EQ(log.entries()[0].toolTip, "C:\\tip");
    EXPECT_FALSE(log.entries()[1].bold);
    EXPECT_TRUE(log.entries()[2].toolTip.isEmpty());
  }
  LogModel single;
  // Comment returns an icon; for a lone line drawn with tree lines that icon is kIconTreeEnd.
  EXPECT_EQ(single.Comment("only", kIconNone, CommentStyle().TreeLines()), kIconTreeEnd);

  // Padded columns: the heading stays in the normal font, the rows do not.
  LogModel columns;
  columns.Comment("Statistics...\r\nFILES  : 2\r\nSIZE   : 9", kIconInformation,
                  CommentStyle().Bold().Columns());
  // Reads one row's ColumnsRole as a bool; per the expectations only the rows after the heading
  // report true.
  const auto columnsAt = [&](int row) {
    return columns.data(columns.index(row), LogModel::ColumnsRole).toBool();
  };
  EXPECT_FALSE(columnsAt(0));
  EXPECT_TRUE(columnsAt(1));
  EXPECT_TRUE(columnsAt(2));
  // A comment made without Columns() reports false for its row.
  EXPECT_FALSE(single.data(single.index(0), LogModel::ColumnsRole).toBool());
}

// Separator puts one blank entry before a comment, but not before the first one, so two separated
// comments give three entries. Comment("") with default arguments adds a single empty entry with
// kIconNone.
TEST(LogModel, SeparatorsAndBlankEntries) {
  LogModel log;
  log.Comment("first", kIconJob, CommentStyle().Bold().TreeLines().Separator());
  EXPECT_EQ(log.entries().size(), 1u) << "no blank line before the first entry";
  log.Comment("second", kIconJob, CommentStyle().Bold().TreeLines().Separator());
  ASSERT_EQ(log.entries().size(), 3u);
  EXPECT_TRUE(log.entries()[1].text.isEmpty());
  log.Comment("");
  EXPECT_EQ(log.entries().size(), 4u);
  EXPECT_EQ(log.entries().back().icon, kIconNone);
  log.CommentQueue({"a", "b"}, kIconFolder);
  // AllText joins every entry with CRLF, blank separator rows included, and adds no break after
  // the last one.
  EXPECT_EQ(log.AllText(), "first\r\n\r\nsecond\r\n\r\na\r\nb");
  log.ClearComments();
  EXPECT_EQ(log.rowCount(), 0);
}

// A line far longer than a window can lay out is shown cut with "…" (never
// through half a surrogate pair); its whole text stays for copying and
// saving.
TEST(LogModel, LongLinesAreShownCutAndKeptWhole) {
  // This character is one surrogate pair in a QString (two QChars), so a cut near the limit can
  // fall between its halves.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString longest(kMaxShownCharacters, QLatin1Char('x'));
  // The last case has kMaxShownCharacters - 2 'x' followed by two pairs, for a length of the limit
  // + 2. Trimming to the limit and adding room for "…" would land inside a pair, so the kept part
  // must end before it.
  const struct {
    QString text;
    bool cut;
  } cases[] = {
      {QStringLiteral("short"), false},
      {longest, false},
      {longest + QLatin1Char('y'), true},
      {QString(200000, QLatin1Char('z')), true},
      {QString(kMaxShownCharacters - 2, QLatin1Char('x')) + emoji + emoji, true},
  };
  for (const auto& c : cases) {
    LogModel log;
    log.Comment(c.text + QStringLiteral("\r\nnext"));
    const QModelIndex row = log.index(0);
    const QString shown = row.data(Qt::DisplayRole).toString();
    // The accessible text must equal the display text, so assistive tools get the same cut line.
    EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(), shown);
    EXPECT_EQ(log.entries()[0].text, c.text);
    EXPECT_EQ(log.index(1).data().toString(), QStringLiteral("next"));
    // The shown text, ellipsis included, is never longer than the limit.
    EXPECT_LE(shown.size(), kMaxShownCharacters);
    if (!c.cut) {
      EXPECT_EQ(shown, c.text);
      continue;
    }
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.size();
    // With the ellipsis removed, the shown text must be a prefix of the original and must not end
    // on a high surrogate.
    const QString kept = shown.chopped(1);
    EXPECT_TRUE(c.text.startsWith(kept));
    EXPECT_FALSE(kept.back().isHighSurrogate());
    // Copying still yields the whole line, whatever was cut for display.
    EXPECT_EQ(log.AllText(), c.text + QStringLiteral("\r\nnext"));
  }
}

}  // namespace
}  // namespace tolvar
