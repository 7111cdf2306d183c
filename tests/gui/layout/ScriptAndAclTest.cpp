// SPDX-License-Identifier: MIT
// Custom scripts and ACL files over real files: which entries reach the
// editor, in which mode, and what the log and the questions say.
#include <gtest/gtest.h>

#include "gui/layout/AclFile.h"
#include "gui/layout/CustomScript.h"
#include "tests/gui/layout/LayoutTestSupport.h"

namespace tolvar::testing {
namespace {

// Entries: 1 \, 2 \default.xbe, 3 \media, 4 \media\intro.bik,
// 5 \media\demo.bik, 6 \a.bin, 7 \data, 8 \data\x.dat
const std::string kLayout = Lines({
    "# TITLE ID    : 4D530004",
    "D,\\,0,0",
    "F,\\default.xbe,4096,0",
    "D,\\media,0,0",
    "F,\\media\\intro.bik,100,0",
    "F,\\media\\demo.bik,200,0",
    "F,\\a.bin,10,0",
    "D,\\data,0,0",
    "F,\\data\\x.dat,20,0",
});

// Each test starts from kLayout, loaded in SetUp, so the numbers in every expected list are the
// entry numbers listed above kLayout: for example, 6 is \a.bin and 3 is \media.
class Optimisers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(w.Load(kLayout)); }

  // Builds the script text with CRLF line ends: an [INFO] block, then [ACTIONS] with the keys
  // written verbatim in the given order. Message is written only when it is non-empty. Every call
  // writes to the same file name, so a test that calls Script twice runs whichever text was
  // written last. The default version "1.0" is the one the header check accepts; the "1.00" case
  // below is refused.
  QString Script(const std::string& action, const std::vector<std::string>& keys,
                 const std::string& message = "", const std::string& version = "1.0") {
    std::string text = "[INFO]\r\nScriptVersion=" + version + "\r\nScriptName=Test Script\r\n" +
                       "Action=" + action + "\r\n";
    if (!message.empty())
      text += "Message=" + message + "\r\n";
    text += "[ACTIONS]\r\n";
    for (const std::string& k : keys)
      text += k + "\r\n";
    return w.Write("TolvarGUI OPT Test.ini", text);
  }
  // Sends the script to the recording editor. Each editor.calls element holds the mode, the entry
  // list and the message that would reach the editor.
  void RunScript(const QString& file) { RunCustomScript(w.Context(), editor, file); }
  void RunAclText(const std::string& text) {
    // The ACL is named after the title ID in kLayout's header line.
    RunAcl(w.Context(), editor, w.Write("4D530004.acl", text));
  }

  LayoutWorld w;
  RecordingEditor editor;
};

// Key 3 is missing, so reading stops after key 2 and \data\x.dat is never used. The list is {6,
// 4}, which is \a.bin then \media\intro.bik in script order. The message is empty because Script
// wrote no Message line.
TEST_F(Optimisers, ScriptListEndsAtTheFirstMissingNumber) {
  RunScript(Script("MOVEFIRST", {"1=\\a.bin", "2=\\media\\intro.bik", "4=\\data\\x.dat"}));
  ASSERT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(editor.calls[0].mode, kEditorMoveFirst);
  EXPECT_EQ(editor.calls[0].list, (std::vector<qint32>{6, 4}));
  EXPECT_EQ(editor.calls[0].message, QString());
  EXPECT_TRUE(w.LogFrom(QStringLiteral("TolvarGUI v1.2.0 Custom Script Optimizer"))
                  .contains(QStringLiteral("OK")));
}

