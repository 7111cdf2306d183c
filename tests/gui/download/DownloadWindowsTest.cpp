// SPDX-License-Identifier: MIT
// The download windows inside the real program: the options window's rules,
// the flow from options through folder info and download to the MD5 window
// against the console emulator, a Make ISO job for a console folder that
// ends with the same image as one built from the source, and every window
// read through its accessibility interface and kept as a picture.
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>

#include "DownloadTestSupport.h"
#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "gui/download/DownloadFlow.h"
#include "gui/download/DownloadOptions.h"
#include "gui/download/DownloadOptionsWindow.h"
#include "gui/download/DownloadProgressWindow.h"
#include "gui/gametools/Md5Verification.h"
#include "gui/gametools/Md5VerificationWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/MakeISOPanelController.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/workspace/Workspace.h"
#include "tests/gui/mainwindow/JobTestSupport.h"
#include "tests/gui/support/QtPrinting.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar::download {
namespace {

namespace fs = std::filesystem;
using testing::FindControl;
using testing::WaitFor;

// The console-side name of the folder that the fixture writes under drives/F/Games/Pack;
// PackHost() is the same folder on the host.
const QString kPack = QStringLiteral("F:\\Games\\Pack");

// CleanFolderName drops the listed characters and also é. DownloadAllowed needs a base folder and
// a name that is not blank or only dots once trimmed: " .. " is refused, "..Game" is allowed.
// DownloadTarget trims the name and joins it to the base without doubling the slash.
TEST(DownloadOptionsRules, FolderNames) {
  EXPECT_EQ(CleanFolderName(QStringLiteral("A<b>:c/d\\e*f?g\"h|i\tj\u00e9k")),
            QStringLiteral("Abcdefghijk"));
  EXPECT_FALSE(DownloadAllowed(QString(), QStringLiteral("Game")));
  EXPECT_FALSE(DownloadAllowed(QStringLiteral("/base"), QStringLiteral("   ")));
  EXPECT_FALSE(DownloadAllowed(QStringLiteral("/base"), QStringLiteral(" .. ")));
  EXPECT_TRUE(DownloadAllowed(QStringLiteral("/base"), QStringLiteral("..Game")));
  EXPECT_EQ(DownloadTarget(QStringLiteral("/base/"), QStringLiteral("  My Game ")),
            QStringLiteral("/base/My Game"));
}

// Adds a JobFixture whose Main() is the program's main window; its install folder gets the MD5
// library copied from the build folder.
class DownloadWindowsTest : public testing::ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    m_jobs = std::make_unique<testing::JobFixture>();
    // The digest library lies beside the program.
    fs::copy_file(TOLVAR_BIN_DIR "/libtolvarmd5.so", m_jobs->InstallFolder() / "libtolvarmd5.so");
  }

  MainWindow& Main() { return m_jobs->Main(); }
  // The workspace's active connection, not the m_profile that Start builds; the windows under test
  // read this one.
  ConnectionProfile& Profile() { return Main().Work().ActiveConnection(); }

  // Start already points m_profile at the emulator. The same address, port and passive mode, plus
  // the credentials, must also go onto the active connection that the windows use.
  std::unique_ptr<testing::ConsoleEmulator> StartConsole(const QStringList& args = {}) {
    auto emulator = Start(args);
    ConnectionProfile& p = Profile();
    p.SetConnection(QStringLiteral("Emulated Xbox"));
    p.SetIPAddress(QStringLiteral("127.0.0.1"));
    p.SetPort(emulator->FtpPort());
    p.SetUserID(QStringLiteral("xbox"));
    p.SetPassword(QStringLiteral("xbox"));
    p.SetPassiveMode(true);
    return emulator;
  }

  // The fixture's tree has 16 files and, counting Pack itself, four folders. The size is 3,215,728
  // bytes: 3 MiB plus default.xbe. The real folder holds 2,377 bytes more (2,250 in clips, 123
  // extra in big.dat, 4 in tail.txt).
  static DownloadRequest PackRequest() {
    DownloadRequest r;
    r.suggestedName = QStringLiteral("Pack Game");
    r.folder = kPack;
    r.title = QStringLiteral("Pack Game");
    r.folderCount = 4;
    r.fileCount = 16;
    r.size = 3 * 1048576 + 70000;
    return r;
  }

  // An empty list means the accessibility check found nothing. The picture name labels any failure
  // and names the kept screenshot, which is saved either way.
  static void ExpectReadable(QWidget& window, const char* picture) {
    EXPECT_EQ(testing::AccessibilityProblems(&window), QStringList()) << picture;
    testing::KeepScreenshot(window, QString::fromLatin1(picture));
  }

  // The options window of a flow: base folder chosen, Download pressed.
  void ConfirmOptions(DownloadFlow& flow, const QString& base, bool boost, bool verify) {
    // The flow shows its first window asynchronously. A failed ASSERT here returns only from this
    // helper.
    ASSERT_TRUE(WaitFor([&] { return flow.CurrentWindow() != nullptr; }));
    // Null if the current window is of another kind.
    auto* options = qobject_cast<DownloadOptionsWindow*>(flow.CurrentWindow());
    ASSERT_NE(options, nullptr);
    options->SetBaseFolder(base);
    FindControl<QCheckBox>(*options, "chkBoostMode")->setChecked(boost);
    FindControl<QCheckBox>(*options, "chkVerifyMD5")->setChecked(verify);
    ExpectReadable(*options, "download-options");
    // Clicking Download moves the flow on; the caller waits for the windows that follow.
    testing::Click(FindControl<QPushButton>(*options, "cmdDownload"));
  }

  // The content file of the Pack folder, through the folder info window.
  QString FetchContentFile() {
    // Giving a target file makes this window list the console folder into content.txt. With a 50
    // ms close delay the window hides by itself, which is what the wait detects.
    const QString content = Local("content.txt");
    DownloadProgressWindow info(Profile(), kPack, content, &Main());
    info.SetCloseDelay(50);
    info.show();
    EXPECT_TRUE(WaitFor([&] { return info.isHidden(); }));
    EXPECT_TRUE(info.DownloadComplete());
    return content;
  }

  std::unique_ptr<testing::JobFixture> m_jobs;
};

