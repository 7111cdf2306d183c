// SPDX-License-Identifier: MIT
#include "gui/core/ConfigurationDocument.h"

#include <gtest/gtest.h>

#include "tests/gui/core/ConfigTestSupport.h"

namespace tolvar {
namespace {

using testing::ConfigFolder;
using testing::kDeclaration;
using testing::Q;
using testing::QPath;
using testing::ReadAll;

// Root element name that every Open in this file must find. The match is case-sensitive: the
// <TolvarGUI> case in RejectsWrongRootOrVersion is refused.
const QString kRoot = QStringLiteral("tolvargui");
// Must equal the root's ver attribute exactly. "1.2.1", "1.2.0 " with a trailing space, and an
// upper-case VER attribute are all refused as the wrong version.
const QString kVersion = QStringLiteral("1.2.0");
// Every expected error begins with this heading, then a bracketed code, the reason, and for parse
// errors the quoted line with its line and position.
const QString kHeading = QStringLiteral("Error while loading configuration file\r\n\r\n");

// Each test gets a fresh folder. Load opens config_ from it, and file_ keeps the path, so Saved
// and SaveAndReload write and reread the same file.
class ConfigurationDocumentTest : public ::testing::Test {
 protected:
  // Writes body as the whole file and opens it; the test fails if it does not load.
  void Load(const std::string& body) {
    // Write always uses the default file name, so a second Load in one test replaces the first
    // document on disk.
    file_ = folder_.Write(body);
    // An ASSERT inside a helper only returns from the helper. Streaming ConfigurationError makes a
    // failed load show its reason in the test output.
    ASSERT_TRUE(config_.Open(QPath(file_), kRoot, kVersion))
        << config_.ConfigurationError().toStdString();
  }
  // Saves, then opens the saved file in a second object.
  void SaveAndReload(ConfigurationDocument& reloaded) {
    // The second document is passed in because ASSERT needs a void function; the caller keeps
    // ownership and reads from it afterwards.
    ASSERT_TRUE(config_.SaveConfiguration());
    ASSERT_TRUE(reloaded.Open(QPath(file_), kRoot, kVersion))
        << reloaded.ConfigurationError().toStdString();
  }
  // EXPECT rather than ASSERT because this returns a value; if saving fails, the bytes still on
  // disk are returned and compared.
  std::string Saved() {
    EXPECT_TRUE(config_.SaveConfiguration());
    return ReadAll(file_);
  }