TEST_F(Optimisers, RemoveScriptRefusesDefaultXbeAndGoesOn) {
  // The action "remove" is lowercase and is still taken as kEditorRemove. Only \media\demo.bik
  // (entry 5) survives. \DEFAULT.XBE, the key "media" with no leading backslash and the bare "\"
  // are refused with errors 15, 14 and 16. The loop checks only that each error text is present,
  // not its order or which key caused it. \gone.bik is reported as MISSING.
  RunScript(Script("remove",
                   {"1=\\DEFAULT.XBE", "2=\\media\\demo.bik", "3=media", "4=\\", "5=\\gone.bik"}));
  ASSERT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(editor.calls[0].mode, kEditorRemove);
  EXPECT_EQ(editor.calls[0].list, (std::vector<qint32>{5}));
  const QStringList log = w.LogTexts();
  for (int n : {15, 14, 16})
    EXPECT_TRUE(log.contains(ErrorText(n))) << n;
  EXPECT_TRUE(w.Logged(QStringLiteral("MISSING> \\gone.bik")));
  EXPECT_TRUE(w.Logged(QStringLiteral("Some errors were found in the script file.")));
  EXPECT_TRUE(w.Logged(QStringLiteral("Expected Script Format: #=\\[FileName]")));
  EXPECT_TRUE(w.Logged(QStringLiteral("Some of the files listed in the script file")));
  EXPECT_FALSE(w.LogFrom(QStringLiteral("TolvarGUI v1.2.0 Custom Script Optimizer"))
                   .contains(QStringLiteral("OK")));
}

TEST_F(Optimisers, FolderThenAFileInsideItIsADuplicate) {
  // \MEDIA matches the folder regardless of case and expands to 3, 4 and 5 (the folder and both of
  // its files). The later \media\intro.bik is therefore a duplicate: error 23 is logged with the
  // key's path on the next line. \a.bin is then appended, giving {3, 4, 5, 6}.
  RunScript(Script("MOVEFIRST", {"1=\\MEDIA", "2=\\media\\intro.bik", "3=\\a.bin"}));
  ASSERT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(editor.calls[0].list, (std::vector<qint32>{3, 4, 5, 6}));
  const QStringList log = w.LogTexts();
  const qsizetype at = log.indexOf(ErrorText(23));
  ASSERT_GE(at, 0);
  EXPECT_EQ(log[at + 1], QStringLiteral("\\media\\intro.bik"));
}

TEST_F(Optimisers, MessageAsksQuestionFiveOnThreeLines) {
  // In the message, "||" breaks a line and "|||" also yields a single break, so no empty line
  // appears in the question or the log. With no queued answer the host answers No.
  const QString file = Script("MOVEFIRST", {"1=\\a.bin"}, "Move the demo||first.|||Then build");
  RunScript(file);  // answered No
  ASSERT_EQ(w.host.confirmations.size(), 1u);
  EXPECT_EQ(w.host.confirmations[0].first, 5);
  EXPECT_EQ(w.host.confirmations[0].second,
            QStringLiteral("Move the demo\r\nfirst.\r\nThen build"));
  EXPECT_TRUE(editor.calls.empty());
  EXPECT_EQ(w.LogFrom(QStringLiteral("Script Info...")).mid(0, 6),
            (QStringList{"Script Info...", "Move the demo", "first.", "Then build",
                         "Do you wish to continue?", "> NO"}));
  // This time the question is answered Yes, so the call goes through and carries the joined
  // message.
  w.host.answers = {true};
  RunScript(file);
  ASSERT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(editor.calls[0].message, QStringLiteral("Move the demo\r\nfirst.\r\nThen build"));
}

TEST_F(Optimisers, EmptyListsEndWithTheirOwnWords) {
  // Each failure ends with its own sentence: an empty [ACTIONS] section gives "No commands were
  // found", and a key with no backslash gives "No commands left to process".
  RunScript(Script("MOVEFIRST", {}));
  EXPECT_TRUE(w.Logged(QStringLiteral("No commands were found in the script file.")));
  RunScript(Script("MOVEFIRST", {"1=bad"}));
  EXPECT_TRUE(w.Logged(QStringLiteral("No commands left to process.")));
  // The count taken here lets the next check look only at entries logged by the third run. A
  // missing file (\gone) does not add "No commands left to process".
  const qsizetype before = w.LogTexts().size();
  RunScript(Script("MOVEFIRST", {"1=\\gone"}));
  EXPECT_FALSE(w.LogTexts().mid(before).contains(QStringLiteral("No commands left to process.")));
  EXPECT_TRUE(editor.calls.empty());
}

