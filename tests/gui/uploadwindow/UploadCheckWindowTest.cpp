// SPDX-License-Identifier: MIT
// The checks window: which choices it offers for each kind of report, what
// a screen reader gets from it (every control named, every value exposed,
// every problem row with its path and cause), and the choice it returns.
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "gui/uploadwindow/UploadCheckWindow.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar::uploadwindow {
namespace {

using upload::UploadItem;
using uploadcheck::CheckUpload;
using uploadcheck::UploadCheckReport;

// A target whose last name holds a space, which the checks accept.
const QString kTarget = QStringLiteral("F:\\Games\\Demo Game");
const QString kSource = QStringLiteral("/home/user/Demo");

// kGood passes every check; kBad adds two refused names, "a+b.bik" and a 43-character name, so it
// yields exactly two problem rows.
const QList<UploadItem> kGood = {
    {"default.xbe", 8192, false}, {"media", 0, true}, {"media/intro.bik", 1000, false}};
const QList<UploadItem> kBad = {{"default.xbe", 8192, false},
                                {"media", 0, true},
                                {"media/a+b.bik", 1000, false},
                                {"media/" + QString(43, 'x'), 1, false}};

TEST(UploadCheckWindowTest, ChoicesOffered) {
  const struct {
    const char* what;
    UploadCheckReport report;
    bool upload, replace, merge;
  } cases[] = {
      {"clear", CheckUpload(kGood, kTarget, -1, false), true, false, false},
      {"enough space", CheckUpload(kGood, kTarget, 1 << 20, false), true, false, false},
      {"target exists", CheckUpload(kGood, kTarget, -1, true), false, true, true},
      {"refused names", CheckUpload(kBad, kTarget, -1, false), false, false, false},
      {"refused names, target exists", CheckUpload(kBad, kTarget, -1, true), false, false, false},
      {"disk too small", CheckUpload(kGood, kTarget, 100, false), false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UploadCheckWindow window(c.report, kSource, kTarget, nullptr);
    // Shown first because isVisible is false for any widget that has never been shown, whatever
    // the report says.
    window.show();
    EXPECT_EQ(window.UploadButton()->isVisible(), c.upload);
    EXPECT_EQ(window.ReplaceButton()->isVisible(), c.replace);
    EXPECT_EQ(window.MergeButton()->isVisible(), c.merge);
    EXPECT_TRUE(window.CancelButton()->isVisible());
    // Enter never sends anything unless Upload is the one way on.
    EXPECT_EQ(window.UploadButton()->isDefault(), c.upload);
    // Cancel takes the default whenever Upload is hidden, including when only Replace and Merge
    // are offered.
    EXPECT_EQ(window.CancelButton()->isDefault(), !c.upload);
    EXPECT_EQ(testing::AccessibilityProblems(&window), QStringList());
    // The screenshot is named after the case, e.g. "refused names, target exists" becomes
    // "upload-checks-refused-names-target-exists".
    testing::KeepScreenshot(window, QStringLiteral("upload-checks-") +
                                        QString::fromLatin1(c.what).replace(' ', '-').remove(','));
  }
}

TEST(UploadCheckWindowTest, ProblemsAndFiguresReachAScreenReader) {
  // 5000 free bytes are below the 9193 bytes of kBad, so the space figure reads "short" besides
  // the two refused names.
  UploadCheckWindow window(CheckUpload(kBad, kTarget, 5000, false), kSource, kTarget, nullptr);
  window.show();
  QStringList spoken;
  // Each node is flattened to name=value=text, so one contains() check finds an expected string in
  // any of the three fields.
  for (const testing::AccessibleNode& node : testing::ReadAccessibleTree(&window))
    spoken << node.name + QLatin1Char('=') + node.value + QLatin1Char('=') + node.text;
  const QString all = spoken.join('\n');
  for (const QString& expected :
       {QStringLiteral("media/a+b.bik"), QStringLiteral("media/") + QString(43, 'x'),
        QStringLiteral("Name longer than 42 bytes"), kTarget, kSource,
        QStringLiteral("3 files, 1 folder"), QStringLiteral("short")})
    EXPECT_TRUE(all.contains(expected)) << expected.toStdString() << "\n" << all.toStdString();
  // One row for each refused path, and none for the space shortage.
  EXPECT_EQ(window.Problems()->topLevelItemCount(), 2);
}

TEST(UploadCheckWindowTest, EachButtonReturnsItsChoice) {
  const struct {
    QPushButton* (UploadCheckWindow::*button)() const;
    bool exists;
    CheckChoice choice;
    int result;
  } cases[] = {
      {&UploadCheckWindow::UploadButton, false, CheckChoice::kUpload, QDialog::Accepted},
      {&UploadCheckWindow::ReplaceButton, true, CheckChoice::kReplace, QDialog::Accepted},
      {&UploadCheckWindow::MergeButton, true, CheckChoice::kMerge, QDialog::Accepted},
      {&UploadCheckWindow::CancelButton, true, CheckChoice::kCancel, QDialog::Rejected},
  };
  for (const auto& c : cases) {
    UploadCheckWindow window(CheckUpload(kGood, kTarget, -1, c.exists), kSource, kTarget, nullptr);
    window.show();
    // Pressed through the accessibility action, as a screen reader would do it, not through a
    // direct click.
    ASSERT_TRUE(testing::DoAccessibleAction((window.*c.button)(), QStringLiteral("Press")));
    // A pressed button clicks once its press has been drawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.Choice(), c.choice);
    // Every sending choice accepts the dialog; only Cancel rejects it.
    EXPECT_EQ(window.result(), c.result);
  }
}

}  // namespace
}  // namespace tolvar::uploadwindow
