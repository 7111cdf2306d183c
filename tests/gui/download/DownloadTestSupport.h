// SPDX-License-Identifier: MIT
#pragma once
// A console with one game folder of known content (F:\Games\Pack: nested
// folders, small files back to back, an empty file and an empty folder), the
// profile that reaches it, and comparison of what arrived.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/RemoteSettings.h"
#include "tests/gui/remote/ConsoleEmulator.h"
#include "tests/support/TempDir.h"

namespace tolvar::testing {

// Polls done and, between polls, runs pending Qt events for up to 20 ms at a time, so that the
// timers, sockets and signals of the code under test keep working while the test waits. It returns
// false only when the deadline (30 s by default) passes with done still false. done is checked
// before the deadline, so a condition that is already true returns true even with a zero timeout.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 30000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Creates any missing parent folders, then replaces the file with exactly these bytes, so an empty
// string leaves an empty file. ASSERT_TRUE returns only from this helper, so a failed open does
// not stop the calling test.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  QFile out(QString::fromStdString(file.string()));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes.data(), qint64(bytes.size()));
}

// Bytes that differ from file to file and position to position.
inline std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // Each seed gives its own start state. Each byte then takes one step of the multiply-add
  // sequence, and unsigned arithmetic wraps modulo 2^32.
  unsigned x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    // The char cast keeps bits 16 to 23 of the state.
    b = char(x >> 16);
  }
  return bytes;
}

// Relative path -> contents of every file below `root`; folders as "dir/".
inline std::map<QString, QByteArray> TreeOf(const QString& root) {
  std::map<QString, QByteArray> tree;
  // Hidden is included so dot files count too. Keys are relative to root, so two trees in
  // different places compare equal. Folders get an empty value, so an empty folder still appears.
  // The map orders its keys, so the order of iteration does not matter.
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(root).relativeFilePath(path);
    if (it.fileInfo().isDir()) {
      tree[rel + QLatin1Char('/')] = QByteArray();
    } else {
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      tree[rel] = file.readAll();
    }
  }
  return tree;
}

class ConsoleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeConsoleDrives(m_dir / "drives");
    // Pack ends up with 16 files and three sub-folders (media, media/deep and the empty unused).
    // It holds 3,218,105 bytes in all.
    const auto pack = m_dir / "drives" / "F" / "Games" / "Pack";
    WriteBytes(pack / "default.xbe", Pattern(70000, 1));
    WriteBytes(pack / "empty.bin", "");
    std::filesystem::create_directories(pack / "unused");
    for (int i = 0; i < 12; ++i)
      WriteBytes(pack / "media" / ("clip" + std::to_string(i) + ".bik"), Pattern(17 + i * 31, i));
    WriteBytes(pack / "media" / "deep" / "big.dat", Pattern(3 * 1048576 + 123, 99));
    WriteBytes(pack / "media" / "deep" / "tail.txt", "tail");
  }

  QString PackHost() const { return QPath(m_dir / "drives" / "F" / "Games" / "Pack"); }
  QString Local(const std::string& name) const { return QPath(m_dir / name); }
  static QString QPath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
  }

  // A failed start is reported with the emulator's own text, but the emulator is still returned.
  // Each call replaces m_profile with a new standalone profile that points at the emulator's FTP
  // port on loopback in passive mode.
  std::unique_ptr<ConsoleEmulator> Start(const QStringList& args = {}) {
    auto emulator = std::make_unique<ConsoleEmulator>(m_dir / "drives", args);
    EXPECT_TRUE(emulator->Running()) << emulator->Failure().toStdString();
    m_profile = std::make_unique<ConnectionProfile>(
        nullptr, remote::ConnectionDefaults{QStringLiteral("xbox"), QStringLiteral("xbox")});
    m_profile->SetConnection(QStringLiteral("Test Xbox"));
    m_profile->SetIPAddress(QStringLiteral("127.0.0.1"));
    m_profile->SetPort(emulator->FtpPort());
    m_profile->SetPassiveMode(true);
    return emulator;
  }

  // drives/ is the emulated console; Local() names other entries here as local download targets.
  TempDir m_dir;
  std::unique_ptr<ConnectionProfile> m_profile;
};

}  // namespace tolvar::testing
