// SPDX-License-Identifier: MIT
// Connection profiles in the configuration document: loading rules, saving,
// renaming and the choice of the active connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/gui/support/QtPrinting.h"
#include "gui/core/Settings.h"
#include "gui/remote/ConnectionProfile.h"
#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

// Converts test text to a QString for the settings calls.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The name is put into the attribute as given, so callers pass names that need no XML escaping.
std::string Element(const std::string& name, const std::string& inner) {
  return "<connection name=\"" + name + "\">" + inner + "</connection>";
}

// Each test writes its own configuration file into a temporary folder and opens a Settings object
// on it.
class ConnectionProfileTest : public ::testing::Test {
 protected:
  // A configuration whose /ftp holds `ftp`; the settings object reads it.
  Settings& Open(const std::string& ftp) {
    // The previous Settings object writes its file when it ends, so it is destroyed before the new
    // text is written; otherwise it would overwrite that text.
    m_settings.reset();
    testing::WriteText(File(),
                       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                       "<tolvargui ver=\"1.2.0\"><preferences><popupmessages/></preferences>"
                       "<folders/><layoutmru/><ftp>" +
                           ftp + "</ftp><forms/></tolvargui>");
    return Reopen();
  }
  // The file as the last settings object left it at its end.
  Settings& Reopen() {
    m_settings.reset();
    // A new object is built from the configuration file and the folder that holds it.
    m_settings = std::make_unique<Settings>(Q(File().string()), Q(m_dir.path().string()));
    // A failed load is reported with the settings' own error text.
    EXPECT_TRUE(m_settings->ConfigurationLoaded())
        << m_settings->ConfigurationError().toStdString();
    return *m_settings;
  }
  std::filesystem::path File() const { return m_dir / "TolvarGUI.xml"; }

  testing::TempDir m_dir;
  std::unique_ptr<Settings> m_settings;
};

// A profile with every field stored next to one with nothing stored, loaded in turn into the same
// object.
TEST_F(ConnectionProfileTest, LoadsStoredFieldsAndDefaultsForMissingOnes) {
  Settings& settings =
      Open(Element("Den",
                   "<ipaddress>192.168.1.20</ipaddress><port>2121</port><userid>me</userid>"
                   "<password>pw</password><passivemode enabled=\"1\"/><boostmode enabled=\"0\"/>"
                   "<downloadicons enabled=\"0\"/><verifymd5 enabled=\"1\"/>"
                   "<autodetectonfail enabled=\"1\" nickname=\"Den "
                   "Xbox\"/><layoutfolder>E:\\Layouts</layoutfolder>"
                   "<gamefolders><folder>F:\\Games</folder><folder>E:\\Apps</folder></gamefolders>"
                   "<shortcuts><shortcut name=\"Dash\">C:\\evoxdash.xbe</shortcut></shortcuts>") +
           Element("Bare", ""));
  ConnectionProfile den(&settings);
  den.LoadConnection(QStringLiteral("Den"));
  EXPECT_EQ(den.Connection(), "Den");
  EXPECT_EQ(den.LoadedName(), "Den");
  EXPECT_EQ(den.IPAddress(), "192.168.1.20");
  EXPECT_EQ(den.Port(), 2121);
  EXPECT_EQ(den.UserID(), "me");
  EXPECT_EQ(den.Password(), "pw");
  EXPECT_TRUE(den.PassiveMode());
  EXPECT_FALSE(den.BoostMode());
  EXPECT_FALSE(den.DownloadIcons());
  EXPECT_TRUE(den.VerifyMD5());
  EXPECT_TRUE(den.AutoDetectOnFail());
  EXPECT_EQ(den.Nickname(), "Den Xbox");
  EXPECT_EQ(den.LayoutFolder(), "E:\\Layouts");
  // Game folders and shortcuts are numbered from 1; asking past the end, as with folder 3, gives
  // an empty string.
  ASSERT_EQ(den.GameFolderCount(), 2);
  EXPECT_EQ(den.GameFolder(1), "F:\\Games");
  EXPECT_EQ(den.GameFolder(2), "E:\\Apps");
  EXPECT_EQ(den.GameFolder(3), "");
  ASSERT_EQ(den.ShortcutCount(), 1);
  EXPECT_EQ(den.ShortcutName(1), "Dash");
  EXPECT_EQ(den.ShortcutXBE(1), "C:\\evoxdash.xbe");
  // The address is checked before the folders: a bare profile gives kNoAddress, and once an
  // address is set it gives kNoGameFolder.
  EXPECT_EQ(den.VerifyGameFolderConnection(), ConnectionProfile::kGameFoldersReady);

  den.LoadConnection(QStringLiteral("Bare"));  // nothing stored: the defaults
  // Defaults for a profile with nothing stored: port 21, the built-in login, passive and MD5
  // checks off, boost and icon download on.
  EXPECT_EQ(den.Port(), 21);
  EXPECT_EQ(den.UserID(), "xbox");
  EXPECT_EQ(den.Password(), "qokv");
  EXPECT_FALSE(den.PassiveMode());
  EXPECT_TRUE(den.BoostMode());
  EXPECT_TRUE(den.DownloadIcons());
  EXPECT_FALSE(den.VerifyMD5());
  EXPECT_FALSE(den.AutoDetectOnFail());
  EXPECT_EQ(den.GameFolderCount(), 0);
  EXPECT_EQ(den.ShortcutCount(), 0);
  EXPECT_EQ(den.VerifyGameFolderConnection(), ConnectionProfile::kNoAddress);
  den.SetIPAddress(QStringLiteral("10.0.0.2"));
  EXPECT_EQ(den.VerifyGameFolderConnection(), ConnectionProfile::kNoGameFolder);
}

