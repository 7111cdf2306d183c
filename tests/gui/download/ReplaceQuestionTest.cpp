// The replace question's answers, "to all" remembered, and cancel.
#include <QFile>

#include <gtest/gtest.h>

#include <deque>

#include "DownloadTestSupport.h"
#include "gui/download/ReplaceQuestion.h"

namespace tolvar::download {
namespace {

// Each case feeds queued answers to the question callback. A missing file is never asked about and
// may always be written. Then three questions about the existing file follow. A "to all" answer
// ends the questions: kYesToAll is asked once for three yes. A cancel stops after one, with one
// false and the flag set.
TEST(ReplaceQuestionTest, AnswersAndToAll) {
  testing::TempDir dir;
  const QString existing = QString::fromStdString((dir / "a.bin").string());
  testing::WriteBytes(dir / "a.bin", "old");
  const QString missing = QString::fromStdString((dir / "new.bin").string());
  struct Case {
    std::deque<ReplaceAction> answers;
    std::vector<bool> replaced;  // for three questions about the existing file
    int asked;
    bool cancelled;
  };
  const Case cases[] = {
      {{ReplaceAction::kYes, ReplaceAction::kNo, ReplaceAction::kYes},
       {true, false, true},
       3,
       false},
      {{ReplaceAction::kYesToAll}, {true, true, true}, 1, false},
      {{ReplaceAction::kNo, ReplaceAction::kNoToAll}, {false, false, false}, 2, false},
      {{ReplaceAction::kCancel}, {false}, 1, true},
  };
  for (const Case& c : cases) {
    std::deque<ReplaceAction> answers = c.answers;
    int asked = 0;
    ReplaceAnswers replace([&](const QString& file, qint64 size, const QDateTime&) {
      EXPECT_EQ(file, existing);
      // The size seen is the 7 passed to MayReplace, not the 3 bytes of "old" on disk.
      EXPECT_EQ(size, 7);
      ++asked;
      const ReplaceAction a = answers.front();
      answers.pop_front();
      return a;
    });
    bool cancelled = false;
    EXPECT_TRUE(replace.MayReplace(missing, 7, {}, &cancelled))
        << "nothing to replace: no question";
    for (const bool expected : c.replaced)
      EXPECT_EQ(replace.MayReplace(existing, 7, {}, &cancelled), expected);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(cancelled, c.cancelled);
  }
}

}  // namespace
}  // namespace tolvar::download
