// SPDX-License-Identifier: MIT
// The numbered messages: error texts, confirmations with their popup
// switches, and the error box.
#include <gtest/gtest.h>

#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar {
namespace {

using testing::ScriptedUserInterface;

// Known numbers give tagged catalogue text, which may span CRLF lines. Numbers without an entry,
// such as 34, 0 and negatives, fall back to "[ERR_CRYPTIC] 0:" followed by the number.
TEST(ErrorText, CatalogueAndFallback) {
  const struct {
    int n;
    const char* text;
  } cases[] = {
      {1, "[ERR_SHELLERROR] Error executing batch file"},
      {3, "[ERR_FILENOTFOUND] File not found"},
      {4,
       "[ERR_GAMEFOLDERNOTSET] Game folder not specified\r\nEither the game folder was not "
       "specified or the\r\ngame folder was deleted, moved, or renamed.\r\nTo continue, select "
       "another game folder."},
      {10, "[ERR_NODRIVEASPATH] Game folder cannot be the root folder"},
      {33, "[ERR_NOFOLDERS] No folders found"},
      {34, "[ERR_CRYPTIC] 0:34"},
      {0, "[ERR_CRYPTIC] 0:0"},
      {-5, "[ERR_CRYPTIC] 0:-5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorText(c.n), QString::fromLatin1(c.text)) << c.n;
}

// A settings object over a skeleton whose popup switches can be set.
class Confirmations : public ::testing::Test {
 protected:
  // Writes a minimal config whose preferences hold an empty popupmessages element, so the popup
  // switches have a parent to live in, then opens Settings on it.
  Confirmations() {
    const auto file = folder_.Write(
        "<tolvargui ver=\"1.2.0\"><preferences><popupmessages/></preferences></tolvargui>");
    settings_ = std::make_unique<Settings>(testing::QPath(file), QStringLiteral("/opt"));
  }
  testing::ConfigFolder folder_;
  std::unique_ptr<Settings> settings_;
  // Records every message box shown in `messages` and answers them in turn from `answers`.
  ScriptedUserInterface ui_;
};

// Switches 1 to 5 are turned off one by one and "all others" is turned off too. Each confirmation
// then returns at once: 3 gives kNo and the rest give kYes. Message 6 is not switched off by
// number here, yet it still gets its answer without a box.
TEST_F(Confirmations, SwitchedOffMessagesAnswerWithoutAsking) {
  const struct {
    int n;
    MsgResult result;
  } cases[] = {
      {1, MsgResult::kYes}, {2, MsgResult::kYes}, {3, MsgResult::kNo},
      {4, MsgResult::kYes}, {5, MsgResult::kYes}, {6, MsgResult::kYes},
  };
  for (int n = 1; n <= 5; ++n)
    settings_->SetDisableMessage(n, true);
  settings_->SetDisableAllOthers(true);
  for (const auto& c : cases)
    EXPECT_EQ(ConfirmMessage(ui_, *settings_, c.n, QStringLiteral("x")), c.result) << c.n;
  // None of the six cases above showed a box.
  EXPECT_TRUE(ui_.messages.empty());

  // 7 to 9 have no switch: they ask even now.
  ui_.answers = {MsgResult::kYes, MsgResult::kNo, MsgResult::kYes};
  EXPECT_EQ(ConfirmMessage(ui_, *settings_, 7), MsgResult::kYes);
  EXPECT_EQ(ConfirmMessage(ui_, *settings_, 8, QStringLiteral("3")), MsgResult::kNo);
  EXPECT_EQ(ConfirmMessage(ui_, *settings_, 9, QStringLiteral("Den")), MsgResult::kYes);
  EXPECT_EQ(ui_.messages.size(), 3u);
}

TEST_F(Confirmations, ShownMessagesCarryTheirTextButtonsIconAndTitle) {
  const QString app = QString::fromLatin1(kAppTitle);
  const struct {
    int n;
    QString text;
    QString expectedText;
    QString title;
    MsgButtons buttons;
    MsgIcon icon;
  } cases[] = {
      {2,
       {},
       "You will lose any changes made to this layout.\r\n\r\nDo you wish to continue?",
       app,
       MsgButtons::kYesNo,
       MsgIcon::kExclamation},
      {3,
       {},
       "The layout file has changed.\r\n\r\nDo you want to save the changes?",
       app,
       MsgButtons::kYesNoCancel,
       MsgIcon::kExclamation},
      {5, "Run the script?", "Run the script?\r\n\r\nDo you wish to continue?", app,
       MsgButtons::kYesNo, MsgIcon::kInformation},
      {6, "/isos/Game.iso", "/isos/Game.iso already exists.\r\nDo you want to replace it?",
       "Save ISO As", MsgButtons::kYesNo, MsgIcon::kExclamation},
      {9, "Den", "Connection 'Den' already exists.\r\nDo you want to replace it?",
       "Save Connection As", MsgButtons::kYesNo, MsgIcon::kExclamation},
      {12, {}, {}, app, MsgButtons::kOK, MsgIcon::kInformation},
  };
  // Every case is answered Yes. The last recorded box is then checked for text, title, buttons and
  // icon. 6 and 9 put the passed text into their own sentence and title, 5 puts it before a fixed
  // question, and 12 shows an empty text with only OK.
  for (const auto& c : cases) {
    ui_.answers = {MsgResult::kYes};
    EXPECT_EQ(ConfirmMessage(ui_, *settings_, c.n, c.text), MsgResult::kYes);
    ASSERT_FALSE(ui_.messages.empty());
    const auto& shown = ui_.messages.back();
    EXPECT_EQ(shown.text, c.expectedText) << c.n;
    EXPECT_EQ(shown.title, c.title) << c.n;
    EXPECT_EQ(shown.buttons, c.buttons) << c.n;
    EXPECT_EQ(shown.icon, c.icon) << c.n;
  }
  // ConfirmationFor builds a message without showing it; for 8 the passed count goes into the
  // first line.
  EXPECT_TRUE(ConfirmationFor(1).text.startsWith(
      QStringLiteral("Layer optimization is recommended before creating an ISO or\r\n")));
  EXPECT_TRUE(
      ConfirmationFor(8, QStringLiteral("4"))
          .text.startsWith(QStringLiteral("ERRORS DETECTED: 4 Missing Files\\Folders\r\n")));
}

// The error box shows the catalogue text under the title with its version, and with the
// exclamation icon. Once "all other messages" is off, the same call adds no box.
TEST_F(Confirmations, ErrorBoxUnlessAllOtherMessagesAreOff) {
  ShowErrorMessage(ui_, *settings_, 2);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, QStringLiteral("[ERR_HELPNOTFOUND] Help file not found"));
  EXPECT_EQ(ui_.messages[0].title, QStringLiteral("TolvarGUI v1.2.0"));
  EXPECT_EQ(ui_.messages[0].icon, MsgIcon::kExclamation);
  settings_->SetDisableAllOthers(true);
  ShowErrorMessage(ui_, *settings_, 2);
  EXPECT_EQ(ui_.messages.size(), 1u);
}

}  // namespace
}  // namespace tolvar
