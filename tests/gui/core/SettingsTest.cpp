// SPDX-License-Identifier: MIT
#include "gui/core/Settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/core/SettingsCatalogue.h"

namespace tolvar {
namespace {

using testing::CatalogueDefaults;
using testing::ConfigFolder;
using testing::ExpectCatalogue;
using testing::Q;
using testing::QPath;
using testing::ReadAll;
using testing::RecentLayouts;

// The install folder handed to every Settings; the default program paths in CatalogueDefaults sit
// under it.
const QString kInstall = QStringLiteral("/opt/tolvar");
// The start folder keeps its trailing separator here, yet the expected folder defaults are
// "/home/user/start", so one is dropped when it is read.
const QString kStart = QStringLiteral("/home/user/start/");

// Every element a write needs; a test swaps in its own version of one part.
struct Parts {
  // Each field is one part of the skeleton, and its default is empty. A test uses designated
  // initializers to replace only the part it needs.
  std::string preferences = "<popupmessages/>";
  std::string folders = "<folders/>";
  std::string layoutmru = "<layoutmru/>";
  std::string ftp = "<ftp/>";
};

// Builds a version 1.2.0 document with CRLF lines and tab indents, with the given parts between
// the fixed patches and forms elements.
std::string Skeleton(const Parts& parts = {}) {
  return "<tolvargui ver=\"1.2.0\">\r\n\t<preferences>" + parts.preferences +
         "<patches/></preferences>\r\n\t" + parts.folders + "\r\n\t" + parts.layoutmru + "\r\n\t" +
         parts.ftp +
         "\r\n\t<forms><frmmain/><frmlog/><frmeditor/><frmpatcher/><frmbrowseftp/><frmmainftp/>"
         "<frmmultigame/></forms>\r\n</tolvargui>\r\n";
}

class SettingsTest : public ::testing::Test {
 protected:
  // Writes the body and loads it; the file path is kept so that Reopen can load it again.
  std::unique_ptr<Settings> Open(const std::string& body) {
    file_ = folder_.Write(body);
    return Reopen();
  }
  // Loads the same file into a new Settings, so whatever an earlier object wrote on destruction
  // can be checked. A load that fails is reported with its error text.
  std::unique_ptr<Settings> Reopen() {
    auto settings = std::make_unique<Settings>(QPath(file_), kInstall, kStart);
    EXPECT_TRUE(settings->ConfigurationLoaded()) << settings->ConfigurationError().toStdString();
    return settings;
  }