TEST_F(DownloadWindowsTest, OptionsWindowRules) {
  auto emulator = StartConsole();
  Profile().SetBoostMode(true);
  Profile().AddShortcut(QStringLiteral("Dashboard"), QStringLiteral("C:\\evoxdash.xbe"));
  fs::create_directories(m_dir / "base");
  // With no remembered folder the window starts without a base: Download is disabled and the
  // placeholder shows.
  m_jobs->Context().settings->SetPreviousDownloadFolder(QString());
  DownloadOptionsWindow window(m_jobs->Context(), Profile(), PackRequest(), true, &Main());
  window.show();
  auto* download = FindControl<QPushButton>(window, "cmdDownload");
  auto* name = FindControl<QLineEdit>(window, "txtNewFolder");
  EXPECT_EQ(name->text(), QStringLiteral("Pack Game"));
  EXPECT_FALSE(download->isEnabled()) << "no base folder yet";
  EXPECT_EQ(FindControl<QLineEdit>(window, "txtFolderPC")->text(),
            QStringLiteral("Select a Base Folder..."));
  EXPECT_TRUE(FindControl<QCheckBox>(window, "chkBoostMode")->isChecked());
  // PackRequest's 3,215,728 bytes / 1024 ≈ 3,140.4, shown with a group separator as 3,140 KB.
  EXPECT_EQ(FindControl<QLabel>(window, "lblSize")->text(), QStringLiteral("3,140 KB"));

  // The base folder from the dialog, remembered at once.
  m_jobs->Ui().paths.push_back(Local("base"));
  window.BaseFolderMenu().popup(QPoint(0, 0));
  QAction* fromDialog = nullptr;
  for (QAction* a : window.BaseFolderMenu().actions())
    if (a->text() == QStringLiteral("Select From Dialog..."))
      fromDialog = a;
  ASSERT_NE(fromDialog, nullptr);
  window.BaseFolderMenu().hide();
  // The folder that is remembered must equal the path queued on the fixture's Ui, so that queue
  // answers the dialog, and it is saved at once.
  fromDialog->trigger();
  EXPECT_EQ(m_jobs->Context().settings->PreviousDownloadFolder(), Local("base"));
  EXPECT_TRUE(download->isEnabled());

  // Refused characters typed have no effect; pasted ones are dropped.
  name->clear();
  // keyClicks types one character at a time; ':' and '*' are refused, which leaves "Abc".
  QTest::keyClicks(name, QStringLiteral("A:b*c"));
  EXPECT_EQ(name->text(), QStringLiteral("Abc"));
  // setText skips typing, yet '|' and 'é' are still removed.
  name->setText(QStringLiteral("x|y\u00e9"));
  EXPECT_EQ(name->text(), QStringLiteral("xy"));
  name->setText(QStringLiteral(".."));
  // ".." would resolve to the base folder's parent.
  EXPECT_FALSE(download->isEnabled()) << "a name that leaves the base folder";
  // The spaces are trimmed later: DownloadTo ends in "/New Copy".
  name->setText(QStringLiteral(" New Copy "));

  // Layout-only stays in its grey state whatever the user does.
  auto* layoutOnly = FindControl<QCheckBox>(window, "chkLayoutOnly");
  EXPECT_TRUE(layoutOnly->isEnabled());
  testing::Click(layoutOnly);
  // One click from the starting state leaves it partly checked, and DownloadLayoutOnly still
  // reports true.
  EXPECT_EQ(layoutOnly->checkState(), Qt::PartiallyChecked);

  // The shortcut menu lists the profile's shortcuts; launching needs the
  // launch window, so without it the entry is disabled.
  ASSERT_EQ(window.ShortcutMenu().actions().size(), 1);
  EXPECT_EQ(window.ShortcutMenu().actions()[0]->text(), QStringLiteral("Dashboard"));
  EXPECT_FALSE(window.ShortcutMenu().actions()[0]->isEnabled());
  QString launched;
  window.SetShortcutLauncher([&](const QString&, const QString& xbe) { launched = xbe; });
  // Once a launcher is set, the entry passes the shortcut's xbe path to it.
  window.ShortcutMenu().actions()[0]->trigger();
  EXPECT_EQ(launched, QStringLiteral("C:\\evoxdash.xbe"));
  EXPECT_FALSE(FindControl<QPushButton>(window, "cmdBrowseFTP")->isEnabled());

  ExpectReadable(window, "download-options-rules");
  // Boost started true on the profile; unchecking it before Download writes false back, as checked
  // at the end.
  FindControl<QCheckBox>(window, "chkBoostMode")->setChecked(false);
  testing::Click(download);
  EXPECT_TRUE(window.DownloadConfirmed());
  EXPECT_TRUE(window.DownloadLayoutOnly());
  EXPECT_EQ(window.DownloadFrom(), kPack);
  EXPECT_EQ(window.DownloadTo(), Local("base") + QStringLiteral("/New Copy"));
  EXPECT_FALSE(Profile().BoostMode());
}