TEST_F(Optimisers, HeaderChecksLogTheirTextsAndKeepScriptsOffTheMenu) {
  struct Case {
    std::string text;
    int error;
    QStringList details;
  };
  // The texts use bare LF line ends, unlike Script's CRLF. The error numbers run 32 for a wrong
  // version, 31 for a missing name, 30 for a missing action and 29 for an unknown action.
  const std::vector<Case> cases = {
      {"[INFO]\nScriptVersion=1.00\nScriptName=A\nAction=REMOVE\n",
       32,
       {"ScriptVersion=1.00", "Expected Version: ScriptVersion=1.0"}},
      {"[INFO]\nScriptVersion=1.0\nAction=REMOVE\n",
       31,
       {"ScriptName=", "Expected Format: ScriptName=(Script Name Here)"}},
      {"[INFO]\nScriptVersion=1.0\nScriptName=A\n",
       30,
       {"Action=", "Expected Format: Action=REMOVE|MOVEFIRST"}},
      {"[INFO]\nScriptVersion=1.0\nScriptName=A\nAction=SHUFFLE\n",
       29,
       {"Action=SHUFFLE", "Expected Format: Action=REMOVE|MOVEFIRST"}},
  };
  const std::filesystem::path folder = w.dir / "program";
  std::filesystem::create_directories(folder);
  for (size_t i = 0; i < cases.size(); ++i) {
    WriteText(folder / ("TolvarGUI OPT Bad " + std::to_string(i) + ".ini"), cases[i].text);
  }
  WriteText(folder / "TolvarGUI OPT Good.ini",
            "[INFO]\nScriptVersion=1.0\nScriptName=Demo Remover\nAction=REMOVE\n");
  WriteText(folder / "Other OPT Good.ini",
            "[INFO]\nScriptVersion=1.0\nScriptName=Not Ours\nAction=REMOVE\n");
  w.log.ClearComments();
  // Only "TolvarGUI OPT Good.ini" is offered. The four bad headers are dropped, and "Other OPT
  // Good.ini" does not carry the prefix passed here.
  const auto scripts = FindCustomScripts(QPath(folder), QStringLiteral("TolvarGUI"), w.log);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].caption, QStringLiteral("Demo Remover"));
  const QStringList log = w.LogTexts();
  for (const Case& c : cases) {
    const qsizetype at = log.indexOf(ErrorText(c.error));
    ASSERT_GE(at, 0) << c.error;
    // The line right after each error text is skipped, and the two detail lines follow it.
    EXPECT_EQ(log.mid(at + 2, 2), c.details) << c.error;
  }
  w.log.ClearComments();
  // For a file that does not exist, the log gives error 3 followed by the bare file name, not the
  // full path.
  EXPECT_FALSE(ReadScriptHeader(QPath(folder / "TolvarGUI OPT None.ini"), w.log));
  EXPECT_EQ(w.LogTexts().mid(0, 2),
            (QStringList{ErrorText(3), "TolvarGUI OPT None.ini was not found."}));
}

TEST_F(Optimisers, AclRecordsAndTheirErrors) {
  struct Case {
    std::string record;
    std::vector<qint32> list;
    int error;
  };
  const std::vector<Case> cases = {
      {"EP|d:\\default.xbe|0", {2}, 0}, {"EP|D:\\media|x", {3, 4, 5}, 0},
      {"EP|c:\\a.bin|x", {}, 14},       {"EP|d:\\media\\*.bik|x", {}, 17},
      {"EP|d:\\a.bin", {}, 22},         {"EP|d:\\|x", {}, 16},
  };
  for (const Case& c : cases) {
    editor.calls.clear();
    w.log.ClearComments();
    w.host.answers = {true};
    // The title ID is lowercase here and still matches kLayout's 4D530004. The check after the
    // loop confirms that no case asked a question.
    RunAclText("# TitleID: 4d530004\r\n" + c.record + "\r\n");
    if (c.error == 0) {
      ASSERT_EQ(editor.calls.size(), 1u) << c.record;
      EXPECT_EQ(editor.calls[0].mode, kEditorMoveFirst);
      EXPECT_EQ(editor.calls[0].list, c.list) << c.record;
    } else {
      EXPECT_TRUE(editor.calls.empty()) << c.record;
      const QStringList log = w.LogTexts();
      const qsizetype at = log.indexOf(ErrorText(c.error));
      ASSERT_GE(at, 0) << c.record;
      // The refused record is logged verbatim on the line after its error text.
      EXPECT_EQ(log[at + 1], Q(c.record));
      EXPECT_TRUE(w.Logged(QStringLiteral("No commands left to process.")));
    }
  }
  EXPECT_TRUE(w.host.confirmations.empty());
}