TEST_F(ConnectionProfileTest, PortOutOfRangeReadsAndSavesAs21) {
  // Each stored port text and the port it must read as; bad text, zero, negatives, values above
  // 65535 and digit strings too long for the type all become 21, while 65535 is kept.
  const struct {
    const char* stored;
    qint32 port;
  } cases[] = {{"0", 21},  {"65536", 21},       {"abc", 21},      {"", 21},
               {"-5", 21}, {"99999999999", 21}, {"65535", 65535}, {"2121", 2121}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Settings& settings = Open(Element("P", std::string("<port>") + c.stored + "</port>"));
    ConnectionProfile profile(&settings);
    profile.LoadConnection(QStringLiteral("P"));
    EXPECT_EQ(profile.Port(), c.port);
    // Saving writes the corrected port back, so a bad stored value does not survive a save.
    ASSERT_TRUE(profile.SaveConnection());
    EXPECT_EQ(settings.ReadText(QStringLiteral("/ftp/connection[@name=\"P\"]/port"), QString()),
              QString::number(c.port));
  }
}

TEST_F(ConnectionProfileTest, EmptyLogInUsesTheDefaultsFromTheSettingsAndSavesThem) {
  // Empty login elements count as missing, so the built-in user and password are used and saved.
  Settings& settings = Open(Element("P", "<userid></userid><password></password>"));
  ConnectionProfile profile(&settings);
  profile.LoadConnection(QStringLiteral("P"));
  EXPECT_EQ(profile.UserID(), "xbox");
  EXPECT_EQ(profile.Password(), "qokv");
  ASSERT_TRUE(profile.SaveConnection());
  EXPECT_EQ(settings.ReadText(QStringLiteral("/ftp/connection[@name=\"P\"]/password"), QString()),
            "qokv");

  // A defaultlogin element under ftp replaces the built-in login for profiles that store none.
  Settings& configured =
      Open("<defaultlogin userid=\"admin\" password=\"letmein\"/>" + Element("P", ""));
  ConnectionProfile other(&configured);
  other.LoadConnection(QStringLiteral("P"));
  EXPECT_EQ(other.UserID(), "admin");
  EXPECT_EQ(other.Password(), "letmein");
}

