// SPDX-License-Identifier: MIT
// Shared routines: hex conversions, the editor template, file type checks,
// list searching and sorting, and the fixed log texts.
#include <gtest/gtest.h>

#include "gui/core/ExternalEditor.h"
#include "gui/core/FileKinds.h"
#include "gui/core/Hex.h"
#include "gui/core/LogModel.h"
#include "gui/core/LogTexts.h"
#include "gui/core/Settings.h"
#include "gui/core/Sorting.h"
#include "gui/core/XboxBrowseFolders.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar {
namespace {

using testing::QPath;
using testing::TempDir;
using testing::WriteText;

// The cases show empty text, an odd count of digits and a character outside 0-9 and A-F (lowercase
// included) each giving a nonzero result of their own, while 0 marks a string that can be decoded.
TEST(Hex, CheckHexString) {
  const struct {
    const char* hex;
    int result;
  } cases[] = {{"", 25}, {"ABC", 27}, {"0a", 26}, {"0G", 26}, {" 0", 26}, {"00FFA5", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CheckHexString(QString::fromLatin1(c.hex)), c.result) << c.hex;
}

TEST(Hex, BytesRoundTrip) {
  // The length is passed explicitly so the leading zero byte is kept rather than ending the
  // literal; the bytes cover both ends and the signed boundary, 0x7F and 0x80.
  const QByteArray bytes("\x00\x0A\x7F\x80\xFF", 5);
  EXPECT_EQ(BytesToHex(bytes), QStringLiteral("000A7F80FF"));
  EXPECT_EQ(HexToBytes(QStringLiteral("000A7F80FF")), bytes);
  EXPECT_TRUE(BytesToHex({}).isEmpty());
}

// In each case %1 and %2 become the path, %0 becomes a double quote, a doubled percent becomes one
// literal percent, and an unknown number such as %3 is left as it stands.
TEST(EditorTemplate, PlaceholdersAndDoubledPercent) {
  const QString path = QStringLiteral("/layouts/My Game.lyt");
  const struct {
    const char* tmpl;
    QString expanded;
  } cases[] = {
      {"%%1 %1", "%1 " + path},  // a doubled percent sign never starts a placeholder
      {"%0%1%0", "\"" + path + "\""}, {"-n %2", "-n " + path},
      {"%%%1", "%" + path},           {"100%%", "100%"},
      {"%3 %1", "%3 " + path},
  };
  // The same path is passed for both arguments, so these cases cannot tell which of %1 and %2 is
  // filled from which argument.
  for (const auto& c : cases)
    EXPECT_EQ(ExpandEditorTemplate(QString::fromLatin1(c.tmpl), path, path), c.expanded) << c.tmpl;
}

// Expanding to an argument list rather than one command line keeps a path with a space or an
// embedded double quote as a single argument; %0 quotes only group and vanish, and text joined to
// a placeholder, as in --file=%1, stays in that argument.
TEST(EditorTemplate, ArgumentsKeepThePathWhole) {
  const QString spaced = QStringLiteral("/a b/x.lyt");
  const QString quoted = QStringLiteral("/odd\"name/x.lyt");
  const struct {
    const char* tmpl;
    QString path;
    QStringList arguments;
  } cases[] = {
      {"%1", spaced, {spaced}},
      {"-n %0%1%0", spaced, {"-n", spaced}},
      {"--line 1 %1", quoted, {"--line", "1", quoted}},
      {"%%1 %1", spaced, {"%1", spaced}},
      {"--file=%1", spaced, {"--file=" + spaced}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditorArguments(QString::fromLatin1(c.tmpl), c.path, c.path), c.arguments) << c.tmpl;
}

// With an enabled external editor configured, the program is started directly with the expanded
// parameter list; the recording shell captures the start instead of running it.
TEST(EditorTemplate, ConfiguredEditorStartsWithArgumentList) {
  TempDir dir;
  WriteText(dir / "bin/myedit", "#!/bin/sh\n");
  testing::ConfigFolder folder;
  const auto file = folder.Write(
      "<tolvargui ver=\"1.2.0\"><preferences><externaleditor enabled=\"1\"><displayname>My "
      "&amp;Edit</displayname><path>" +
      (dir / "bin/myedit").string() +
      "</path><params>-n %0%1%0</params></externaleditor></preferences></tolvargui>");
  Settings settings(QPath(file), QStringLiteral("/opt"));
  ASSERT_TRUE(settings.ExternalEditor());
  testing::RecordingShell shell;
  EXPECT_TRUE(OpenInEditor(shell, settings, QStringLiteral("/x y/a.lyt")));
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].program, QPath(dir / "bin/myedit"));
  EXPECT_EQ(shell.started[0].arguments, (QStringList{"-n", "/x y/a.lyt"}));
}

// Without a text editor on the PATH a layout is not handed to the desktop
// (whose program for it may be this one): the user is told what was tried.
TEST(EditorTemplate, NoTextEditorIsReportedWithWhatWasTried) {
  TempDir dir;
  testing::ConfigFolder folder;
  const auto file = folder.Write("<tolvargui ver=\"1.2.0\"><preferences/></tolvargui>");
  Settings settings(QPath(file), QStringLiteral("/opt"));
  // PATH is pointed at a folder that is never created, so no editor can be found, and it is
  // restored before any assertion can end the test early and leave it changed.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString((dir / "empty").string()));
  testing::RecordingShell shell;
  testing::ScriptedUserInterface ui;
  LogModel log;
  const bool opened = OpenInEditorOrReport(shell, ui, settings, log, QStringLiteral("/x/a.lyt"));
  const bool openedXml = OpenInEditor(shell, settings, QStringLiteral("/x/TolvarGUI.xml"));
  qputenv("PATH", path);

  EXPECT_FALSE(opened);
  EXPECT_TRUE(shell.started.empty());
  // One "No Text Editor Found" line, then the list of names tried, then a third entry; the user
  // also gets one message naming the layout.
  ASSERT_EQ(log.entries().size(), 3u);
  EXPECT_EQ(log.entries()[0].text, "No Text Editor Found");
  EXPECT_TRUE(log.entries()[1].text.startsWith("Tried: gnome-text-editor, gedit"));
  EXPECT_FALSE(log.entries()[1].text.contains("desktop"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].text.contains("/x/a.lyt"));
  // Other files still go to the desktop's program for them.
  EXPECT_TRUE(openedXml);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].second, "/x/TolvarGUI.xml");
}

