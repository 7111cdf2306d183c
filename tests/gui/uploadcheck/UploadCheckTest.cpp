// SPDX-License-Identifier: MIT
// The report an upload is checked into before anything is sent.
#include <gtest/gtest.h>

#include "gui/uploadcheck/FatxRules.h"
#include "gui/uploadcheck/UploadCheck.h"

namespace tolvar::uploadcheck {
namespace {

using upload::UploadItem;

// Folder every case uploads into unless a test passes its own target; a folder below a drive root,
// so it is not refused.
const QString kTarget = QStringLiteral("F:\\Games\\Demo");

// Three files and one folder, with the third field marking the folder; the file sizes add up to
// 8192 + 1000 + 0 = 9192 bytes, and the zero-length file is a legal upload.
QList<UploadItem> GoodGame() {
  return {{"default.xbe", 8192, false},
          {"media", 0, true},
          {"media/intro.bik", 1000, false},
          {"media/empty.bin", 0, false}};
}

// Returns the problem paths in report order, so callers check order as well as membership; any
// problem without a cause fails the test, naming its path.
QStringList PathsOf(const UploadCheckReport& report) {
  QStringList paths;
  for (const UploadProblem& p : report.problems) {
    EXPECT_FALSE(p.cause.isEmpty()) << p.path.toStdString();
    paths << p.path;
  }
  return paths;
}

TEST(UploadCheckTest, TotalsAndNoProblemsForAGoodGame) {
  // A free space of -1 stands for "not known" and false for "target folder absent", so nothing but
  // the items can raise a problem here.
  const UploadCheckReport r = CheckUpload(GoodGame(), kTarget, -1, false);
  EXPECT_TRUE(r.problems.isEmpty());
  EXPECT_EQ(r.files, 3);
  EXPECT_EQ(r.folders, 1);
  // Only files count toward the total: 8192 + 1000 + 0 = 9192, and the folder adds nothing.
  EXPECT_EQ(r.totalBytes, 9192);
  EXPECT_EQ(r.freeSpace, FreeSpace::kUnknown);
  EXPECT_FALSE(r.targetExists);
  EXPECT_FALSE(r.Blocked());
}

// Boundary cases around the 9192-byte total: exactly 9192 free is enough, one byte less is short,
// and -1 stays unknown rather than short.
TEST(UploadCheckTest, FreeSpaceAndTarget) {
  const struct {
    qint64 free;
    FreeSpace verdict;
  } cases[] = {{-1, FreeSpace::kUnknown},
               {9192, FreeSpace::kEnough},
               {9191, FreeSpace::kShort},
               {0, FreeSpace::kShort}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    const UploadCheckReport r = CheckUpload(GoodGame(), kTarget, c.free, true);
    EXPECT_EQ(r.freeSpace, c.verdict);
    EXPECT_EQ(r.freeBytes, c.free);
    EXPECT_TRUE(r.targetExists);
    // The target exists in every case, yet Blocked follows only the space verdict, so an existing
    // target alone never blocks the report.
    EXPECT_EQ(r.Blocked(), c.verdict == FreeSpace::kShort);
  }
}

TEST(UploadCheckTest, EveryProblemWithItsPath) {
  // A path kMaxDepth - 2 levels deep that passes, so that adding one more level below it is the
  // only difference that gets refused.
  const QString deep = QStringList(kMaxDepth - 2, QStringLiteral("d")).join('/');
  const QList<UploadItem> items = {
      {"default.xbe", 10, false},
      {"bad:name.bin", 1, false},
      {"media", 0, true},
      {"media/" + QString(43, 'n'), 1, false},
      {"media/huge.bin", Q_INT64_C(4294967296), false},
      {"media/edge.bin", Q_INT64_C(4294967295), false},
      {"a+b", 0, true},
      {"a+b/inside.bin", 1, false},  // its folder's name is refused too
      {deep, 0, true},
      {deep + "/x", 0, true},  // one level too deep
      {"MEDIA/Intro.bik", 1, false},
      {"media/intro.BIK", 1, false},  // the console takes it for the one before
      {"..", 0, true},
  };
  const UploadCheckReport r = CheckUpload(items, kTarget, -1, false);
  // The expected order follows the item order. The items left out pass: default.xbe, media, a size
  // of 4294967295 (2^32 - 1, while 2^32 is refused), the deep folder, and MEDIA/Intro.bik as the
  // first of the two names that differ only in case.
  EXPECT_EQ(PathsOf(r),
            (QStringList{"bad:name.bin", "media/" + QString(43, 'n'), "media/huge.bin", "a+b",
                         "a+b/inside.bin", deep + "/x", "media/intro.BIK", ".."}));
  EXPECT_TRUE(r.Blocked());
  // Refused files still count toward the total; only the folders add nothing.
  EXPECT_EQ(r.totalBytes, 10 + 1 + 1 + Q_INT64_C(4294967296) + Q_INT64_C(4294967295) + 1 + 1 + 1);
}

TEST(UploadCheckTest, TargetFolder) {
  const struct {
    QString target;
    bool refused;
  } cases[] = {
      {"F:\\Games\\Demo", false},
      {"F:\\Games\\Demo\\", false},
      {"F:\\", true},                  // a drive root has no folder of its own
      {"F:\\Games\\Demo: Two", true},  // the name the user typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    // A single one-byte file that raises no problem, so the target alone decides whether the
    // report blocks.
    const UploadCheckReport r = CheckUpload({{"a", 1, false}}, c.target, -1, false);
    EXPECT_EQ(r.Blocked(), c.refused);
  }
}

}  // namespace
}  // namespace tolvar::uploadcheck