TEST_F(ConnectionProfileTest, GameFoldersAndShortcutsMustBeWellFormed) {
  // Eight folders and seven shortcuts, of which only a few pass the loader's checks.
  Settings& settings = Open(Element(
      "P",
      "<gamefolders><folder>F:\\Games\\</folder><folder>f:\\Lower</folder><folder>F:\\</folder>"
      "<folder>F:\\\\x</folder><folder>F:\\Games/x</folder><folder>D:\\Games</folder>"
      "<folder>Q:\\Games</folder><folder>E:\\Apps</folder></gamefolders>"
      "<shortcuts><shortcut name=\"DVD\">D:\\default.xbe</shortcut>"
      "<shortcut name=\"Exe\">F:\\Games\\x.exe</shortcut>"
      "<shortcut name=\"Upper\">F:\\Games\\Demo\\DEFAULT.XBE</shortcut>"
      "<shortcut name=\"A&amp;B\">F:\\a.xbe</shortcut>"
      "<shortcut name=\"Empty\"></shortcut>"
      "<shortcut name=\"Lower drive\">f:\\a.xbe</shortcut>"
      "<shortcut name=\"Dash\">C:\\dash.xbe</shortcut></shortcuts>"
      "<autodetectonfail enabled=\"1\" nickname=\"\"/>"));
  ConnectionProfile profile(&settings);
  profile.LoadConnection(QStringLiteral("P"));
  QStringList folders;
  for (int i = 1; i <= profile.GameFolderCount(); ++i)
    folders << profile.GameFolder(i);
  // Kept in stored order are F:\Games with its trailing backslash dropped, D:\Games and E:\Apps;
  // the lower-case drive, drive root, doubled backslash, forward slash and Q: entries are dropped.
  EXPECT_EQ(folders, (QStringList{"F:\\Games", "D:\\Games", "E:\\Apps"}));
  QStringList shortcuts;
  for (int i = 1; i <= profile.ShortcutCount(); ++i)
    shortcuts << profile.ShortcutName(i);
  // Only Upper, with an upper-case DEFAULT.XBE, and Dash survive; the D: path, .exe target,
  // ampersand name, empty path and lower-case drive are dropped.
  EXPECT_EQ(shortcuts, (QStringList{"Upper", "Dash"}));
  EXPECT_FALSE(profile.AutoDetectOnFail());  // flag on, but no nickname
}

TEST_F(ConnectionProfileTest, SaveRenamesAndReplacesAndSurvivesTheFile) {
  Settings& settings = Open(Element("A", "<ipaddress>1.2.3.4</ipaddress>") +
                            Element("Other", "<ipaddress>9.9.9.9</ipaddress>"));
  ConnectionProfile profile(&settings);
  profile.LoadConnection(QStringLiteral("A"));
  // Renaming from A to B and saving removes A, appends B after Other and moves LoadedName to B.
  profile.SetConnection(QStringLiteral("B"));
  profile.SetPort(2121);
  profile.SetPassiveMode(true);
  profile.SetNickname(QStringLiteral("Den"));
  profile.SetAutoDetectOnFail(true);
  profile.SetLayoutFolder(QStringLiteral("E:\\Layouts"));
  profile.AddGameFolder(QStringLiteral("F:\\Games"));
  profile.AddGameFolder(QStringLiteral("G:\\More"));
  profile.AddShortcut(QStringLiteral("Dash"), QStringLiteral("C:\\dash.xbe"));
  ASSERT_TRUE(profile.SaveConnection());
  EXPECT_EQ(profile.LoadedName(), "B");
  QStringList names;
  settings.GetConnectionList(names);
  EXPECT_EQ(names, (QStringList{"Other", "B"}));

  // Saved under the name of another profile: that one is replaced.
  profile.SetConnection(QStringLiteral("Other"));
  ASSERT_TRUE(profile.SaveConnection());
  settings.GetConnectionList(names);
  EXPECT_EQ(names, (QStringList{"Other"}));

  // Reopening destroys the first object, which writes the file; the data read back shows the save
  // survives on disk.
  Settings& reopened = Reopen();  // the first object wrote the file at its end
  ConnectionProfile loaded(&reopened);
  loaded.LoadConnection(QStringLiteral("Other"));
  EXPECT_EQ(loaded.IPAddress(), "1.2.3.4");
  EXPECT_EQ(loaded.Port(), 2121);
  EXPECT_TRUE(loaded.PassiveMode());
  EXPECT_TRUE(loaded.AutoDetectOnFail());
  EXPECT_EQ(loaded.Nickname(), "Den");
  EXPECT_EQ(loaded.LayoutFolder(), "E:\\Layouts");
  ASSERT_EQ(loaded.GameFolderCount(), 2);
  EXPECT_EQ(loaded.GameFolder(2), "G:\\More");
  ASSERT_EQ(loaded.ShortcutCount(), 1);
  EXPECT_EQ(loaded.ShortcutXBE(1), "C:\\dash.xbe");

  // SaveShortcuts writes only the shortcut list: the name holding a quote is dropped and the two
  // game folders are untouched.
  loaded.ClearShortcuts();
  loaded.AddShortcut(QStringLiteral("Demo"), QStringLiteral("F:\\Games\\Demo\\default.xbe"));
  loaded.AddShortcut(QStringLiteral("Bad\"Name"), QStringLiteral("F:\\x.xbe"));
  loaded.SaveShortcuts();
  ConnectionProfile again(&reopened);
  again.LoadConnection(QStringLiteral("Other"));
  ASSERT_EQ(again.ShortcutCount(), 1);
  EXPECT_EQ(again.ShortcutName(1), "Demo");
  EXPECT_EQ(again.GameFolderCount(), 2);
}