// Layout detection reads the content: a first line of an F or D entry or a # comment qualifies, in
// any extension case, while unknown text, an empty file, a wrong extension, a folder or a missing
// path do not. An ISO is recognised by extension even when empty.
TEST(FileTypes, LayoutAndImageFiles) {
  TempDir dir;
  WriteText(dir / "f.lyt", "F,\\default.xbe,1,0\r\n");
  WriteText(dir / "d.LYT", "D,\\,0,0\r\n");
  WriteText(dir / "c.lyt", "#comment\r\n");
  WriteText(dir / "x.lyt", "x\r\n");
  WriteText(dir / "empty.lyt", "");
  WriteText(dir / "f.txt", "F,\\a,1,0\r\n");
  WriteText(dir / "g.ISO", "");
  std::filesystem::create_directories(dir / "dir.lyt");
  std::filesystem::create_directories(dir / "dir.iso");
  const struct {
    const char* name;
    bool layout;
    bool iso;
  } cases[] = {
      {"f.lyt", true, false},        {"d.LYT", true, false},        {"c.lyt", true, false},
      {"x.lyt", false, false},       {"empty.lyt", false, false},   {"f.txt", false, false},
      {"missing.lyt", false, false}, {"dir.lyt", false, false},     {"g.ISO", false, true},
      {"dir.iso", false, false},     {"missing.iso", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLayoutFile(QPath(dir / c.name)), c.layout) << c.name;
    EXPECT_EQ(IsISOFile(QPath(dir / c.name)), c.iso) << c.name;
  }
}

// The kind follows the name as ironloom reads it; a later part of a split
// set is only a part when its first part lies beside it.
TEST(FileTypes, CompressedImagesAndSplitParts) {
  // All files are empty, so every verdict below comes from names and from which files exist beside
  // each other.
  TempDir dir;
  for (const char* name : {"g.cso", "g.CCI", "s.1.cso", "s.2.cso", "s.3.cso", "t.1.cci", "t.2.cci",
                           "lone.2.iso", "x.1.iso", "x.2.iso", "y.2.cso.bak", "z.2.img"})
    WriteText(dir / name, "");
  std::filesystem::create_directories(dir / "dir.cso");
  const struct {
    const char* name;
    ImageKind kind;
    bool image;
    int laterPart;
  } cases[] = {
      {"g.cso", ImageKind::kCso, true, 0},           {"g.CCI", ImageKind::kCci, true, 0},
      {"s.1.cso", ImageKind::kCso, true, 0},         {"s.2.cso", ImageKind::kCso, true, 2},
      {"s.3.cso", ImageKind::kCso, true, 3},         {"t.2.cci", ImageKind::kCci, true, 2},
      {"lone.2.iso", ImageKind::kXdvdfs, true, 0},   {"x.2.iso", ImageKind::kXdvdfs, true, 2},
      {"y.2.cso.bak", ImageKind::kXdvdfs, false, 0}, {"z.2.img", ImageKind::kXdvdfs, false, 0},
      {"dir.cso", ImageKind::kCso, false, 0},        {"missing.cci", ImageKind::kCci, false, 0},
  };
  // ImageKindOf goes by name alone, as dir.cso and missing.cci show, while IsISOFile also needs an
  // existing regular file. A later part needs its .1 sibling: lone.2.iso gives 0, x.2.iso gives 2.
  for (const auto& c : cases) {
    const QString path = QPath(dir / c.name);
    EXPECT_EQ(ImageKindOf(path), c.kind) << c.name;
    EXPECT_EQ(IsCompressedImage(path), c.kind != ImageKind::kXdvdfs) << c.name;
    EXPECT_EQ(IsISOFile(path), c.image) << c.name;
    EXPECT_EQ(LaterSplitPart(path), c.laterPart) << c.name;
  }
  // From s.3.cso the first part s.1.cso is derived; an unsplit name yields an empty string.
  EXPECT_EQ(FirstSplitPart(QPath(dir / "s.3.cso")), QPath(dir / "s.1.cso"));
  EXPECT_TRUE(FirstSplitPart(QPath(dir / "g.cso")).isEmpty());
  EXPECT_EQ(ImageKindName(ImageKind::kCso), "CSO");
  EXPECT_EQ(ImageKindName(ImageKind::kCci), "CCI");
  EXPECT_EQ(ImageKindName(ImageKind::kXdvdfs), "XDVDFS");
}