  // Members are destroyed in reverse order, so the folder and its files outlive config_ while the
  // document is torn down.
  ConfigFolder folder_;
  std::filesystem::path file_;
  ConfigurationDocument config_;
};

// An empty expected error marks the only body that must load; every other body must fail with
// exactly the given text.
TEST_F(ConfigurationDocumentTest, RejectsWrongRootOrVersion) {
  const QString root = kHeading + QStringLiteral("[ERR_XMLROOT] Unrecognized configuration file");
  const QString ver = kHeading + QStringLiteral("[ERR_XMLVER] Unrecognized configuration version");
  struct Case {
    const char* body;
    QString error;
  } cases[] = {
      {"<tolvargui ver=\"1.2.0\"/>", QString()},
      {"<tolvargui/>", ver},
      {"<tolvargui ver=\"\"/>", ver},
      {"<tolvargui ver=\"1.2.1\"/>", ver},
      {"<tolvargui ver=\"1.2.0 \"/>", ver},
      {"<tolvargui VER=\"1.2.0\"/>", ver},
      {"<TolvarGUI ver=\"1.2.0\"/>", root},
      {"<settings ver=\"1.2.0\"/>", root},
  };
  // A new document per case keeps an earlier failure from leaving state behind. Every case
  // overwrites the same file.
  for (const auto& c : cases) {
    ConfigurationDocument config;
    const bool loaded = config.Open(QPath(folder_.Write(c.body)), kRoot, kVersion);
    // Open's result, ConfigurationLoaded and an empty error must agree: loaded exactly when there
    // is no error text.
    EXPECT_EQ(loaded, c.error.isEmpty()) << c.body;
    EXPECT_EQ(config.ConfigurationLoaded(), loaded) << c.body;
    EXPECT_EQ(config.ConfigurationError(), c.error) << c.body;
  }
}

TEST_F(ConfigurationDocumentTest, ParseErrorNamesReasonLineAndPosition) {
  // Line 4 counting the declaration; the column counts characters, not bytes.
  const auto file =
      folder_.Write("<tolvargui ver=\"1.2.0\">\r\n\t<a>\xE9</a>\r\n\t\t<b>\xE9</c>\r\n");
  ConfigurationDocument config;
  // The code ERR_XMLPARSE14 and the reason text are compared verbatim, so changing either breaks
  // this test.
  ASSERT_FALSE(config.Open(QPath(file), kRoot, kVersion));
  EXPECT_FALSE(config.ConfigurationLoaded());
  EXPECT_EQ(config.ConfigurationError(),
            kHeading + QStringLiteral("[ERR_XMLPARSE14] Start-end tags mismatch\r\n") +
                QString::fromUtf8("<b>\xC3\xA9</c>\r\nLine: 4  Position: 9"));
}

TEST_F(ConfigurationDocumentTest, MissingFileIsReportedAndNotCreated) {
  const auto file = folder_ / "absent.xml";
  ASSERT_FALSE(config_.Open(QPath(file), kRoot, kVersion));
  EXPECT_EQ(
      config_.ConfigurationError(),
      kHeading + QStringLiteral("[ERR_XMLPARSE1] File was not found\r\n") + QPath(file) +
          QStringLiteral("\r\nLine: 0  Position: 0"));
  // Neither the failed Open nor the refused save may create the file.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(config_.SaveConfiguration());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A document most read tests share.
constexpr char kSample[] =
    "<tolvargui ver=\"1.2.0\">\r\n"
    "\t<decoy><preferences><optimizer name=\"Decoy\"/></preferences></decoy>\r\n"
    "\t<preferences>\r\n"
    "\t\t<optimizer name=\"Tolvar\"/>\r\n"
    "\t\t<externaleditor enabled=\"1\">\r\n"
    "\t\t\t<path>  /usr/bin/gedit </path>\r\n"
    "\t\t\t<params></params>\r\n"
    "\t\t</externaleditor>\r\n"
    "\t\t<flags yes=\"yes\" one=\"1\" zero=\"0\" spaced=\" 1\" true=\"true\" empty=\"\"/>\r\n"
    "\t\t<numbers max=\"32767\" over=\"32768\" min=\"-32768\" under=\"-32769\" frac=\"1.5\"\r\n"
    "\t\t         text=\"12a\" big=\"2147483647\" bigger=\"2147483648\" neg=\"-15\"/>\r\n"
    "\t</preferences>\r\n"
    "\t<ftp>\r\n"
    "\t\t<connection name=\"Alpha\"><find>a</find></connection>\r\n"
    "\t\t<connection name=\"Beta\"><find>b1</find><find>b2</find></connection>\r\n"
    "\t\t<connection name=\"Beta\"><find>second beta</find></connection>\r\n"
    "\t\t<connection name=\"alpha\"/>\r\n"
    "\t\t<connection/>\r\n"
    "\t\t<connection name=\"\"/>\r\n"
    "\t\t<connection name=\"Gamma\"/>\r\n"
    "\t</ftp>\r\n"
    "\t<list>\r\n"
    "\t\t<item>one</item><item>Two</item><item></item><item>ONE</item>\r\n"
    "\t\t<other>x</other><item>three</item><item>two</item><item>four</item>\r\n"
    "\t\t<item>five</item><item>six</item>\r\n"
    "\t</list>\r\n"
    "</tolvargui>\r\n";

// kSample's decoy element holds its own /preferences/optimizer, so getting "Tolvar" proves paths
// start at the root rather than matching anywhere. Empty text and empty attribute values read as
// the default. Leading and trailing spaces in text are kept. An element with children reads as the
// joined text of its descendants, skipping whitespace-only layout, e.g. "b1b2". The empty path
// addresses the root itself.
TEST_F(ConfigurationDocumentTest, ReadsTextAndAttributesWithDefaults) {
  Load(kSample);
  struct Case {
    const char* path;
    const char* attribute;  // nullptr: ReadText
    const char* expected;
  } cases[] = {
      {"/preferences/optimizer", "name", "Tolvar"},
      {"/preferences/optimizer", "missing", "dflt"},
      {"/preferences/flags", "empty", "dflt"},
      {"/preferences/absent", "name", "dflt"},
      {"/preferences/externaleditor/path", nullptr, "  /usr/bin/gedit "},
      {"/preferences/externaleditor/params", nullptr, "dflt"},        // empty text
      {"/preferences/externaleditor", nullptr, "  /usr/bin/gedit "},  // layout text ignored
      {"/ftp/connection[@name=\"Beta\"]/find", nullptr, "b1"},
      {"/ftp/connection[@name=\"Beta\"]", nullptr, "b1b2"},
      {"/ftp/connection[@name=\"beta\"]/find", nullptr, "dflt"},  // values match exactly
      {"/ftp/connection[@name=\"Gamma\"]", "name", "Gamma"},
      {"/FTP/connection", "name", "dflt"},  // names match exactly
      {"", "ver", "1.2.0"},
      {"/ftp/connection[@name=\"Alpha\"]/find", nullptr, "a"},
      // Malformed paths read as missing.
      {"/ftp/connection[@name=\"A\"lpha\"]", "name", "dflt"},
      {"/ftp/connection[@name=\"x\" or \"1\"=\"1\"]", "name", "dflt"},
      {"/ftp/connection[@name='Alpha']", "name", "dflt"},
      {"ftp/connection", "name", "dflt"},
      {"/ftp/", "name", "dflt"},
      {"//connection", "name", "dflt"},
      {"/ftp/*", "name", "dflt"},
  };
  // A null attribute selects ReadText; every case passes "dflt" so a fallback is visible in the
  // comparison.
  for (const auto& c : cases) {
    const QString got = c.attribute == nullptr ? config_.ReadText(Q(c.path), QStringLiteral("dflt"))
                                               : config_.ReadAttribute(Q(c.path), Q(c.attribute),
                                                                       QStringLiteral("dflt"));
    // The message names both path and attribute, because many cases share a path.
    EXPECT_EQ(got, Q(c.expected)) << c.path << " @" << (c.attribute ? c.attribute : "");
  }
}

// Only "1" and "0" convert to a bool. "yes", " 1", "true", empty and missing return whichever
// default is passed, so whenTrue and whenFalse differ for them.
TEST_F(ConfigurationDocumentTest, TypedReadsFallBackOnAnythingElse) {
  Load(kSample);
  const QString flags = QStringLiteral("/preferences/flags");
  struct BoolCase {
    const char* attribute;
    int whenTrue, whenFalse;  // result with default true, with default false
  } bools[] = {{"one", 1, 1},  {"zero", 0, 0},  {"yes", 1, 0},    {"spaced", 1, 0},
               {"true", 1, 0}, {"empty", 1, 0}, {"missing", 1, 0}};
  for (const auto& c : bools) {
    EXPECT_EQ(config_.ReadAttribute(flags, Q(c.attribute), true), c.whenTrue == 1)
        << c.attribute;
    EXPECT_EQ(config_.ReadAttribute(flags, Q(c.attribute), false), c.whenFalse == 1)
        << c.attribute;
    // ReadOption with default 7 returns 1 or 0 when the value converts and 7 otherwise. The
    // expectation uses whenTrue == whenFalse to tell which case applies: for "one" both are 1,
    // giving 1; for "yes" they differ, giving 7.
    EXPECT_EQ(config_.ReadOption(flags, Q(c.attribute), 7),
              c.whenTrue == c.whenFalse ? c.whenTrue : 7)
        << c.attribute;
  }

  // Values must fit the requested width. 32768 and -32769 fall back to -1 as qint16 but read as
  // 32-bit. 2147483648 falls back even as 32-bit. "1.5", "12a", a missing attribute and an empty
  // attribute name fall back for both.
  const QString numbers = QStringLiteral("/preferences/numbers");
  struct NumberCase {
    const char* attribute;
    qint16 asInt;
    qint32 asLong;
  } ints[] = {{"max", 32767, 32767},   {"over", -1, 32768}, {"min", -32768, -32768},
              {"under", -1, -32769},   {"frac", -1, -1},    {"text", -1, -1},
              {"big", -1, 2147483647}, {"bigger", -1, -1},  {"neg", -15, -15},
              {"missing", -1, -1},     {"", -1, -1}};
  for (const auto& c : ints) {
    // qint16{-1} selects the 16-bit overload. The plain -1 on the next line is an int and is
    // compared with the qint32 column.
    EXPECT_EQ(config_.ReadAttribute(numbers, Q(c.attribute), qint16{-1}), c.asInt) << c.attribute;
    EXPECT_EQ(config_.ReadAttribute(numbers, Q(c.attribute), -1), c.asLong) << c.attribute;
  }
}

// list starts as "stale" and is reused across cases, so each call must replace its contents. Empty
// items are skipped, and so are items equal to an earlier one ignoring case. With max 5: one, Two,
// (empty skipped), ONE (skipped), three, two (skipped), four, five. max 0 means no limit, so six
// follows. A section with a predicate matches every child it selects; malformed sections yield
// nothing.
TEST_F(ConfigurationDocumentTest, ReadTextSectionSkipsEmptyAndRepeatsUpToTheLimit) {
  Load(kSample);
  QStringList list{QStringLiteral("stale")};
  struct Case {
    const char* path;
    const char* section;
    int max;
    QStringList expected;
  } cases[] = {
      {"/list", "item", 5, {"one", "Two", "three", "four", "five"}},
      {"/list", "item", 0, {"one", "Two", "three", "four", "five", "six"}},
      {"/list", "item", 1, {"one"}},
      {"/list", "other", 0, {"x"}},
      {"/missing", "item", 0, {}},
      {"/ftp", "connection[@name=\"Beta\"]", 0, {"b1b2", "second beta"}},
      {"/ftp/connection[@name=\"Beta\"]", "find", 0, {"b1", "b2"}},
      {"/list", "item[@x=\"\"]", 0, {}},
      {"/list", "it\"em", 0, {}},
  };
  for (const auto& c : cases) {
    // The return value must equal the number of entries placed in the list.
    EXPECT_EQ(config_.ReadTextSection(Q(c.path), Q(c.section), c.max, list), c.expected.size())
        << c.path << " " << c.section;
    EXPECT_EQ(list, c.expected) << c.path << " " << c.section;
  }
}

// Names come from each child's name attribute. Duplicates ignoring case keep the first spelling:
// the second Beta and "alpha" are dropped. The connection with no name and the one with an empty
// name are skipped, leaving 3.
TEST_F(ConfigurationDocumentTest, ReadSectionNamesKeepsFirstSpellingOfEachName) {
  Load(kSample);
  QStringList names;
  EXPECT_EQ(config_.ReadSectionNames(QStringLiteral("/ftp"), QStringLiteral("connection"), names),
            3);
  EXPECT_EQ(names, (QStringList{"Alpha", "Beta", "Gamma"}));
  // A missing parent returns 0, and the list left over from the first call is cleared, not kept.
  EXPECT_EQ(config_.ReadSectionNames(QStringLiteral("/none"), QStringLiteral("connection"), names),
            0);
  EXPECT_TRUE(names.isEmpty());
}

// Passing true appends a new child after the existing ones; false overwrites the first existing
// child of that name.
TEST_F(ConfigurationDocumentTest, WriteTextAddsOrOverwrites) {
  Load(
      "<tolvargui ver=\"1.2.0\"><mru><layout>a</layout><layout>b</layout><layout>c</layout>"
      "</mru></tolvargui>");
  const QString mru = QStringLiteral("/mru");
  const QString layout = QStringLiteral("layout");
  QStringList list;
  ASSERT_TRUE(config_.WriteText(mru, layout, QStringLiteral("d"), true));
  config_.ReadTextSection(mru, layout, 0, list);
  EXPECT_EQ(list, (QStringList{"a", "b", "c", "d"}));
  ASSERT_TRUE(config_.WriteText(mru, layout, QStringLiteral("first"), false));
  config_.ReadTextSection(mru, layout, 0, list);
  EXPECT_EQ(list, (QStringList{"first", "b", "c", "d"}));
  // An existing child found through a predicate is written; a new one cannot be named by it.
  EXPECT_TRUE(config_.WriteAttribute(QString(), QStringLiteral("mru"), QStringLiteral("n"),
                                     QStringLiteral("1"), false));
  // No mru carries n="2" and a predicate cannot name a new child, so the write is refused. The
  // next line finds the existing element through n="1" and writes it.
  EXPECT_FALSE(config_.WriteText(QString(), QStringLiteral("mru[@n=\"2\"]"), QStringLiteral("x")));
  EXPECT_TRUE(config_.WriteText(QString(), QStringLiteral("mru[@n=\"1\"]"), QStringLiteral("x")));
  // Reading /mru afterwards yields only "x", so the layout children no longer contribute text once
  // the text has been written.
  EXPECT_EQ(config_.ReadText(mru, QString()), QStringLiteral("x"));
}

// Saved is called before and after, so every refused call is checked against the serialized bytes,
// layout included. Refusals covered: a missing parent, a malformed predicate, a quote or space in
// a name, and an empty attribute name.
TEST_F(ConfigurationDocumentTest, RefusedWritesLeaveTheDocumentAlone) {
  Load(kSample);
  const std::string before = Saved();
  struct Case {
    const char* path;
    const char* section;
    const char* attribute;  // nullptr: WriteText
  } cases[] = {
      {"/nothere", "position", "left"},  // missing parent is never created
      {"/forms/frmmain", "position", "left"},
      {"/nothere", "value", nullptr},
      {"/ftp/connection[@name=\"Al\"pha\"]", "port", nullptr},  // malformed predicate
      {"/ftp/connection[@name=\"Alpha\"]", "port\"", nullptr},
      {"/preferences", "bad name", nullptr},
      {"/preferences", "optimizer", "bad name"},
      {"/preferences", "optimizer", ""},
  };
  for (const auto& c : cases) {
    // Every write passes true, so a success would add a new element rather than change an existing
    // one.
    const bool written = c.attribute == nullptr
                             ? config_.WriteText(Q(c.path), Q(c.section), QStringLiteral("v"), true)
                             : config_.WriteAttribute(Q(c.path), Q(c.section), Q(c.attribute),
                                                      QStringLiteral("v"), true);
    EXPECT_FALSE(written) << c.path << " " << c.section;
  }
  // DeleteSection also refuses a malformed predicate in the parent path and returns false.
  EXPECT_FALSE(config_.DeleteSection(QStringLiteral("/ftp/connection[@name=\"x\"y\"]"),
                                     QStringLiteral("find")));
  EXPECT_EQ(Saved(), before);
}

// A predicate in the section name removes every match, here both Beta connections. The plain name
// then removes all the rest.
TEST_F(ConfigurationDocumentTest, DeleteSectionRemovesEveryMatchingChild) {
  Load(kSample);
  const QString ftp = QStringLiteral("/ftp");
  QStringList names;
  EXPECT_TRUE(config_.DeleteSection(ftp, QStringLiteral("connection[@name=\"Beta\"]"), true));
  config_.ReadSectionNames(ftp, QStringLiteral("connection"), names);
  EXPECT_EQ(names, (QStringList{"Alpha", "Gamma"}));
  EXPECT_TRUE(config_.DeleteSection(ftp, QStringLiteral("connection"), false));
  EXPECT_EQ(config_.ReadSectionNames(ftp, QStringLiteral("connection"), names), 0);
  // A missing parent counts as success for deletion, unlike writes, which refuse a missing parent.
  EXPECT_TRUE(config_.DeleteSection(QStringLiteral("/missing"), QStringLiteral("connection")));
}

// New children get one tab per depth and CRLF line ends. Self-closed parents such as <folders/>
// and <b/> are opened up to hold them. A child of the root goes after the existing children, just
// before </tolvargui>.
TEST_F(ConfigurationDocumentTest, NewChildrenAreIndentedByDepth) {
  Load(
      "<tolvargui "
      "ver=\"1.2.0\">\r\n\t<folders/>\r\n\t<a>\r\n\t\t<b/>\r\n\t</a>\r\n</tolvargui>\r\n");
  ASSERT_TRUE(
      config_.WriteText(QStringLiteral("/folders"), QStringLiteral("game"), QStringLiteral("g")));
  ASSERT_TRUE(
      config_.WriteText(QStringLiteral("/folders"), QStringLiteral("layout"), QStringLiteral("l")));
  ASSERT_TRUE(config_.WriteAttribute(QStringLiteral("/a/b"), QStringLiteral("c"),
                                     QStringLiteral("x"), QStringLiteral("1")));
  ASSERT_TRUE(config_.WriteText(QString(), QStringLiteral("top"), QStringLiteral("t")));
  EXPECT_EQ(Saved(), std::string(kDeclaration) +
                         "<tolvargui ver=\"1.2.0\">\r\n"
                         "\t<folders>\r\n"
                         "\t\t<game>g</game>\r\n"
                         "\t\t<layout>l</layout>\r\n"
                         "\t</folders>\r\n"
                         "\t<a>\r\n"
                         "\t\t<b>\r\n"
                         "\t\t\t<c x=\"1\"/>\r\n"
                         "\t\t</b>\r\n"
                         "\t</a>\r\n"
                         "\t<top>t</top>\r\n"
                         "</tolvargui>\r\n");
}

// Each run opens the file anew, deletes the list and writes two entries. Identical bytes across
// three runs show that whitespace left by deleted children does not pile up between runs.
TEST_F(ConfigurationDocumentTest, ListRewrittenEveryRunKeepsItsShape) {
  Load("<tolvargui ver=\"1.2.0\">\r\n\t<layoutmru/>\r\n</tolvargui>\r\n");
  const QString mru = QStringLiteral("/layoutmru");
  std::string first;
  for (int run = 0; run < 3; ++run) {
    ConfigurationDocument config;
    ASSERT_TRUE(config.Open(QPath(file_), kRoot, kVersion));
    // The return value is not checked: on the first run there is nothing to delete.
    config.DeleteSection(mru, QStringLiteral("layout"));
    for (const char* path : {"/a.lyt", "/b.lyt"})
      config.WriteText(mru, QStringLiteral("layout"), Q(path), true);
    ASSERT_TRUE(config.SaveConfiguration());
    // The first run's output is the reference that the later runs must match.
    if (run == 0)
      first = ReadAll(file_);
    EXPECT_EQ(ReadAll(file_), first) << "run " << run;
  }
  EXPECT_NE(first.find("\t<layoutmru>\r\n\t\t<layout>/a.lyt</layout>\r\n\t\t<layout>/b.lyt</layout>"
                       "\r\n\t</layoutmru>\r\n"),
            std::string::npos)
      << first;
}

// Each value is stored twice, as text and as attribute a, on its own child t0..t4. Values cover
// markup characters, characters in the code page, characters outside it, a newline and padding
// spaces; all must read back unchanged after a save and reload.
TEST_F(ConfigurationDocumentTest, MarkupAndForeignCharactersSurviveSaveAndReload) {
  Load("<tolvargui ver=\"1.2.0\">\r\n\t<v/>\r\n</tolvargui>\r\n");
  const QString values[] = {
      QStringLiteral("<a & \"b\" 'c'> ]]>"),
      QString::fromUtf8(
          "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"),       // all in the code page
      QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"),  // beyond it
      QStringLiteral("two\nlines"),
      QStringLiteral(" padded "),
  };
  const QString v = QStringLiteral("/v");
  for (int i = 0; i < int(std::size(values)); ++i) {
    const QString name = QStringLiteral("t%1").arg(i);
    ASSERT_TRUE(config_.WriteText(v, name, values[i]));
    ASSERT_TRUE(config_.WriteAttribute(v, name, QStringLiteral("a"), values[i]));
  }
  ConfigurationDocument reloaded;
  SaveAndReload(reloaded);
  for (int i = 0; i < int(std::size(values)); ++i) {
    const QString path = QStringLiteral("/v/t%1").arg(i);
    EXPECT_EQ(reloaded.ReadText(path, QString()), values[i]) << i;
    EXPECT_EQ(reloaded.ReadAttribute(path, QStringLiteral("a"), QString()), values[i]) << i;
  }
  // The raw bytes show the encoding. Characters of the code page are written as single bytes.
  // Characters outside it become decimal character references; the non-BMP character is written as
  // one reference, not as a pair.
  const std::string bytes = ReadAll(file_);
  EXPECT_NE(bytes.find("Caf\xE9 \x80 \x93q\x94"), std::string::npos);
  EXPECT_NE(bytes.find("&#26085;&#26412; &#128512;"), std::string::npos);
  // A single lead byte serves as the check that nothing was written as UTF-8.
  EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "no UTF-8 in the file";
}

// Comments both before the root and inside it survive the save.
TEST_F(ConfigurationDocumentTest, SavingKeepsCommentsAndReplacesTheFileWhole) {
  Load("<!-- kept -->\r\n<tolvargui ver=\"1.2.0\"><!-- also kept --><a/></tolvargui>\r\n");
  ASSERT_TRUE(config_.WriteAttribute(QString(), QStringLiteral("a"), QStringLiteral("x"),
                                     QStringLiteral("1")));
  const std::string saved = Saved();
  EXPECT_NE(saved.find("<!-- kept -->"), std::string::npos);
  EXPECT_NE(saved.find("<!-- also kept -->"), std::string::npos);
  // Only the configuration remains in the folder: the sibling was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// Saving through a symbolic link writes the linked file. The link stays a link, and the target
// keeps its owner-only permissions.
TEST_F(ConfigurationDocumentTest, SaveKeepsALinkedFileAndItsPermissions) {
  namespace fs = std::filesystem;
  const auto real = folder_.Write("<tolvargui ver=\"1.2.0\"/>", "real.xml");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  const auto link = folder_ / "TolvarGUI.xml";
  fs::create_symlink(real, link);
  ASSERT_TRUE(config_.Open(QPath(link), kRoot, kVersion));
  ASSERT_TRUE(config_.WriteText(QString(), QStringLiteral("a"), QStringLiteral("saved")));
  ASSERT_TRUE(config_.SaveConfiguration());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(ReadAll(real).find("<a>saved</a>"), std::string::npos);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// Group and others read permission are removed by the save, leaving owner read and write.
TEST_F(ConfigurationDocumentTest, SavedFileIsReadableByItsOwnerOnly) {
  namespace fs = std::filesystem;
  const auto file = folder_.Write("<tolvargui ver=\"1.2.0\"/>", "TolvarGUI.xml");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  ASSERT_TRUE(config_.Open(QPath(file), kRoot, kVersion));
  ASSERT_TRUE(config_.SaveConfiguration());
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The file opens because its BOM marks it as UTF-8, but an element name outside the code page
// makes SaveConfiguration fail. The file must stay byte-for-byte as it was.
TEST_F(ConfigurationDocumentTest, NameTheCodePageCannotHoldIsNeverSaved) {
  // Hand-edited as UTF-8: a reference cannot stand in for a name, so saving
  // would leave a file that no longer opens.
  const auto file = folder_ / "TolvarGUI.xml";
  const std::string original =
      "\xEF\xBB\xBF<tolvargui ver=\"1.2.0\"><\xE6\x97\xA5 v=\"1\"/></tolvargui>";
  testing::WriteText(file, original);
  ASSERT_TRUE(config_.Open(QPath(file), kRoot, kVersion));
  EXPECT_FALSE(config_.SaveConfiguration());
  EXPECT_EQ(ReadAll(file), original);
}

// Elements nested far deeper than any stack allows: reading, saving and
// the name check at the bottom must all walk without recursion.
TEST_F(ConfigurationDocumentTest, DeeplyNestedDocumentReadsAndSaves) {
  // 100000 levels of <n>; the text at the bottom must still come back as /deep's text.
  constexpr int kDepth = 100000;
  std::string open;
  std::string close;
  for (int i = 0; i < kDepth; ++i) {
    open += "<n>";
    close += "</n>";
  }
  Load("<tolvargui ver=\"1.2.0\"><deep>" + open + "bottom" + close + "</deep></tolvargui>");
  EXPECT_EQ(config_.ReadText(QStringLiteral("/deep"), QString()), QStringLiteral("bottom"));
  ConfigurationDocument reloaded;
  SaveAndReload(reloaded);
  EXPECT_EQ(reloaded.ReadText(QStringLiteral("/deep"), QString()), QStringLiteral("bottom"));

  // The same depth with a name the code page lacks at the bottom is refused.
  const std::string original =
      "\xEF\xBB\xBF<tolvargui ver=\"1.2.0\">" + open + "<\xE6\x97\xA5/>" + close + "</tolvargui>";
  // Reuses file_ with a BOM and the foreign name at the bottom of the same depth; the save must be
  // refused and the file left untouched.
  testing::WriteText(file_, original);
  ConfigurationDocument foreign;
  ASSERT_TRUE(foreign.Open(QPath(file_), kRoot, kVersion));
  EXPECT_FALSE(foreign.SaveConfiguration());
  EXPECT_EQ(ReadAll(file_), original);
}

// The folder is removed after Open, so the save has nowhere to write; the in-memory edit must
// still read back.
TEST_F(ConfigurationDocumentTest, FailedSaveKeepsTheDocument) {
  const auto folder = folder_ / "gone";
  const auto file = folder / "TolvarGUI.xml";
  testing::WriteText(file, std::string(kDeclaration) + "<tolvargui ver=\"1.2.0\"/>");
  ASSERT_TRUE(config_.Open(QPath(file), kRoot, kVersion));
  ASSERT_TRUE(config_.WriteText(QString(), QStringLiteral("a"), QStringLiteral("kept")));
  std::filesystem::remove_all(folder);
  EXPECT_FALSE(config_.SaveConfiguration());
  EXPECT_EQ(config_.ReadText(QStringLiteral("/a"), QString()), QStringLiteral("kept"));
}

// CreateEmpty writes the declaration and an empty root with CRLF line ends, and the result must
// pass Open's root and version checks.
TEST_F(ConfigurationDocumentTest, CreatedDocumentOpens) {
  const auto file = folder_ / "new.xml";
  ASSERT_TRUE(config_.CreateEmpty(QPath(file), kRoot, kVersion));
  EXPECT_EQ(ReadAll(file),
            std::string(kDeclaration) + "<tolvargui ver=\"1.2.0\">\r\n</tolvargui>\r\n");
  EXPECT_TRUE(config_.Open(QPath(file), kRoot, kVersion));
}

// Each case gives the same value in a different encoding. The first two cases hold the same single
// code-page byte, one with a declaration and one without; both must read like the UTF-8 forms. The
// last case starts with a UTF-16LE BOM.
TEST_F(ConfigurationDocumentTest, ReadsFilesSavedInOtherEncodings) {
  struct Case {
    std::string bytes;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><tolvargui ver=\"1.2.0\" v=\"Caf\xE9\"/>"},
      {"<tolvargui ver=\"1.2.0\" v=\"Caf\xE9\"/>"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><tolvargui ver=\"1.2.0\" v=\"Caf\xC3\xA9\"/>"},
      {"\xEF\xBB\xBF<tolvargui ver=\"1.2.0\" v=\"Caf\xC3\xA9\"/>"},
      {std::string("\xFF\xFE<\0t\0o\0l\0v\0a\0r\0g\0u\0i\0 \0v\0e\0r\0=\0\"\0"
                   "1\0.\0"
                   "2\0.\0"
                   "0\0\"\0 \0"
                   "v\0=\0\"\0C\0a\0f\0\xE9\0\"\0/\0>\0",
                   68)},
  };
  for (const auto& c : cases) {
    // Every case rewrites enc.xml and opens it in a new document.
    const auto file = folder_ / "enc.xml";
    testing::WriteText(file, c.bytes);
    ConfigurationDocument config;
    ASSERT_TRUE(config.Open(QPath(file), kRoot, kVersion))
        << config.ConfigurationError().toStdString();
    EXPECT_EQ(config.ReadAttribute(QString(), QStringLiteral("v"), QString()),
              QString::fromUtf8("Caf\xC3\xA9"));
  }
}

}  // namespace
}  // namespace tolvar