TEST_F(ConnectionProfileTest, UnsafeOrEmptyNamesAreNotSaved) {
  Settings& settings = Open("");
  // An empty name and names with a quote or an ampersand are refused, and none of them leaves an
  // element behind.
  for (const char* name : {"", "Bad\"Name", "A&B"}) {
    ConnectionProfile profile(&settings);
    profile.SetConnection(QString::fromLatin1(name));
    EXPECT_FALSE(profile.SaveConnection()) << name;
  }
  QStringList names;
  EXPECT_EQ(settings.GetConnectionList(names), 0);
}

TEST_F(ConnectionProfileTest, ActiveConnectionIsChosenByNameIgnoringCase) {
  const std::string two = Element("First", "<ipaddress>1.1.1.1</ipaddress>") +
                          Element("Second", "<ipaddress>2.2.2.2</ipaddress>");
  const struct {
    // Each case gives the ftp content, whether LoadActiveConnection succeeds, the address it loads
    // and the active name stored afterwards.
    const char* name;
    std::string ftp;
    bool loaded;
    const char* address;
    const char* storedAfter;
  } cases[] = {
      {"no profiles", "<activeconnection name=\"First\"/>", false, "", "First"},
      {"no name yet", "<activeconnection/>" + two, true, "1.1.1.1", "First"},
      {"other letter case", "<activeconnection name=\"sECOND\"/>" + two, true, "2.2.2.2", "sECOND"},
      {"unknown name", "<activeconnection name=\"Third\"/>" + two, false, "", "Third"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings& settings = Open(c.ftp);
    ConnectionProfile active(&settings);
    // With no name stored, the first listed profile is loaded and its name stored; a name in
    // another case loads the match but keeps the stored spelling; an unknown name fails and stays
    // as it was.
    EXPECT_EQ(LoadActiveConnection(settings, active), c.loaded);
    EXPECT_EQ(active.IPAddress(), c.address);
    EXPECT_EQ(settings.ReadAttribute(QStringLiteral("/ftp/activeconnection"),
                                     QStringLiteral("name"), QString()),
              c.storedAfter);
  }
}

// The list keeps one name per case-blind key, so every road to a profile
// follows that key: adding, loading, renaming, replacing and the active
// connection.
class ProfileNameKeyTest : public ConnectionProfileTest {
 protected:
  // Two profiles, the first with a mixed-case two-word name, which the tests below reach in other
  // letter cases.
  Settings& OpenAvaAndOther() {
    return Open(Element("Ava Stall", "<ipaddress>1.1.1.1</ipaddress>") +
                Element("Other", "<ipaddress>9.9.9.9</ipaddress>"));
  }
  static QStringList Names(Settings& settings) {
    QStringList names;
    settings.GetConnectionList(names);
    return names;
  }
  // A new profile "ava stall" at 2.2.2.2, saved as after Yes to replacing.
  static void AddAvaInLowerCase(Settings& settings) {
    ConnectionProfile added(&settings);
    added.SetConnection(QStringLiteral("ava stall"));
    added.SetIPAddress(QStringLiteral("2.2.2.2"));
    EXPECT_TRUE(added.SaveConnection());
  }
  static QString AddressOf(Settings& settings, const char* name) {
    ConnectionProfile profile(&settings);
    profile.LoadConnection(QString::fromLatin1(name));
    return profile.IPAddress();
  }
};

TEST_F(ProfileNameKeyTest, AddingANameInAnotherCaseReplacesThatProfile) {
  Settings& settings = OpenAvaAndOther();
  AddAvaInLowerCase(settings);
  // The replacement keeps one entry under the new spelling, listed after Other, with the new
  // address.
  EXPECT_EQ(Names(settings), (QStringList{"Other", "ava stall"}));
  EXPECT_EQ(AddressOf(settings, "Ava Stall"), "2.2.2.2");
}

TEST_F(ProfileNameKeyTest, LoadingByAnotherCaseFindsTheStoredProfile) {
  Settings& settings = OpenAvaAndOther();
  ConnectionProfile loaded(&settings);
  loaded.LoadConnection(QStringLiteral("AVA STALL"));
  EXPECT_EQ(loaded.IPAddress(), "1.1.1.1");
  // Loading by another case gives back the name as stored, not as asked for.
  EXPECT_EQ(loaded.Connection(), "Ava Stall") << "the name as stored";
  EXPECT_EQ(loaded.LoadedName(), "Ava Stall");
}

// A rename in letter case alone keeps one profile with its data; a rename
// onto another profile's name in another case replaces that profile (the
// user said Yes).
TEST_F(ProfileNameKeyTest, RenamingFollowsTheKey) {
  // Each case loads one profile, renames it and saves; the list and the address under the
  // case-blind key are then compared.
  const struct {
    const char* loaded;
    const char* renamed;
    QStringList names;
    const char* address;
  } cases[] = {
      {"ava stall", "AVA STALL", {"Other", "AVA STALL"}, "1.1.1.1"},
      {"Other", "AVA stall", {"AVA stall"}, "9.9.9.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.renamed);
    Settings& settings = OpenAvaAndOther();
    ConnectionProfile profile(&settings);
    profile.LoadConnection(QString::fromLatin1(c.loaded));
    profile.SetConnection(QString::fromLatin1(c.renamed));
    ASSERT_TRUE(profile.SaveConnection());
    EXPECT_EQ(Names(settings), c.names);
    EXPECT_EQ(AddressOf(settings, "ava Stall"), c.address);
  }
}

TEST_F(ProfileNameKeyTest, TheActiveConnectionFollowsTheKey) {
  Settings& settings = OpenAvaAndOther();
  AddAvaInLowerCase(settings);
  // The active name is stored in the spelling the profile had before the lower-case replacement.
  settings.WriteAttribute(QStringLiteral("/ftp"), QStringLiteral("activeconnection"),
                          QStringLiteral("name"), QStringLiteral("Ava Stall"));
  ConnectionProfile active(&settings);
  EXPECT_TRUE(LoadActiveConnection(settings, active));
  // The active profile is found by key and takes the stored lower-case spelling.
  EXPECT_EQ(active.Connection(), "ava stall");
  EXPECT_EQ(active.IPAddress(), "2.2.2.2");
}

// A document that already holds two elements of one key (written before
// the rule) loads the listed one, and saving leaves that one alone.
TEST_F(ConnectionProfileTest, AKeyStoredTwiceLoadsTheListedElementAndSavesOne) {
  Settings& settings = Open(Element("Ava Stall", "<ipaddress>1.1.1.1</ipaddress>") +
                            Element("ava stall", "<ipaddress>2.2.2.2</ipaddress>"));
  QStringList names;
  settings.GetConnectionList(names);
  // The list shows only the first element of a key stored twice.
  ASSERT_EQ(names, QStringList{"Ava Stall"});
  ConnectionProfile profile(&settings);
  profile.LoadConnection(QStringLiteral("ava stall"));
  EXPECT_EQ(profile.Connection(), "Ava Stall");
  EXPECT_EQ(profile.IPAddress(), "1.1.1.1") << "the element the list shows";
  ASSERT_TRUE(profile.SaveConnection());
  settings.GetConnectionList(names);
  EXPECT_EQ(names, QStringList{"Ava Stall"});
  ConnectionProfile again(&settings);
  again.LoadConnection(QStringLiteral("Ava Stall"));
  EXPECT_EQ(again.IPAddress(), "1.1.1.1");
  // After the save no element remains under the second spelling: the attribute read falls back to
  // the empty default.
  EXPECT_EQ(settings.ReadAttribute(QStringLiteral("/ftp/connection[@name=\"ava stall\"]"),
                                   QStringLiteral("name"), QString()),
            QString())
      << "no hidden element left behind";
}

}  // namespace
}  // namespace tolvar