// FindInList matches without regard to case and returns -1 when nothing matches.
TEST(Lists, FindAndSort) {
  const QStringList list{"Alpha", "beta", "Gamma"};
  EXPECT_EQ(FindInList(QStringLiteral("BETA"), list), 1);
  EXPECT_EQ(FindInList(QStringLiteral("delta"), list), -1);

  QStringList names{"b", "B", "a", "A", "c"};
  // Both bounds are inclusive: indices 1 to 3 hold B, a, A, which become A, B, a, because the
  // order is case-sensitive with capitals before lowercase.
  SortStrings(names, 1, 3);  // only the middle is sorted
  EXPECT_EQ(names, (QStringList{"b", "A", "B", "a", "c"}));
  SortStrings(names, 0, names.size() - 1);
  EXPECT_EQ(names, (QStringList{"A", "B", "a", "b", "c"}));

  const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000000);
  std::vector<FileTimeEntry> files{
      {t0, "old"}, {t0.addSecs(20), "newest"}, {t0.addSecs(10), "mid"}};
  // Sorting by file time puts the newest first, so the entry twenty seconds later leads and the
  // oldest ends the list.
  SortByFileTime(files, 0, files.size() - 1);
  EXPECT_EQ(files[0].path, QStringLiteral("newest"));
  EXPECT_EQ(files[2].path, QStringLiteral("old"));
}

// Only a drive-letter path with a backslash after the colon is listed, in either letter case; a
// trailing backslash is dropped except on a drive root. A:, a bare drive, a drive-relative path, a
// Unix path and empty text all give an empty string.
TEST(XboxBrowseFolders, OnlyXboxDrivePaths) {
  const struct {
    const char* stored;
    const char* listed;
  } cases[] = {
      {"F:\\Games\\", "F:\\Games"},
      {"E:\\Apps", "E:\\Apps"},
      {"F:\\", "F:\\"},
      {"f:\\games", "f:\\games"},
      {"A:\\Games", ""},
      {"F:", ""},
      {"F:Games", ""},
      {"/mnt/f", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XboxBrowseFolderEntry(QString::fromLatin1(c.stored)), QString::fromLatin1(c.listed))
        << c.stored;
  }
}

// The help is preceded by an empty separator entry, so it starts at index 2 after the one earlier
// comment; its title carries the information icon and bold, and its last line has neither.
TEST(LogTexts, LayoutFormatHelpIsOneBoldEntry) {
  LogModel log;
  log.Comment(QStringLiteral("earlier"));
  LogLayoutFormatHelp(log);
  const auto& e = log.entries();
  ASSERT_EQ(e.size(), 9u);  // earlier, the separator, seven lines
  EXPECT_TRUE(e[1].text.isEmpty());
  EXPECT_EQ(e[2].text, QStringLiteral("LYT File Format:"));
  EXPECT_EQ(e[2].icon, kIconInformation);
  EXPECT_TRUE(e[2].bold);
  EXPECT_EQ(e[5].text, QStringLiteral("[D,\\[DirectoryName...],0,Sector] <- DIRECTORY"));
  EXPECT_EQ(e[8].text, QStringLiteral("at this line."));
  EXPECT_EQ(e[8].icon, kIconNone);
  EXPECT_FALSE(e[8].bold);
}

}  // namespace
}  // namespace tolvar
