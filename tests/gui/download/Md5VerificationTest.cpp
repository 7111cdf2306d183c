// SPDX-License-Identifier: MIT
// The MD5 verification against the console emulator: the digest through the
// library bound by name, every outcome text, mismatches in the log, cancel in
// each stage, and Busy ending on every road.
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

#include "DownloadTestSupport.h"
#include "gui/core/LogModel.h"
#include "gui/gametools/Md5Verification.h"
#include "gui/remote/FtpErrorText.h"
#include "tests/gui/support/QtPrinting.h"

namespace tolvar {
namespace {

using testing::WaitFor;

// Console-side path of the pack folder. The fixture copies the local twin of this folder from
// m_dir/drives/F/Games/Pack. Verify compares against this path unless a case names another, and
// every per-file MD5 command the tests count starts with it.
const QString kPack = QStringLiteral("F:\\Games\\Pack");

// Each test gets its own copy of the pack in m_dir/copy. A test can alter, add or remove local
// files there while the console side keeps the original set of 16 files.
class Md5Test : public testing::ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    // The copy is recursive, so nested files such as media/deep/tail.txt are in the copy and take
    // part in the comparison.
    std::filesystem::copy(m_dir / "drives" / "F" / "Games" / "Pack", m_dir / "copy",
                          std::filesystem::copy_options::recursive);
  }

  // Records what the session's signals reported during one run. The two flags stay false unless
  // windowClosing or closeButtonShown fired, and result holds the last text passed to resultShown.
  struct Run {
    QString result;
    bool closing = false;
    bool closeButton = false;
  };

  // Runs a verification of `folder` to its end (Busy cleared).
  Run Verify(Md5Verification& md5, const QString& folder, const QString& console = kPack) {
    // The handlers are connected before CompareFolders, so signals sent during setup or the run
    // are not lost.
    Run run;
    QObject::connect(&md5, &Md5Verification::resultShown,
                     [&](const QString& t) { run.result = t; });
    QObject::connect(&md5, &Md5Verification::windowClosing, [&] { run.closing = true; });
    QObject::connect(&md5, &Md5Verification::closeButtonShown, [&] { run.closeButton = true; });
    // Busy must already be true after CompareFolders and before Start. The wait then returns on
    // any ending (pass, failure or cancel), and the expectation fails only if Busy never clears
    // within WaitFor's limit.
    md5.CompareFolders(folder, console);
    EXPECT_TRUE(md5.Busy());
    md5.Start();
    EXPECT_TRUE(WaitFor([&] { return !md5.Busy(); }));
    return run;
  }

  // Builds a session over the fixture's profile and log. The library argument is the folder handed
  // to it as the library location, and Local("MD5_PC.bin") is the local digest file path. The "no
  // library" case passes a folder that does not exist.
  std::unique_ptr<Md5Verification> Session(
      const QString& library = QStringLiteral(TOLVAR_BIN_DIR)) {
    return std::make_unique<Md5Verification>(*m_profile, m_log, library, Local("MD5_PC.bin"));
  }

  // Collects every log row's display text in row order, so tests can check the last line or search
  // for a heading and read the rows after it.
  QStringList LogTexts() const {
    QStringList texts;
    for (int row = 0; row < m_log.rowCount(); ++row)
      texts << m_log.index(row).data().toString();
    return texts;
  }

  LogModel m_log;
};