TEST_F(DownloadWindowsTest, FlowDownloadsThenVerifies) {
  auto emulator = StartConsole();
  fs::create_directories(m_dir / "base");
  DownloadFlow& flow = Main().Downloads();
  bool ended = false;
  bool ok = false;
  QString folder;
  std::vector<QString> windows;
  // Records each window's object name in the order shown. Progress windows get a 50 ms close delay
  // so that the flow moves on by itself.
  QObject::connect(&flow, &DownloadFlow::windowShown, [&](QDialog* w) {
    windows.push_back(w->objectName());
    if (auto* progress = qobject_cast<DownloadProgressWindow*>(w))
      progress->SetCloseDelay(50);
  });
  flow.StartDownload(PackRequest(), [&](bool done, const QString& local) {
    ended = true;
    ok = done;
    folder = local;
  });
  // Boost and verify are both on, so the MD5 window comes last.
  ConfirmOptions(flow, Local("base"), true, true);
  // The MD5 window closes by itself after "OK"; look at each window on the way.
  QDialog* looked = nullptr;
  // Polls for up to 60 s. looked makes each new frmDownload window get checked only once.
  ASSERT_TRUE(WaitFor(
      [&] {
        QDialog* w = flow.CurrentWindow();
        if (w && w != looked && w->objectName() == QStringLiteral("frmDownload")) {
          looked = w;
          ExpectReadable(*w, "download-progress");
        }
        return ended;
      },
      60000));
  EXPECT_TRUE(ok);
  EXPECT_EQ(folder, Local("base") + QStringLiteral("/Pack Game"));
  EXPECT_EQ(windows, (std::vector<QString>{"frmDownloadOptions", "frmDownloadFolderInfo",
                                           "frmDownload", "frmMD5"}));
  // Compares byte for byte, including empty.bin and the empty unused folder.
  EXPECT_EQ(testing::TreeOf(folder), testing::TreeOf(PackHost()));
  const QStringList log = m_jobs->LogTexts();
  EXPECT_TRUE(log.contains(QStringLiteral("Download Results...")));
  EXPECT_EQ(log.constLast(), QStringLiteral("OK"));
}