  ConfigFolder folder_;
  std::filesystem::path file_;
};

TEST_F(SettingsTest, SkeletonGivesTheCatalogueDefaults) {
  ExpectCatalogue(*Open(Skeleton()), CatalogueDefaults(), "on a skeleton");
}

TEST_F(SettingsTest, EveryKeySurvivesShutdownAndReload) {
  // An empty file is enough for the editor path, since the editor is usable only when its program
  // file exists.
  testing::WriteText(folder_ / "editor", "");
  const std::string editor = (folder_ / "editor").string();
  {
    // The settings live only inside this block. Their destruction writes the file, and Reopen
    // below reads what was written.
    auto settings = Open(Skeleton(
        {.preferences =
             "<listviewdisplay><listviewtext color=\"000000FF\"/><listviewback color=\"00102030\"/>"
             "<listviewledgerfirst color=\"00EEEEEE\"/><listviewledgersecond color=\"00DDDDDD\"/>"
             "</listviewdisplay><popupmessages/>"
             "<externaleditor enabled=\"1\"><displayname>&amp;Edit Pad</displayname><path>" +
             editor +
             "</path><params>-n %0%1%0</params></externaleditor>"
             "<loomkit><makerexe>/usr/bin/ironloom</makerexe><extractexe>/usr/bin/unloom</"
             "extractexe>"
             "</loomkit><downloadlayouts url=\"http://layouts.example/\"/>"}));
    // The optimizer name holds XML special characters that must survive being written and read
    // back.
    settings->SetOptimizer(QStringLiteral("Opt <1> & \"co\""));
    settings->SetVerifyGameFolder(false);
    settings->SetClearLogOnNew(false);
    settings->SetAskFilename(false);
    settings->SetOpenToViewer(false);
    settings->SetLedgerView(false);
    settings->SetDisableMessage(2, true);
    settings->SetDisableMessage(5, true);
    settings->SetDisableAllOthers(true);
    settings->SetPreviousGameFolder(QStringLiteral("/games"));
    settings->SetPreviousLayoutFolder(QString::fromUtf8("/lay\xC3\xA9outs"));
    settings->SetPreviousISOFolder(QStringLiteral("/iso"));
    settings->SetPreviousExtractFolder(QStringLiteral("/extract"));
    settings->SetPreviousACLFolder(QStringLiteral("/acl"));
    settings->SetPreviousDownloadFolder(QString::fromUtf8("/ftp/\xE6\x97\xA5"));
    // Each added layout goes to the front, so the list reads c, b, a.
    for (const char* layout : {"/a.lyt", "/b.lyt", "/c.lyt"})
      settings->AddLayoutFileMRU(Q(layout));
  }
  // "Popups" is "010011": 2 and 5 come from SetDisableMessage, and 6 reflects SetDisableAllOthers.
  // The colours come back through H, so "000000FF" becomes "FF". The editor name loses its '&'.
  const std::map<std::string, QString> expected = {
      {"Optimizer", "Opt <1> & \"co\""},
      {"VerifyGameFolder", "0"},
      {"ClearLogOnNew", "0"},
      {"AskFilename", "0"},
      {"OpenToViewer", "0"},
      {"LedgerView", "0"},
      {"Popups", "010011"},
      {"ListViewForeColor", "FF"},
      {"ListViewBackColor", "102030"},
      {"LedgerFirstColor", "EEEEEE"},
      {"LedgerSecondColor", "DDDDDD"},
      {"ExternalEditor", "1"},
      {"ExternalEditorName", "Edit Pad"},
      {"ExternalEditorPath", Q(editor)},
      {"ExternalEditorParams", "-n %0%1%0"},
      {"MakerEXE", "/usr/bin/ironloom"},
      {"ExtractEXE", "/usr/bin/unloom"},
      {"DownloadLink", "http://layouts.example/"},
      {"PreviousGameFolder", "/games"},
      {"PreviousLayoutFolder", QString::fromUtf8("/lay\xC3\xA9outs")},
      {"PreviousISOFolder", "/iso"},
      {"PreviousExtractFolder", "/extract"},
      {"PreviousACLFolder", "/acl"},
      {"PreviousDownloadFolder", QString::fromUtf8("/ftp/\xE6\x97\xA5")},
      {"LayoutFileMRU", "/c.lyt|/b.lyt|/a.lyt||"}};
  ExpectCatalogue(*Reopen(), expected, "after one run");
  const std::string once = ReadAll(file_);
  // The second reopen reads the file written by the first one, and an unchanged run must leave the
  // bytes the same.
  ExpectCatalogue(*Reopen(), expected, "after two runs");
  EXPECT_EQ(ReadAll(file_), once) << "an unchanged run rewrites the same file";
}

// Six or eight upper-case hex digits are read, with or without "&H". The ten-digit text gives its
// last eight. Lower case, three digits, "&HFF", spaces, "0x" and empty text all give the default
// 0x80000008.
TEST_F(SettingsTest, ColourValuesFollowTheReadingRule) {
  struct Case {
    const char* stored;
    quint32 expected;
  } cases[] = {
      {"0000FF", 0x000000FF},     {"&H000000FF", 0x000000FF}, {"00FFFFFF", 0x00FFFFFF},
      {"&H00FFFFFF", 0x00FFFFFF}, {"80000012", 0x80000012},   {"1180000012", 0x80000012},
      {"&HFF", 0x80000008},       {"0000ff", 0x80000008},     {"FFF", 0x80000008},
      {"", 0x80000008},           {"00 0FF", 0x80000008},     {"0x00FF", 0x80000008},
  };
  for (const auto& c : cases) {
    const auto settings =
        Open(Skeleton({.preferences = std::string("<listviewdisplay><listviewtext color=\"") +
                                      c.stored + "\"/></listviewdisplay>"}));
    EXPECT_EQ(settings->ListViewForeColor(), c.expected) << c.stored;
  }
}

TEST_F(SettingsTest, DisableMessageCoversSwitchesOneToSix) {
  auto settings = Open(Skeleton(
      {.preferences =
           "<popupmessages><customscriptmsg disable=\"1\"/><allothermessages disable=\"1\"/>"
           "<optimizefirstmsg disable=\"yes\"/></popupmessages>"}));
  // Index n is switch n. 0, 7 and 8 are outside the range and read false. Only disable="1" counts,
  // so optimizefirstmsg with "yes" reads false. customscriptmsg sets switch 5 and allothermessages
  // sets switch 6.
  const bool expected[] = {false, false, false, false, false, true, true, false, false};
  for (int n = 0; n <= 8; ++n)
    EXPECT_EQ(settings->DisableMessage(n), expected[n]) << n;
  EXPECT_TRUE(settings->DisableAllOthers());

  // Switch 6 stays on and 7 is not taken. Setting switch 1 writes "1" over the stored "yes".
  settings->SetDisableMessage(6, false);  // only 1 to 5 can be set this way
  settings->SetDisableMessage(7, true);
  settings->SetDisableMessage(1, true);
  EXPECT_TRUE(settings->DisableMessage(6));
  EXPECT_FALSE(settings->DisableMessage(7));
  EXPECT_EQ(settings->ReadAttribute(QStringLiteral("/preferences/popupmessages/optimizefirstmsg"),
                                    QStringLiteral("disable"), QString()),
            QStringLiteral("1"));
}

// Without a popupmessages element, a switch set during a run is held in memory but is not saved,
// so it is off again after reopening.
TEST_F(SettingsTest, SwitchesWithoutTheirParentAreNotKept) {
  {
    auto settings = Open(Skeleton({.preferences = "<optimizer name=\"x\"/>"}));
    for (int n = 1; n <= 6; ++n)
      EXPECT_FALSE(settings->DisableMessage(n)) << n;
    settings->SetDisableMessage(1, true);
    EXPECT_TRUE(settings->DisableMessage(1)) << "the run keeps the value";
  }
  EXPECT_FALSE(Reopen()->DisableMessage(1));
}

// The editor is usable only when enabled is exactly "1", the name is still non-empty after '&' is
// removed and spaces are trimmed, the path is an existing file, and the params hold %1 or %2. The
// shown name is empty whenever the editor is not enabled.
TEST_F(SettingsTest, ExternalEditorNeedsNameProgramAndFilePlaceholder) {
  testing::WriteText(folder_ / "edit", "");
  const std::string present = (folder_ / "edit").string();
  struct Case {
    const char* enabled;
    const char* name;
    std::string path;
    const char* params;
    bool usable;
    const char* shownName;
  } cases[] = {
      {"1", "&amp;Kate", present, "%1", true, "Kate"},
      {"1", " Ka&amp;te ", present, "--line 1 %2", true, "Kate"},
      {"1", "Kate", present, "/n", false, "Kate"},
      {"1", "Kate", present, "", false, "Kate"},
      {"1", "Kate", present + ".missing", "%1", false, "Kate"},
      {"1", "Kate", folder_.path().string(), "%1", false, "Kate"},  // a folder is no program
      {"1", " &amp; ", present, "%1", false, ""},
      {"0", "Kate", present, "%1", false, ""},
      {"yes", "Kate", present, "%1", false, ""},
  };
  for (const auto& c : cases) {
    const auto settings = Open(
        Skeleton({.preferences = std::string("<externaleditor enabled=\"") + c.enabled +
                                 "\"><displayname>" + c.name + "</displayname><path>" + c.path +
                                 "</path><params>" + c.params + "</params></externaleditor>"}));
    EXPECT_EQ(settings->ExternalEditor(), c.usable) << c.name << " " << c.path << " " << c.params;
    EXPECT_EQ(settings->ExternalEditorName(), Q(c.shownName)) << c.name;
  }
}

TEST_F(SettingsTest, RecentLayoutsMoveToTheFront) {
  struct Case {
    const char* name;
    std::vector<const char*> added;  // oldest first, on top of the stored list
    const char* stored;              // <layout> texts, newest first
    const char* expected;            // slots 0 to 4
  } cases[] = {
      {"known entry moves up with the new spelling",
       {"C:\\A.lyt"},
       "<layout>0</layout><layout>1</layout><layout>2</layout><layout>c:\\a.lyt</layout>"
       "<layout>4</layout>",
       "C:\\A.lyt|0|1|2|4"},
      {"sixth distinct drops the oldest",
       {"6"},
       "<layout>1</layout><layout>2</layout><layout>3</layout><layout>4</layout><layout>5</layout>",
       "6|1|2|3|4"},
      {"newest again changes nothing", {"1"}, "<layout>1</layout><layout>2</layout>", "1|2|||"},
      {"stored repeats and empties are dropped",
       {},
       "<layout>x</layout><layout></layout><layout>X</layout><layout>y</layout>",
       "x|y|||"},
      {"more than five stored",
       {},
       "<layout>1</layout><layout>2</layout><layout>3</layout><layout>4</layout><layout>5</layout>"
       "<layout>6</layout>",
       "1|2|3|4|5"},
      {"fills free slots", {"a", "b", "A"}, "", "A|b|||"},
  };
  for (const auto& c : cases) {
    auto settings =
        Open(Skeleton({.layoutmru = std::string("<layoutmru>") + c.stored + "</layoutmru>"}));
    // The added files are applied oldest first, so the last one ends up in slot 0.
    for (const char* file : c.added)
      settings->AddLayoutFileMRU(Q(file));
    EXPECT_EQ(RecentLayouts(*settings), Q(c.expected)) << c.name;
  }
}

// The new layout is written before the old one, and the empty stored entry is gone. The previous
// game folder is written as the start folder without its separator, although the run never set it.
TEST_F(SettingsTest, ShutdownWritesFoldersAndListNewestFirst) {
  {
    auto settings = Open(
        Skeleton({.layoutmru = "<layoutmru><layout>old</layout><layout></layout></layoutmru>"}));
    settings->AddLayoutFileMRU(QStringLiteral("new"));
    settings->SetPreviousISOFolder(QStringLiteral("/iso"));
  }
  QStringList layouts;
  auto settings = Reopen();
  settings->ReadTextSection(QStringLiteral("/layoutmru"), QStringLiteral("layout"), 0, layouts);
  EXPECT_EQ(layouts, (QStringList{"new", "old"}));
  EXPECT_EQ(settings->ReadText(QStringLiteral("/folders/previousisofolder"), QString()),
            QStringLiteral("/iso"));
  EXPECT_EQ(settings->ReadText(QStringLiteral("/folders/previousgamefolder"), QString()),
            QStringLiteral("/home/user/start"));
}

// Only opening and then destroying the Settings rewrites the file: the blank and space-only layout
// entries are removed, and the indented empty element is left.
TEST_F(SettingsTest, EmptyRecentListLeavesNoLayoutElements) {
  Open(Skeleton(
      {.layoutmru =
           "<layoutmru>\r\n\t\t<layout></layout>\r\n\t\t<layout> </layout>\r\n\t</layoutmru>"}));
  const std::string saved = ReadAll(file_);
  EXPECT_EQ(saved.find("<layout>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<layoutmru>\r\n\t</layoutmru>"), std::string::npos) << saved;
}

// A 1.1.0 file is refused with [ERR_XMLVER]. Its values are ignored, so the defaults apply, such
// as OpenToViewer true and an empty first slot. Writes fail, and the file stays byte for byte as
// it was.
TEST_F(SettingsTest, FailedOpenLoadsNothingAndWritesNothing) {
  const std::string body =
      "<tolvargui ver=\"1.1.0\"><preferences><opento viewer=\"0\"/></preferences>"
      "<layoutmru><layout>a</layout></layoutmru></tolvargui>";
  file_ = folder_.Write(body);
  const std::string before = ReadAll(file_);
  {
    Settings settings(QPath(file_), kInstall, kStart);
    EXPECT_FALSE(settings.ConfigurationLoaded());
    EXPECT_TRUE(settings.ConfigurationError().contains(QStringLiteral("[ERR_XMLVER]")));
    EXPECT_TRUE(settings.OpenToViewer());
    EXPECT_EQ(settings.LayoutFileMRU(0), QString());
    settings.AddLayoutFileMRU(QStringLiteral("b"));
    EXPECT_FALSE(settings.WriteText(QStringLiteral("/layoutmru"), QStringLiteral("layout"),
                                    QStringLiteral("c"), true));
  }
  EXPECT_EQ(ReadAll(file_), before);
}

// Saving with false stores only left and top, so frmlog's width falls back to the default. A form
// without an element under forms, like frmnowhere, is not stored. Loading with false reads only
// the place, and negative coordinates are kept.
TEST_F(SettingsTest, FormPositionsAreKeptInTwips) {
  const FormPosition defaults{100, 200, 6120, 4000};
  {
    auto settings = Open(Skeleton());
    const FormPosition none = settings->LoadFormPosition(QStringLiteral("frmlog"), true, defaults);
    EXPECT_EQ(none.left, 100);
    EXPECT_EQ(none.height, 4000);
    settings->SaveFormPosition(QStringLiteral("frmlog"), {-1500, 30, 7000, 8000}, false);
    settings->SaveFormPosition(QStringLiteral("frmmain"), {15, 30, 9000, 6000}, true);
    settings->SaveFormPosition(QStringLiteral("frmnowhere"), {1, 2, 3, 4}, true);
  }
  auto settings = Reopen();
  const FormPosition log = settings->LoadFormPosition(QStringLiteral("frmlog"), true, defaults);
  EXPECT_EQ(log.left, -1500);
  EXPECT_EQ(log.top, 30);
  EXPECT_EQ(log.width, 6120) << "not saved, so the default";
  const FormPosition main = settings->LoadFormPosition(QStringLiteral("frmmain"), true, defaults);
  EXPECT_EQ(main.width, 9000);
  EXPECT_EQ(main.height, 6000);
  const FormPosition onlyPlace =
      settings->LoadFormPosition(QStringLiteral("frmmain"), false, defaults);
  EXPECT_EQ(onlyPlace.left, 15);
  EXPECT_EQ(onlyPlace.width, 6120);
  EXPECT_EQ(settings->LoadFormPosition(QStringLiteral("frmnowhere"), true, defaults).left, 100);
}

// The list is cleared before it is filled, and the count of names is returned. Names with '&',
// '"', a non-ASCII letter or a tab are dropped, and so is a repeat that differs only in case.
// "~Den!" is kept.
TEST_F(SettingsTest, ConnectionListKeepsOnlySafeNames) {
  const auto settings = Open(
      Skeleton({.ftp = "<ftp><connection name=\"Living Room\"/><connection name=\"A&amp;B\"/>"
                       "<connection name=\"say &quot;hi&quot;\"/><connection name=\"Caf\xE9\"/>"
                       "<connection name=\"tab&#9;x\"/><connection name=\"living room\"/>"
                       "<connection name=\"~Den!\"/></ftp>"}));
  QStringList names{QStringLiteral("stale")};
  EXPECT_EQ(settings->GetConnectionList(names), 2);
  EXPECT_EQ(names, (QStringList{"Living Room", "~Den!"}));
}

// The stored text is trimmed and loses one trailing separator, unless that would leave only a
// root. "C:\\" stored becomes "C:\", "/" stays "/", and an empty value gives the start folder.
TEST_F(SettingsTest, PreviousFoldersLoseOneTrailingSeparator) {
  struct Case {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"  C:\\Games\\  ", "C:\\Games"},
      {"C:\\\\", "C:\\"},
      {"/home/u/", "/home/u"},
      {"/", "/"},
      {"/srv", "/srv"},
      {"", "/home/user/start"},
  };
  for (const auto& c : cases) {
    const auto settings = Open(Skeleton({.folders = std::string("<folders><previousaclfolder>") +
                                                    c.stored + "</previousaclfolder></folders>"}));
    EXPECT_EQ(settings->PreviousACLFolder(), Q(c.expected)) << c.stored;
  }
}

}  // namespace
}  // namespace tolvar