// Covers two runs over the same copy. The first run, on identical files, passes: "OK" is last in
// the log, the window closes by itself, and one MD5 command is sent per console file. The second
// run follows two local edits.
TEST_F(Md5Test, EqualFoldersPassThenTwoAlteredFilesAreListed) {
  auto emulator = Start();
  {
    auto md5 = Session();
    const Run run = Verify(*md5, Local("copy"));
    EXPECT_EQ(md5->MismatchCount(), 0);
    EXPECT_EQ(md5->ErrorCode(), Md5Outcome::kNone);
    EXPECT_EQ(md5->Task(), QStringLiteral("Done"));
    EXPECT_EQ(LogTexts().constLast(), QStringLiteral("OK"));
    EXPECT_TRUE(WaitFor([&] { return run.closing; }));  // closes by itself
    // Counts only commands that name a file under the pack; 16 is the pack's file count.
    EXPECT_EQ(emulator->Commands().filter(QStringLiteral("MD5 F:\\Games\\Pack\\")).size(), 16);
  }
  testing::WriteBytes(m_dir / "copy" / "default.xbe", "changed");
  testing::WriteBytes(m_dir / "copy" / "media" / "deep" / "tail.txt", "tall");
  // The log is cleared between runs, so the checks below see only the second run's lines.
  m_log.ClearComments();
  auto md5 = Session();
  const Run run = Verify(*md5, Local("copy"));
  // Only the two files written above differ. Each is logged by its path relative to the folder,
  // with a leading backslash.
  EXPECT_EQ(md5->MismatchCount(), 2);
  EXPECT_TRUE(run.result.startsWith(QStringLiteral("MD5 Mismatch Errors|")));
  const QStringList log = LogTexts();
  EXPECT_TRUE(log.contains(QStringLiteral("\\default.xbe")));
  EXPECT_TRUE(log.contains(QStringLiteral("\\media\\deep\\tail.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("WARNING: 2 Mismatch Errors Detected")));
  // With mismatches the window stays open, unlike the passing run above.
  EXPECT_FALSE(run.closing);
}

// Each case ends the run with an error code, a result text starting with the given prefix, a shown
// close button and no self-close.
TEST_F(Md5Test, OutcomesThatStopTheRun) {
  struct Case {
    const char* name;
    QStringList emulatorArgs;
    QString folder;
    QString console;
    QString library;
    int errorCode;
    QString resultStart;
  };
  // An empty local folder gives the digest nothing to hash, which is the "No content" parsing
  // case.
  std::filesystem::create_directories(m_dir / "empty");
  const QString bin = QStringLiteral(TOLVAR_BIN_DIR);
  const Case cases[] = {
      {"no files",
       {},
       Local("empty"),
       kPack,
       bin,
       Md5Outcome::kDigestFileError,
       QStringLiteral("MD5 Parsing Error|No content|")},
      {"unsupported dashboard",
       {QStringLiteral("--dashboard"), QStringLiteral("evolutionx")},
       Local("copy"),
       kPack,
       bin,
       Md5Outcome::kFtpFailure,
       remote::FtpErrorText(remote::FtpFailure::kUnsupportedDashboard, QString())},
      {"missing console folder",
       {},
       Local("copy"),
       QStringLiteral("F:\\Games\\Gone"),
       bin,
       Md5Outcome::kFtpFailure,
       remote::FtpErrorText(remote::FtpFailure::kDirectoryNotFound,
                            QStringLiteral("||F:\\Games\\Gone"))},
      {"a server that does not know the command",
       {QStringLiteral("--dashboard"), QStringLiteral("unknown"), QStringLiteral("--syst"),
        QStringLiteral("215 UNIX emulation by Avalaunch 0.47.5"), QStringLiteral("--path-format"),
        QStringLiteral("colon")},
       Local("copy"),
       kPack,
       bin,
       Md5Outcome::kFtpFailure,
       QStringLiteral("FTP Error|")},
      {"refused log-in",
       {QStringLiteral("--refuse-login")},
       Local("copy"),
       kPack,
       bin,
       Md5Outcome::kFtpFailure,
       QStringLiteral("FTP Error: [530]|")},
      {"no library",
       {},
       Local("copy"),
       kPack,
       Local("nowhere"),
       Md5Outcome::kDigestError,
       QStringLiteral("MD5 DLL Error|")},
  };
  // Each case starts its own emulator with its own arguments, so a refused log-in or a foreign
  // dashboard in one case does not reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto emulator = Start(c.emulatorArgs);
    auto md5 = Session(c.library);
    const Run run = Verify(*md5, c.folder, c.console);
    EXPECT_EQ(md5->ErrorCode(), c.errorCode);
    // On failure the message shows the result text and every command the emulator received, to
    // tell where the run stopped.
    EXPECT_TRUE(run.result.startsWith(c.resultStart))
        << run.result.toStdString() << " / " << emulator->Commands().join(' ').toStdString();
    EXPECT_TRUE(run.closeButton);
    EXPECT_FALSE(run.closing);
    // An empty folder fails before any connection is made, so no USER command reaches the
    // emulator.
    if (c.errorCode == Md5Outcome::kDigestFileError) {
      EXPECT_TRUE(emulator->Commands().filter(QStringLiteral("USER")).isEmpty());
    }
  }
}

// DigestErrorText maps a library return code to the shown text. Code 3 gives title, bracketed
// code, a fixed line and the named error. Code 6 gives only "MD5 Cancelled|". A code without its
// own text, such as 42, ends with the ERR_UNKNOWN line.
TEST_F(Md5Test, DigestErrorTexts) {
  EXPECT_EQ(DigestErrorText(3), QStringLiteral("MD5 DLL Error: [3]|Fatal Internal DLL Error|"
                                               "[ERR_INVALIDFILE] Cannot open or create output "
                                               "file"));
  EXPECT_EQ(DigestErrorText(6), QStringLiteral("MD5 Cancelled|"));
  EXPECT_TRUE(DigestErrorText(42).endsWith(QStringLiteral("[ERR_UNKNOWN] Unknown error")));
}

// A digest record is 16 raw digest bytes, one name-length byte, then that many name bytes. A whole
// record here is 16 + 1 + 5 = 22 bytes. Any short tail, and a zero name length, refuses the whole
// file.
TEST_F(Md5Test, DigestFileRecordsCutShortAreRefused) {
  // 'x' is byte 0x78, so each read digest is "78" sixteen times in hex (checked below).
  const std::string digest(16, 'x');
  // The length byte 5 matches "\\abcd": one backslash plus four letters.
  const std::string whole = digest + "\x05" + "\\abcd";
  const struct {
    const char* name;
    std::string bytes;
    size_t records;  // 0: refused
  } cases[] = {
      {"one whole record", whole, 1},
      {"two whole records", whole + whole, 2},
      {"name short by one byte", digest + "\x05" + "\\abc", 0},
      {"name short by two bytes", digest + "\x05" + "\\ab", 0},
      {"a whole record, then one short by one byte", whole + digest + "\x05" + "\\abc", 0},
      {"no name length", digest, 0},
      {"digest short by one byte", std::string(15, 'x'), 0},
      {"name length 0", digest + std::string(1, '\0') + "\\abcd", 0},
  };
  const QString file = Local("digest.bin");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteBytes(m_dir / "digest.bin", c.bytes);
    QString problem;
    std::vector<std::pair<QString, QString>> records;
    // The read succeeds only when the case expects records.
    EXPECT_EQ(ReadDigestFile(file, &records, &problem), c.records != 0);
    // A refused file leaves the vector empty, even when a whole record came before the short one.
    EXPECT_EQ(records.size(), c.records);
    if (c.records == 0) {
      // Every refusal shown here is reported as a structure mismatch, including the zero-length
      // name.
      EXPECT_TRUE(problem.startsWith(QStringLiteral("MD5 Parsing Error|Structure mismatch|")))
          << problem.toStdString();
    } else {
      EXPECT_EQ(problem, QString());
      EXPECT_EQ(records.back().first, QStringLiteral("\\abcd"));
      EXPECT_EQ(records.back().second, QStringLiteral("78").repeated(16));
    }
  }
}

// Files of the PC folder the console does not have stop nothing: every
// other file is compared, and they are listed apart and counted.
TEST_F(Md5Test, FilesNotOnTheXboxAreListedApartAndTheRestChecked) {
  // Local files the console lacks do not stop the run. The run still ends with kNone and zero
  // mismatches, but the result becomes "Files Missing" instead of a pass.
  auto emulator = Start();
  testing::WriteBytes(m_dir / "copy" / "stray.txt", "left over");
  testing::WriteBytes(m_dir / "copy" / "media" / "extra.bin", "also local");
  {
    auto md5 = Session();
    const Run run = Verify(*md5, Local("copy"));
    EXPECT_EQ(md5->ErrorCode(), Md5Outcome::kNone);
    EXPECT_EQ(md5->MismatchCount(), 0);
    // In the digest's order.
    EXPECT_EQ(md5->OnlyOnThisComputer(), (QStringList{"\\stray.txt", "\\media\\extra.bin"}));
    EXPECT_EQ(md5->OnlyOnXbox(), QStringList());
    EXPECT_EQ(run.result,
              QStringLiteral("MD5 Files Missing|One or more files are on one side only.|Refer to "
                             "the log window for more info.||Files compared: 16|Mismatch errors: "
                             "0|Not on the Xbox: 2|Not on this computer: 0"));
    // 18 = the 16 console files plus the 2 strays. Every local file is asked for, even those the
    // console turns out not to have.
    EXPECT_EQ(emulator->Commands().filter(QStringLiteral("MD5 F:\\Games\\Pack\\")).size(), 18)
        << "every file asked for";
    const QStringList log = LogTexts();
    // The heading carries the count and is followed directly by the file names, in the same order
    // as OnlyOnThisComputer.
    const qsizetype heading = log.indexOf(QStringLiteral("Not on the Xbox: 2 files"));
    ASSERT_GE(heading, 0) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.mid(heading + 1, 2), (QStringList{"\\stray.txt", "\\media\\extra.bin"}));
    EXPECT_FALSE(log.contains(QStringLiteral("OK")));
    // The condition is never true, so this only waits 1.5 s, giving an automatic close time to
    // happen before the check below.
    testing::WaitFor([] { return false; }, 1500);
    EXPECT_FALSE(run.closing) << "the window stays with its result";
  }
  // A file the download left out, and a mismatch: the mismatch text comes
  // first and the counts below.
  m_log.ClearComments();
  // A changed file plus a removed one. The mismatch outranks the missing files in the title.
  // Compared = 17 local files − 2 strays = 15, while "Not on the Xbox" stays 2 and "Not on this
  // computer" becomes 1.
  testing::WriteBytes(m_dir / "copy" / "media" / "deep" / "tail.txt", "tall");
  std::filesystem::remove(m_dir / "copy" / "media" / "clip3.bik");
  auto md5 = Session();
  const Run run = Verify(*md5, Local("copy"));
  EXPECT_EQ(md5->MismatchCount(), 1);
  // The removed local file is the one the console has alone.
  EXPECT_EQ(md5->OnlyOnXbox(), QStringList{"\\media\\clip3.bik"});
  EXPECT_EQ(run.result,
            QStringLiteral("MD5 Mismatch Errors|One or more files failed the MD5 match.|Refer to "
                           "the log window for more info.||Files compared: 15|Mismatch errors: "
                           "1|Not on the Xbox: 2|Not on this computer: 1"));
  const QStringList log = LogTexts();
  EXPECT_TRUE(log.contains(QStringLiteral("WARNING: 1 Mismatch Errors Detected")));
  // With a count of 1 the heading reads "file", not "files".
  const qsizetype heading = log.indexOf(QStringLiteral("Not on this computer: 1 file"));
  ASSERT_GE(heading, 0);
  EXPECT_EQ(log.value(heading + 1), QStringLiteral("\\media\\clip3.bik"));
}