TEST_F(DownloadWindowsTest, ErrorsAndCancelInTheProgressWindows) {
  // A stalled transfer: Cancel keeps the window with Close.
  {
    // The second case below shows that the number is the byte count after which the stream stops.
    auto emulator = StartConsole({QStringLiteral("--stall-after"), QStringLiteral("1000")});
    const QString content = FetchContentFile();

    // The download form takes the log and a job of source, target, a flag, the content file and an
    // empty last part.
    DownloadProgressWindow window(Profile(), *m_jobs->Context().log,
                                  {kPack, Local("stalled"), false, content, {}}, &Main());
    window.show();
    // Waiting for "Calculating" makes Cancel arrive while the transfer is under way.
    ASSERT_TRUE(WaitFor(
        [&] { return window.Session()->Figures().currentSpeed == QStringLiteral("Calculating"); }));
    // The first click cancels and turns the button into Close, keeping the window open; the second
    // click hides it.
    testing::Click(FindControl<QPushButton>(window, "cmdCancel"));
    EXPECT_EQ(FindControl<QLabel>(window, "lblTask")->text(), QStringLiteral("Cancelled"));
    EXPECT_EQ(FindControl<QPushButton>(window, "cmdCancel")->text(), QStringLiteral("Close"));
    EXPECT_TRUE(window.isVisible());
    ExpectReadable(window, "download-cancelled");
    testing::Click(FindControl<QPushButton>(window, "cmdCancel"));
    EXPECT_FALSE(window.isVisible());
  }
  // A boost stream that stops midway: the catalogue's text, then what was
  // seen, every line of it in view.
  {
    auto emulator = StartConsole({QStringLiteral("--stall-after"), QStringLiteral("5000")});
    const QString content = FetchContentFile();
    Profile().SetBoostMode(true);
    DownloadProgressWindow window(Profile(), *m_jobs->Context().log,
                                  {kPack, Local("stopped"), false, content, {}}, &Main());
    // With 20 ms ticks the silence is reported as "No data for 0.2 s".
    window.Session()->SetTickInterval(20);
    window.show();
    auto* status = FindControl<QLabel>(window, "lblStatus");
    ASSERT_TRUE(WaitFor([&] { return status->isVisible(); }));
    EXPECT_EQ(FindControl<QLabel>(window, "lblTask")->text(), QStringLiteral("FTP Connection Timeout"));
    // The expected total is 3,145,728 + 70,000 + 2,377 = 3,218,105, the fixture's exact bytes,
    // formatted with the same locale as the window.
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("Cause: No data for 0.2 s; the boost stream "
                                                       "stopped after ") +
                                        QLocale().toString(5000) + QStringLiteral(" of ") +
                                        QLocale().toString(qint64(3 * 1048576 + 70000 + 2377)) +
                                        QStringLiteral(" bytes.")))
        << status->text().toStdString();
    // The label is at least as tall as its size hint, so every line of the message is in view.
    EXPECT_LE(status->sizeHint().height(), status->height());
    ExpectReadable(window, "download-stalled");
  }
  // A content file that does not parse: the message in the window.
  {
    auto emulator = StartConsole();
    // The F line has four fields, which ParseContentFile treats as a parse error.
    testing::WriteBytes(m_dir / "bad.txt", "D,F:\\Games\\Pack\r\nF,default.xbe,100,0\r\n");
    DownloadProgressWindow window(Profile(), *m_jobs->Context().log,
                                  {kPack, Local("bad"), false, Local("bad.txt"), {}}, &Main());
    window.show();
    ASSERT_TRUE(WaitFor([&] { return FindControl<QLabel>(window, "lblStatus")->isVisible(); }));
    EXPECT_EQ(FindControl<QLabel>(window, "lblTask")->text(), QStringLiteral("FTP Parsing Error"));
    EXPECT_TRUE(
        FindControl<QLabel>(window, "lblStatus")->text().endsWith(QStringLiteral("[ERR_PARSEERROR]")));
    EXPECT_FALSE(FindControl<QProgressBar>(window, "prgTotal")->isVisible());
    // No USER command reached the emulator, so the error comes before any login.
    EXPECT_TRUE(emulator->Commands().filter(QStringLiteral("USER")).isEmpty());
    ExpectReadable(window, "download-error");
  }
}

