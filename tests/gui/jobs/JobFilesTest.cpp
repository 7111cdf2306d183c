// SPDX-License-Identifier: MIT
#include "gui/jobs/JobFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "gui/jobs/FileAssociation.h"
#include "gui/jobs/JobLauncher.h"
#include "gui/jobs/JobWatch.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteText;

// The path's native string is taken as given.
QString Q(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

TEST(JobFiles, BatchFileBytes) {
  const JobCommand cmd =
      BuildCommand(QStringLiteral("C:\\Tools\\ironloom.exe"), true, 0,
                   QStringLiteral("C:\\My Layouts\\Game.lyt"), QStringLiteral("C:\\Games\\Game"),
                   QStringLiteral("C:\\ISO\\Game.iso"));
  // The arguments are program, pad, buffer, layout, game folder and image. Only the argument with
  // a space, the layout path, is quoted on the command line. With pad on and a buffer of 0, only
  // -pad appears.
  EXPECT_EQ(BatchCommandLine(cmd),
            "C:\\Tools\\ironloom.exe -pad -order \"C:\\My Layouts\\Game.lyt\" -newlayoutformat "
            "C:\\Games\\Game C:\\ISO\\Game.iso");
  const QByteArray bytes = BatchFileBytes(JobKind::kBuild, BatchCommandLine(cmd));
  // The 17 lines each end in CR LF, so splitting on LF gives 18 parts: 17 ending in CR, plus an
  // empty last part.
  const QList<QByteArray> lines = bytes.split('\n');
  ASSERT_EQ(lines.size(), 18);  // 17 lines, each ended by CR LF
  EXPECT_TRUE(lines.last().isEmpty());
  for (int i = 0; i < 17; ++i)
    EXPECT_TRUE(lines[i].endsWith('\r')) << i;
  EXPECT_EQ(lines[0], "@ECHO OFF\r");
  EXPECT_EQ(lines[1], "ECHO  " + QByteArray(56, '.') + "\r");
  EXPECT_EQ(lines[2], "ECHO " + QByteArray(58, '.') + "\r");
  EXPECT_EQ(lines[3], "ECHO .. Ironloom                            TolvarGUI v1.2.0 ..\r");
  EXPECT_EQ(lines[3].size(), 64);  // 63 characters and the CR
  EXPECT_EQ(lines[5], "ECHO ..                  READY TO BUILD ISO                  ..\r");
  EXPECT_EQ(lines[7], lines[2]);
  EXPECT_EQ(lines[8], lines[1]);
  EXPECT_EQ(lines[11], "ECHO         .......\r");
  EXPECT_EQ(lines[14], "ECHO            .\r");
  // The command line itself comes just before the closing pause, as Latin-1 bytes.
  EXPECT_EQ(lines[15], BatchCommandLine(cmd).toLatin1() + "\r");
  EXPECT_EQ(lines[16], "pause\r");

  const QList<QByteArray> extract =
      BatchFileBytes(JobKind::kExtract, QStringLiteral("x")).split('\n');
  // For an extract job the tool's name and the heading change, but both are padded to the same
  // 63-character row.
  EXPECT_EQ(extract[3], "ECHO .. Unloom                              TolvarGUI v1.2.0 ..\r");
  EXPECT_EQ(extract[5], "ECHO ..                 READY TO EXTRACT ISO                 ..\r");
}

TEST(JobFiles, TheEdgeBufferGoesOnlyWithThePad) {
  // The buffer argument is written only with the pad and a nonzero size. (true, 20) gives "-pad
  // -buffer 20", (false, 20) gives nothing, and (true, 0) gives "-pad" alone.
  struct Case {
    bool pad;
    int buffer;
    QStringList before;  // what comes before "-order"
  } cases[] = {
      {false, 0, {}}, {true, 0, {"-pad"}}, {true, 20, {"-pad", "-buffer", "20"}}, {false, 20, {}}};
  for (const Case& c : cases) {
    const JobCommand cmd = BuildCommand("ironloom", c.pad, c.buffer, "L.lyt", "G", "I.iso");
    const QStringList rest{"-order", "L.lyt", "-newlayoutformat", "G", "I.iso"};
    EXPECT_EQ(cmd.arguments, c.before + rest)
        << c.pad << " " << c.buffer;
  }
}

// The watched script hands its program's exit status over whole, also to a
// path that needs quoting, and goes on to its pause.
TEST(JobFiles, WatchedScriptWritesTheExitStatus) {
  TempDir dir;
  // The program exits with 0, 3 and 255 in turn. The status file name holds an apostrophe and
  // "$status", so the script must treat the name literally.
  for (int status : {0, 3, 255}) {
    const auto program = dir / "prog";
    WriteText(program, "#!/bin/sh\nexit " + std::to_string(status) + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const QString statusFile = Q(dir / "it's a $status file");
    const auto script = dir / "job.sh";
    QFile f(Q(script));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ShellScriptBytes(JobKind::kBuild, JobCommand{Q(program), {}}, statusFile));
    f.close();
    // The newline on standard input answers the pause. The script's own exit status is 0 whatever
    // the program returned.
    const auto r = testing::RunProgram("/bin/sh", {script.string()}, "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.ends_with("Press ENTER to continue . . . ")) << r.out;
    EXPECT_EQ(ReadAll(dir / "it's a $status file"), std::to_string(status) + "\n");
    // The status file holds the number and a newline, and no ".part" file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(dir / "it's a $status file.part"));
    EXPECT_EQ(ReadJobStatus(QByteArray::fromStdString(ReadAll(dir / "it's a $status file"))),
              status);
    std::filesystem::remove(dir / "it's a $status file");
  }
  // Text that is not a number, or is empty, reads as kUnreadableStatus rather than as a status.
  EXPECT_EQ(ReadJobStatus("garbage"), JobWatch::kUnreadableStatus);
  EXPECT_EQ(ReadJobStatus(""), JobWatch::kUnreadableStatus);
  // Without a status file the script is as it always was.
  EXPECT_EQ(ShellScriptBytes(JobKind::kBuild, JobCommand{"p", {}}).indexOf("status"), -1);
}

TEST(JobFiles, ShellScriptPassesHostileArgumentsUnchanged) {
  TempDir dir;
  // A stand-in program that prints each argument on its own line.
  const auto echoArgs = dir / "show args";
  // The helper prints each argument in brackets on its own line, so splitting, joins or changes
  // show up in the output.
  WriteText(echoArgs, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
  std::filesystem::permissions(echoArgs, std::filesystem::perms::owner_all);
  const QStringList hostile{QStringLiteral("it's a game"),   QStringLiteral("$(touch pwned)"),
                            QStringLiteral("`touch pwned`"), QStringLiteral("a\"b;c&d|e"),
                            QStringLiteral("$HOME"),         QStringLiteral("-")};
  JobCommand cmd{Q(echoArgs), hostile};
  const auto script = dir / "job.sh";
  QFile f(Q(script));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ShellScriptBytes(JobKind::kBuild, cmd));
  f.close();
  const auto r = testing::RunProgram("/bin/sh", {script.string()}, "\n");
  EXPECT_EQ(r.status, 0);
  std::string expected;
  for (const QString& a : hostile)
    expected += "[" + a.toStdString() + "]\n";
  // Every argument must arrive exactly, in order. That includes "-", which must pass as an
  // argument rather than an option.
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("READY TO BUILD ISO"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("Press ENTER to continue . . . "));
  // The missing "pwned" file shows that neither $(...) nor the backquotes were run by the shell.
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(JobFiles, NamesAndOutputFolders) {
  // With the flag set, the file goes beside its input, named from the input's base name and the
  // job kind. Without it, the file goes in the given folder under a fixed default name.
  EXPECT_EQ(JobFilePath(JobKind::kBuild, true, "/opt/t", "/L/Game.lyt", ".sh"),
            "/L/Game BUILD ISO.sh");
  EXPECT_EQ(JobFilePath(JobKind::kBuild, false, "/opt/t", "/L/Game.lyt", ".sh"),
            "/opt/t/ISO BUILD - Default.sh");
  EXPECT_EQ(JobFilePath(JobKind::kExtract, true, "/opt/t", "/I/Game.iso", ".bat"),
            "/I/Game EXTRACT ISO.bat");
  EXPECT_EQ(JobFilePath(JobKind::kExtract, false, "/opt/t", "/I/Game.iso", ".sh"),
            "/opt/t/ISO EXTRACT - Default.sh");
  // The colon, slashes, the characters *?"<>|, the accented letter and the tab are dropped and the
  // ends trimmed. So " Sky: Fall ..." becomes "Sky Fall".
  EXPECT_EQ(CleanFolderName(QStringLiteral(" Sky: Fall \\/*?\"<>| \u00e9\t")), "Sky Fall");

  // A folder that does not exist, or exists but is empty, is returned as it is. Otherwise " (2)",
  // " (3)" and so on are tried.
  TempDir dir;
  const QString base = Q(dir.path());
  EXPECT_EQ(FreeOutputFolder(base, "Game"), base + "/Game");
  QDir().mkpath(base + "/Game");
  EXPECT_EQ(FreeOutputFolder(base, "Game"), base + "/Game") << "an empty folder is reused";
  WriteText(dir / "Game/x", "x");
  WriteText(dir / "Game (2)", "a file");
  // "Game" holds a file and "Game (2)" exists as a file, so both are passed over for "Game (3)".
  // The trailing slash on the base is not doubled.
  EXPECT_EQ(FreeOutputFolder(base + "/", "Game"), base + "/Game (3)");
}

TEST(JobLauncher, TerminalChoice) {
  // only() builds a lookup that maps a name to /usr/bin/name when it is in the given list, and to
  // an empty string otherwise.
  const auto only = [](std::initializer_list<const char*> present) {
    return [present](const QString& name) {
      for (const char* p : present) {
        if (name == p)
          return QStringLiteral("/usr/bin/") + name;
      }
      return QString();
    };
  };
  // With no setting, the defaults are tried in order, and xterm comes before konsole. A setting
  // that is not found falls back to the defaults. When nothing is found, the result is empty.
  EXPECT_EQ(ChooseTerminal("", only({"xterm", "konsole"})), "/usr/bin/xterm");
  EXPECT_EQ(ChooseTerminal("konsole", only({"xterm", "konsole"})), "/usr/bin/konsole");
  EXPECT_EQ(ChooseTerminal("missing", only({"gnome-terminal"})), "/usr/bin/gnome-terminal");
  EXPECT_EQ(ChooseTerminal("", only({})), "");

  // The setting is trimmed before use. tried lists each name in the order it was tried, up to the
  // one chosen: the setting first, then the defaults until konsole.
  const TerminalChoice passedOver = ExplainTerminal(" missing ", only({"konsole"}));
  EXPECT_EQ(passedOver.program, "/usr/bin/konsole");
  EXPECT_EQ(passedOver.setting, "missing");
  EXPECT_FALSE(passedOver.settingFound);
  EXPECT_EQ(passedOver.tried, (QStringList{"missing", "x-terminal-emulator", "xterm", "konsole"}));
  // An empty setting counts as found, since there was nothing to miss; with nothing installed,
  // every default is tried.
  const TerminalChoice none = ExplainTerminal("", only({}));
  EXPECT_TRUE(none.program.isEmpty());
  EXPECT_TRUE(none.settingFound);
  EXPECT_EQ(none.tried, DefaultTerminals());
  // gnome-terminal takes "--" before the command, while xterm takes "-e".
  EXPECT_EQ(TerminalArguments("/usr/bin/gnome-terminal", "/j.sh"),
            (QStringList{"--", "sh", "/j.sh"}));
  EXPECT_EQ(TerminalArguments("/usr/bin/xterm", "/j.sh"), (QStringList{"-e", "sh", "/j.sh"}));
}

TEST(FileAssociation, WritesDesktopEntryAndMimeType) {
  TempDir dir;
  const QString mimeapps = Q(dir / "config/mimeapps.list");
  // One call writes three things: the desktop entry, a MIME package matching *.lyt, and the
  // mimeapps file, which is the last entry of written.
  const auto result =
      WriteLayoutAssociation(Q(dir / "data"), mimeapps, "/opt/Tolvar \"x\"/TolvarGUI");
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  const std::string entry = ReadAll(dir / "data/applications/tolvargui.desktop");
  // The path is quoted in Exec, with the inner quote escaped as \" and that backslash doubled
  // again for the entry's string escaping. So the file holds \\" around x.
  EXPECT_NE(entry.find("Exec=\"/opt/Tolvar \\\\\"x\\\\\"/TolvarGUI\" %f\n"), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("MimeType=application/x-tolvar-layout;"), std::string::npos);
  EXPECT_NE(ReadAll(dir / "data/mime/packages/tolvargui-layout.xml").find("*.lyt"),
            std::string::npos);
  EXPECT_EQ(result.written.last(), mimeapps);
  // The desktop's own checker takes the entry (desktop-file-utils, from
  // tools/setup.sh).
  const auto checked = testing::RunProgram(
      "/usr/bin/desktop-file-validate", {(dir / "data/applications/tolvargui.desktop").string()});
  // The desktop's validator must both accept the entry and print nothing at all.
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out + checked.err, "");

  // A file standing where the data folder should be keeps the folders from being created, so ok is
  // false.
  WriteText(dir / "blocked", "a file where the data folder should be");
  EXPECT_FALSE(WriteLayoutAssociation(Q(dir / "blocked"), mimeapps, "/x").ok);
}

// A path that holds line breaks or tabs stays one value: it cannot end the
// Exec or TryExec line and add keys of its own.
TEST(FileAssociation, PathCannotAddKeysToTheEntry) {
  // Newline, carriage return and tab are written as \n, \r and \t in both the Exec and TryExec
  // lines. The entry's own Terminal key stays the only one.
  const QString entry = DesktopEntryText("/home/u/x\nTerminal=true\r\t/TolvarGUI");
  EXPECT_TRUE(entry.contains("\nExec=\"/home/u/x\\nTerminal=true\\r\\t/TolvarGUI\" %f\n"))
      << entry.toStdString();
  EXPECT_TRUE(entry.contains("\nTryExec=/home/u/x\\nTerminal=true\\r\\t/TolvarGUI\n"))
      << entry.toStdString();
  EXPECT_EQ(entry.count("\nTerminal="), 1) << entry.toStdString();
}

// The default handler is set in mimeapps.list as xdg-mime sets it: in the
// [Default Applications] group, replacing an older value, keeping every
// other line; a file that cannot be written is reported.
TEST(FileAssociation, DefaultHandlerKeepsTheRestOfMimeapps) {
  const std::string ours = "application/x-tolvar-layout=tolvargui.desktop\n";
  const struct {
    const char* what;
    const char* before;  // nullptr: no file
    std::string after;
  } cases[] = {
      {"no file", nullptr, "[Default Applications]\n" + ours},
      {"empty file", "", "[Default Applications]\n" + ours},
      {"other groups only", "[Added Associations]\ntext/plain=a.desktop;\n",
       "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n" + ours},
      {"no line end at the end", "[Default Applications]\ntext/plain=a.desktop",
       "[Default Applications]\ntext/plain=a.desktop\n" + ours},
      {"older value replaced",
       "[Default Applications]\napplication/x-tolvar-layout=old.desktop\ntext/plain=a.desktop\n",
       "[Default Applications]\n" + ours + "text/plain=a.desktop\n"},
      {"added at the group's end, before the next group",
       "[Default Applications]\ntext/plain=a.desktop\n\n[Removed Associations]\nx/y=b.desktop\n",
       "[Default Applications]\ntext/plain=a.desktop\n" + ours +
           "\n[Removed Associations]\nx/y=b.desktop\n"},
      {"the same key in another group is left alone",
       "[Added Associations]\napplication/x-tolvar-layout=a.desktop;\n",
       "[Added Associations]\napplication/x-tolvar-layout=a.desktop;\n\n"
       "[Default Applications]\n" +
           ours},
  };
  // Each case gets a fresh folder. When before is null, no file is written, so the configuration
  // folder is missing as well.
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path file = dir / "config/mimeapps.list";
    if (c.before)
      WriteText(file, c.before);
    const AssociationResult result = SetDefaultLayoutHandler(Q(file));
    EXPECT_TRUE(result.ok) << c.what;
    // Only the mimeapps file is written. Any other group, including the same key under another
    // group, comes through byte for byte.
    EXPECT_EQ(result.written, QStringList{Q(file)}) << c.what;
    EXPECT_EQ(ReadAll(file), c.after) << c.what;
  }

  TempDir dir;
  WriteText(dir / "blocked", "a file where the configuration folder should be");
  // The parent of mimeapps.list is a file, so nothing can be written. written stays empty, and
  // error names the file.
  const AssociationResult blocked = SetDefaultLayoutHandler(Q(dir / "blocked/mimeapps.list"));
  EXPECT_FALSE(blocked.ok);
  EXPECT_TRUE(blocked.written.isEmpty());
  EXPECT_EQ(blocked.error, Q(dir / "blocked/mimeapps.list"));
}

}  // namespace
}  // namespace tolvar
