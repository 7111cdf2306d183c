// SPDX-License-Identifier: MIT
#pragma once
// A program, an emulated console and a profile for it, for the explorer's
// window tests.
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/RemoteSettings.h"
#include "tests/gui/remote/ConsoleEmulator.h"
#include "tests/gui/support/GuiTestSupport.h"

namespace tolvar::testing {

// Parent folders are made first, so one call can place a file deep inside an emulated drive; an
// existing file is overwritten.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file in binary; a file that cannot be opened yields an empty string.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExplorerFixture {
 public:
  // drives is derived from program.dir after Start(), and the emulated drives are made there.
  ExplorerFixture() {
    program.Start();
    drives = program.dir / "drives";
    MakeConsoleDrives(drives);
  }

  // Each call replaces the console and the profile, so a test can start one per case; both stay
  // null until the first call. The profile aims at the emulator's FTP port on the loopback
  // address, in passive mode.
  void StartConsole(const QStringList& args = {}) {
    console = std::make_unique<ConsoleEmulator>(drives, args);
    profile = std::make_unique<ConnectionProfile>(
        nullptr, remote::ConnectionDefaults{QStringLiteral("xbox"), QStringLiteral("xbox")});
    profile->SetConnection(QStringLiteral("Test Xbox"));
    profile->SetIPAddress(QStringLiteral("127.0.0.1"));
    profile->SetPort(console->FtpPort());
    profile->SetPassiveMode(true);
  }

  // With TOLVAR_SHOTS set, the window as a PNG in that folder.
  static void Shot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("TOLVAR_SHOTS");
    if (!folder.isEmpty())
      window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
  }

  ProgramFixture program;
  std::filesystem::path drives;
  std::unique_ptr<ConsoleEmulator> console;
  std::unique_ptr<ConnectionProfile> profile;
};

}  // namespace tolvar::testing