TEST_F(DownloadWindowsTest, Md5WindowShowsMismatches) {
  auto emulator = StartConsole();
  // The copy differs in two ways: empty.bin gains one byte (the single mismatch), and stray.txt
  // exists only here ("Not on the Xbox: 1"). The 16 files compared are the console's 16.
  fs::copy(m_dir / "drives" / "F" / "Games" / "Pack", m_dir / "copy", fs::copy_options::recursive);
  testing::WriteBytes(m_dir / "copy" / "empty.bin", "x");
  testing::WriteBytes(m_dir / "copy" / "stray.txt", "left over");
  Md5VerificationWindow window(m_jobs->Context(), Profile(), &Main());
  window.CompareFolders(Local("copy"), kPack);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return !window.Session().Busy(); }));
  EXPECT_EQ(window.Session().MismatchCount(), 1);
  EXPECT_EQ(FindControl<QLabel>(window, "lblTask")->text(), QStringLiteral("MD5 Mismatch Errors"));
  EXPECT_TRUE(FindControl<QLabel>(window, "lblStatus")
                  ->text()
                  .endsWith(QStringLiteral("Files compared: 16\nMismatch errors: 1\nNot on the "
                                           "Xbox: 1\nNot on this computer: 0")))
      << FindControl<QLabel>(window, "lblStatus")->text().toStdString();
  // Once the check ends, Cancel reads Close, and clicking it hides the window.
  EXPECT_EQ(FindControl<QPushButton>(window, "cmdCancel")->text(), QStringLiteral("Close"));
  ExpectReadable(window, "md5-mismatch");
  testing::Click(FindControl<QPushButton>(window, "cmdCancel"));
  EXPECT_FALSE(window.isVisible());
}

