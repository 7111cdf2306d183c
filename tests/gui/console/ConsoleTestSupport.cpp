// SPDX-License-Identifier: MIT
#include "tests/gui/console/ConsoleTestSupport.h"

#include <QDeadlineTimer>
#include <QPixmap>
#include <QTest>

#include "gui/mainwindow/MainWindow.h"
#include "gui/workspace/Workspace.h"

namespace tolvar::testing {

// Events are processed in 10 ms steps until done holds. After 30 seconds the function returns
// false, so a test whose state never arrives fails instead of hanging.
bool WaitUntil(const std::function<bool()>& done) {
  QDeadlineTimer guard(30000);
  while (!done()) {
    if (guard.hasExpired())
      return false;
    QTest::qWait(10);
  }
  return true;
}

void Shoot(QWidget& window, const QString& name) {
  // The short wait processes pending events before the grab, so the picture shows the window as
  // drawn.
  QTest::qWait(20);
  const QPixmap shot = window.grab();
  EXPECT_FALSE(shot.isNull()) << name.toStdString();
  // The picture is written only when the variable is set, as console-<name>.png inside that
  // folder.
  if (const QString folder = qEnvironmentVariable("TOLVAR_SCREENSHOT_DIR"); !folder.isEmpty())
    shot.save(folder + QStringLiteral("/console-") + name + QStringLiteral(".png"));
}

std::string ToXml(const ProfileXml& p) {
  // Passive mode is always written as enabled. The port is filled by its own arg call because it
  // is an int, while the text fields go through the multi-string overload in the order %1, %2,
  // then %4 to %7.
  QString xml = QStringLiteral(
                    "<connection name=\"%1\"><ipaddress>%2</ipaddress><port>%3</port>"
                    "<userid>%4</userid><password>%5</password>"
                    "<passivemode enabled=\"1\"/>"
                    "<autodetectonfail enabled=\"%6\" nickname=\"%7\"/>")
                    .arg(p.name, p.address)
                    .arg(p.port)
                    .arg(p.user, p.password,
                         p.autoDetect ? QStringLiteral("1") : QStringLiteral("0"), p.nickname);
  // An empty gameFolder leaves out the whole gamefolders element.
  if (!p.gameFolder.isEmpty())
    xml += QStringLiteral("<gamefolders><folder>%1</folder></gamefolders>").arg(p.gameFolder);
  xml += QStringLiteral("<shortcuts>");
  for (const QString& shortcut : p.shortcuts) {
    // Each "name=path" entry is split on '=', giving the name and then the path.
    const QStringList parts = shortcut.split(QLatin1Char('='));
    xml += QStringLiteral("<shortcut name=\"%1\">%2</shortcut>").arg(parts[0], parts[1]);
  }
  xml += QStringLiteral("</shortcuts></connection>");
  return xml.toStdString();
}

void ConsoleFixture::Start(const QStringList& args, std::vector<ProfileXml> profiles) {
  int udpPort = 9;  // nothing answers there
  // Empty args start no emulator, so discovery keeps pointing at port 9 and console stays null.
  if (!args.isEmpty()) {
    MakeConsoleDrives(dir / "drives");
    console = std::make_unique<ConsoleEmulator>(dir / "drives", args);
    ASSERT_TRUE(console->Running()) << console->Failure().toStdString();
    udpPort = console->UdpPort();
  }
  std::string ftp =
      "<discovery address=\"127.0.0.1\" port=\"" + std::to_string(udpPort) + "\" localport=\"0\"/>";
  // The first profile is named as the active connection.
  if (!profiles.empty())
    ftp += "<activeconnection name=\"" + profiles.front().name.toStdString() + "\"/>";
  for (ProfileXml& profile : profiles) {
    // Only profiles still on the default port 21 are redirected to the emulator's FTP port. A port
    // chosen by the test, such as an unused one, stays as given.
    if (console && profile.port == 21)
      profile.port = console->FtpPort();
    ftp += ToXml(profile);
  }
  f = std::make_unique<ProgramFixture>(
      ShippedConfigurationWith("<discovery address=\"255.255.255.255\" port=\"4905\"/>", ftp));
  // The fixture stops the test here unless the program reaches kRunning.
  ASSERT_EQ(f->Start(), StartupOutcome::kRunning);
}

ProfileXml ConsoleFixture::Reaching() const {
  ProfileXml profile;
  // Without a console the port stays 21.
  profile.port = console ? console->FtpPort() : 21;
  return profile;
}

ConsoleServices& ConsoleFixture::Services() {
  return f->Main().Console();
}

ConnectionProfile& ConsoleFixture::Active() {
  return f->Main().Work().ActiveConnection();
}

}  // namespace tolvar::testing