// Covers two stages. A cancel while the local digest runs ends with "MD5 Cancelled|". A close
// request while console replies are awaited ends with the FTP cancelled text and a self-close.
TEST_F(Md5Test, CancelInEachStage) {
  // While the digest runs: the library stops at its next callback.
  {
    auto emulator = Start();
    auto md5 = Session();
    Run run;
    QObject::connect(md5.get(), &Md5Verification::resultShown,
                     [&](const QString& t) { run.result = t; });
    md5->CompareFolders(Local("copy"), kPack);
    md5->Start();
    // Cancel returns false while the run is busy; the run then ends on its own once the library
    // stops.
    EXPECT_FALSE(md5->Cancel());
    ASSERT_TRUE(WaitFor([&] { return !md5->Busy(); }));
    EXPECT_EQ(run.result, QStringLiteral("MD5 Cancelled|"));
    EXPECT_EQ(md5->ErrorCode(), Md5Outcome::kCancelled);
    EXPECT_TRUE(md5->Cancel());  // now the button closes
  }
  // Closing while replies are awaited: "Cancelled" in the log, the FTP
  // Cancelled text, and the window closes by itself.
  {
    auto emulator = Start();
    auto md5 = Session();
    Run run;
    QObject::connect(md5.get(), &Md5Verification::resultShown,
                     [&](const QString& t) { run.result = t; });
    QObject::connect(md5.get(), &Md5Verification::windowClosing, [&] { run.closing = true; });
    // The close is requested once, at progress value 2 during the comparing task, so some replies
    // are still outstanding. RequestClose returns false because the session is still busy.
    QObject::connect(md5.get(), &Md5Verification::progressChanged, [&](int value, int) {
      if (value == 2 && !run.closing && md5->Task() == QStringLiteral("Comparing MD5 Info...")) {
        EXPECT_FALSE(md5->RequestClose());
      }
    });
    md5->CompareFolders(Local("copy"), kPack);
    md5->Start();
    // The window closes by itself after this cancel, unlike the digest-stage cancel above.
    ASSERT_TRUE(WaitFor([&] { return run.closing; }));
    EXPECT_FALSE(md5->Busy());
    // The result is the FTP error text for code 11103 with no detail.
    EXPECT_EQ(run.result, remote::FtpErrorText(11103, QString()));
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Cancelled")));
  }
}

}  // namespace
}  // namespace tolvar