// A Make ISO job for a console folder downloads it, marks it downloaded and
// builds an image equal to one built from the source folder.
TEST_F(DownloadWindowsTest, MakeISOFromAConsoleFolder) {
  auto emulator = StartConsole();
  fs::create_directories(m_dir / "base");
  // The content file and a layout naming every entry of the folder.
  const QString content = Local("pack-content.txt");
  {
    // Writes the console listing to pack-content.txt; the scope ends only after the window has
    // hidden.
    DownloadProgressWindow info(Profile(), kPack, content, &Main());
    info.SetCloseDelay(10);
    info.show();
    ASSERT_TRUE(WaitFor([&] { return info.isHidden(); }));
  }
  std::string layout;
  // TreeOf's sorted keys become layout lines with a leading backslash. For example, "media/deep/"
  // becomes "D,\media\deep,0,0" and "media/clip0.bik" becomes "F,\media\clip0.bik,17,0".
  for (const auto& [rel, bytes] : testing::TreeOf(PackHost())) {
    QString path = QStringLiteral("\\") + rel;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.endsWith(QLatin1Char('\\'))) {
      path.chop(1);
      layout += "D," + path.toStdString() + ",0,0\r\n";
    } else {
      layout += "F," + path.toStdString() + "," + std::to_string(bytes.size()) + ",0\r\n";
    }
  }
  // The root line comes first, ahead of the sorted entries.
  testing::WriteBytes(m_dir / "Pack.lyt", "D,\\,0,0\r\n" + layout);
  ASSERT_EQ(Main().Work().SetConsoleGameFolder(content, kPack, QStringLiteral("Pack Game"),
                                               QStringLiteral("50410001")),
            GameFolder::kXboxOK);
  Main().CheckMGameFolder();
  m_jobs->ChooseLayout(m_dir / "Pack.lyt");
  m_jobs->ChooseImage(m_dir / "Pack.iso");
  FindControl<QCheckBox>(Main(), "chkPad")->setChecked(false);
  m_jobs->Context().settings->SetVerifyGameFolder(false);

  DownloadFlow& flow = Main().Downloads();
  QObject::connect(&flow, &DownloadFlow::windowShown, [&](QDialog* w) {
    if (auto* progress = qobject_cast<DownloadProgressWindow*>(w))
      progress->SetCloseDelay(50);
  });
  // StartJob returns false here, and the download flow opens its options window, which
  // ConfirmOptions then answers.
  EXPECT_FALSE(Main().MakeJobs().StartJob(false));
  // Boost on, MD5 check off.
  ConfirmOptions(flow, Local("base"), true, false);
  // The script appears once the download has ended; on timeout the whole log is printed.
  const fs::path script = m_jobs->InstallFolder() / "ISO BUILD - Default.sh";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(script); }, 60000))
      << m_jobs->LogTexts().join(QLatin1Char('\n')).toStdString();
  const auto run = testing::RunScript(script);
  ASSERT_EQ(run.status, 0) << run.out;

  // The same build from the source folder.
  std::ifstream in(script);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string copy = (m_dir / "base" / "Pack Game").string();
  const std::string image = (m_dir / "Pack.iso").string();
  // Points the same script at the host source folder and a separate image. If either path were
  // absent, find would return npos and replace would throw std::out_of_range, failing the test.
  text.replace(text.find(copy), copy.size(), PackHost().toStdString());
  text.replace(text.find(image), image.size(), (m_dir / "Source.iso").string());
  testing::WriteBytes(m_dir / "source.sh", text);
  ASSERT_EQ(testing::RunScript(m_dir / "source.sh").status, 0);
  QFile built(QString::fromStdString(image));
  QFile source(Local("Source.iso"));
  ASSERT_TRUE(built.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
  // big.dat alone is 3,145,851 bytes, so any complete image exceeds 3 MiB.
  EXPECT_GT(built.size(), 3 * 1048576);
  // The image built from the download must match the one built from the source, byte for byte.
  EXPECT_TRUE(built.readAll() == source.readAll());
}

}  // namespace
}  // namespace tolvar::download