TEST_F(Optimisers, AclTitleIdAnywhereButInformationOnlyFromTheFirstSixLines) {
  std::string text = "# Game ACL\r\n# by someone\r\n";
  // Eight records all name \a.bin, so the list collapses to the single entry {6}.
  for (int i = 2; i < 10; ++i)
    text += "EP|d:\\a.bin|" + std::to_string(i) + "\r\n";
  // The title ID line comes after every record, with extra spaces and uppercase. It is still
  // found, because no question is asked.
  text += "#   TITLEID:  4D530004  \r\n";
  RunAclText(text);
  EXPECT_TRUE(w.host.confirmations.empty());
  ASSERT_EQ(editor.calls.size(), 1u);
  EXPECT_EQ(editor.calls[0].list, (std::vector<qint32>{6}));
  // The information block after "ACL Info..." holds the opening comment lines. The late title line
  // is not logged.
  EXPECT_EQ(w.LogFrom(QStringLiteral("ACL Info...")).mid(0, 3),
            (QStringList{"ACL Info...", "# Game ACL", "# by someone"}));
  EXPECT_FALSE(w.Logged(QStringLiteral("#   TITLEID:  4D530004  ")));
  // Running an ACL stores its folder as the previous ACL folder.
  EXPECT_EQ(w.settings->PreviousACLFolder(), QPath(w.dir.path()));
}

TEST_F(Optimisers, AclWithoutAKnownTitleIdAsksQuestionFour) {
  // This layout has no title ID header line, so the ACL's title ID cannot be matched. Question 4
  // is asked, it is answered No by default, and nothing reaches the editor.
  ASSERT_TRUE(w.Load(Lines({"D,\\,0,0", "F,\\a.bin,1,0"})));
  RunAclText("# TitleID: 4D530004\r\nEP|d:\\a.bin|\r\n");
  ASSERT_EQ(w.host.confirmations.size(), 1u);
  EXPECT_EQ(w.host.confirmations[0].first, 4);
  EXPECT_TRUE(editor.calls.empty());
  EXPECT_TRUE(w.Logged(QStringLiteral("WARNING: TitleID Mismatch")));
  w.host.answers = {true};
  // Even an ACL with no title ID line goes through once the answer is Yes.
  RunAclText("EP|d:\\a.bin|\r\n");
  EXPECT_EQ(editor.calls.size(), 1u);
}

TEST_F(Optimisers, DefaultAclFileAndTheOpenDialog) {
  w.settings->SetPreviousACLFolder(QPath(w.dir.path()));
  // With the folder set but no game folder title known, there is no default file.
  EXPECT_EQ(DefaultAclFile(w.Context()), QString());
  // Once the game folder has title 4D530004 and "4D530004.acl" exists in the previous ACL folder,
  // that file becomes the default.
  const QString file = w.Write("4D530004.acl", "EP|d:\\a.bin|\r\n");
  w.gameFolder.set = true;
  w.gameFolder.titleId = QStringLiteral("4D530004");
  EXPECT_EQ(DefaultAclFile(w.Context()), file);
  w.host.files = {file};
  w.host.answers = {true};
  // The host returns the queued file from the dialog and the queued Yes answer, so exactly one
  // editor call follows.
  EXPECT_TRUE(OpenAclFromDialog(w.Context(), editor, nullptr));
  ASSERT_EQ(w.host.dialogs.size(), 1u);
  EXPECT_EQ(w.host.dialogs[0].title, QStringLiteral("Open ACL File"));
  EXPECT_EQ(w.host.dialogs[0].filter,
            QStringLiteral("ACL files (*.acl)|*.acl|All files (*.*)|*.*"));
  EXPECT_EQ(editor.calls.size(), 1u);
  w.log.ClearComments();
  RunAcl(w.Context(), editor, QPath(w.dir / "gone.acl"));
  EXPECT_EQ(w.LogTexts().mid(0, 2), (QStringList{ErrorText(3), "gone.acl was not found."}));
}

}  // namespace
}  // namespace tolvar::testing
