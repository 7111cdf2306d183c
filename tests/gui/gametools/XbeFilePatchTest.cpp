// SPDX-License-Identifier: MIT
// Patching one XBE on disk: first occurrences, chained patches, the backup
// that is made once and never overwritten, and files that cannot be read,
// backed up or written, which stay exactly as they were.
#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gui/gametools/XbeFilePatch.h"
#include "tests/gui/gametools/PatcherTestSupport.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::LogTexts;
using testing::QPath;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteText;

Patch P(const char* name, const char* find, const char* replace) {
  return {QString::fromLatin1(name), QByteArray::fromHex(find), QByteArray::fromHex(replace)};
}

std::string Hex(const char* hex) {
  return QByteArray::fromHex(hex).toStdString();
}

// The files in the folder, so a stray temporary file shows.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Patches the file with both steps and logs as the run does.
QStringList PatchAndLog(const QString& path, const std::vector<Patch>& patches) {
  LogModel log;
  const XbeRead read = ReadAndPatchXbe(path, patches);
  LogXbeRead(read, log);
  if (read.state == XbeRead::kChanged) {
    const XbeWrite write = WritePatchedXbe(path, read.bytes);
    if (!write.written)
      LogXbeWriteFailure(write, log);
  }
  return LogTexts(log);
}

TEST(PatchXbeFile, FirstOccurrencePerRunAndTheFirstBackupKept) {
  TempDir dir;
  const fs::path xbe = dir / "default.xbe";
  const std::string original = std::string(0x1A0, 'x') + Hex("AABB") + "yy" + Hex("AABB") + "z";
  WriteText(xbe, original);
  const std::vector<Patch> patches{P("Fix", "AABB", "CCDD")};

  EXPECT_EQ(PatchAndLog(QPath(xbe), patches),
            (QStringList{"Patched: Fix, POS: &H1A0", "Writing new XBE..."}));
  std::string once = original;
  once.replace(0x1A0, 2, Hex("CCDD"));
  EXPECT_EQ(ReadAll(xbe), once);
  EXPECT_EQ(ReadAll(dir / "default.xbe_orig"), original);

  EXPECT_EQ(PatchAndLog(QPath(xbe), patches),
            (QStringList{"Patched: Fix, POS: &H1A4", "Writing new XBE..."}));
  std::string twice = once;
  twice.replace(0x1A4, 2, Hex("CCDD"));
  EXPECT_EQ(ReadAll(xbe), twice);
  EXPECT_EQ(ReadAll(dir / "default.xbe_orig"), original);

  EXPECT_EQ(PatchAndLog(QPath(xbe), patches), QStringList{"Not patched"});
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"default.xbe", "default.xbe_orig"}));
}

TEST(PatchXbeFile, NoMatchLeavesTheFileUntouchedAndMakesNoBackup) {
  TempDir dir;
  const fs::path xbe = dir / "GAME.XBE";
  WriteText(xbe, "no patch matches here");
  const auto before = fs::last_write_time(xbe);
  EXPECT_EQ(PatchAndLog(QPath(xbe), {P("Fix", "AABB", "CCDD")}), QStringList{"Not patched"});
  EXPECT_FALSE(PatchXbeFile(QPath(xbe), {P("Fix", "AABB", "CCDD")}));
  EXPECT_EQ(ReadAll(xbe), "no patch matches here");
  EXPECT_EQ(fs::last_write_time(xbe), before);
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"GAME.XBE"});
  // A file gone since it was listed is passed over without a word.
  EXPECT_TRUE(PatchAndLog(QPath(dir / "gone.xbe"), {P("Fix", "AABB", "CCDD")}).isEmpty());
}

TEST(PatchXbeFile, ChainedPatchesAndKeptPermissions) {
  TempDir dir;
  const fs::path xbe = dir / "default.xbe";
  WriteText(xbe, "ab" + Hex("1122") + "cd" + Hex("3344"));
  fs::permissions(xbe, fs::perms(0750));
  // B looks for what A writes; A's match comes before B's own bytes.
  EXPECT_EQ(PatchAndLog(QPath(xbe), {P("A", "1122", "3344"), P("B", "3344", "5566")}),
            (QStringList{"Patched: A, POS: &H2", "Patched: B, POS: &H2", "Writing new XBE..."}));
  EXPECT_EQ(ReadAll(xbe), "ab" + Hex("5566") + "cd" + Hex("3344"));
  EXPECT_EQ(fs::status(xbe).permissions(), fs::perms(0750));
  EXPECT_EQ(fs::status(dir / "default.xbe_orig").permissions(), fs::perms(0750));
}

// Files that cannot be patched: the reason is logged; the XBE and a backup
// that exists stay byte for byte as they were, and no temporary file stays.
TEST(PatchXbeFile, ReadOnlyUnreadableAndBlockedBackupLeaveEverythingAsItWas) {
  const std::string original = "head" + Hex("AABB") + "tail";
  const std::vector<Patch> patches{P("Fix", "AABB", "CCDD")};
  {
    TempDir dir;
    const fs::path xbe = dir / "default.xbe";
    WriteText(xbe, original);
    WriteText(dir / "default.xbe_orig", "older backup");
    fs::permissions(xbe, fs::perms(0444));
    EXPECT_EQ(PatchAndLog(QPath(xbe), patches),
              (QStringList{"Patched: Fix, POS: &H4", "Writing new XBE...", "The XBE is read-only.",
                           "The file is unchanged."}));
    EXPECT_EQ(ReadAll(xbe), original);
    EXPECT_EQ(ReadAll(dir / "default.xbe_orig"), "older backup");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"default.xbe", "default.xbe_orig"}));
  }
  {
    TempDir dir;
    const fs::path xbe = dir / "default.xbe";
    WriteText(xbe, original);
    fs::create_directories(dir / "default.xbe_orig");
    QString error;
    EXPECT_FALSE(PatchXbeFile(QPath(xbe), patches, &error));
    EXPECT_EQ(error, QStringLiteral("Cannot back up the XBE: default.xbe_orig is not a file."));
    EXPECT_EQ(ReadAll(xbe), original);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"default.xbe", "default.xbe_orig"}));
  }
  {
    TempDir dir;
    fs::create_directories(dir / "default.xbe");  // replaced by a folder since it was listed
    EXPECT_EQ(PatchAndLog(QPath(dir / "default.xbe"), patches),
              (QStringList{"Cannot read the XBE: it is a folder", "The file is unchanged."}));
  }
}

// A disk that fills up: the size limit of a child process makes every write
// past it fail (for root too). The XBE is bigger than the limit.
TEST(PatchXbeFile, AFullDiskLeavesTheXbeAndItsBackupIntact) {
  const std::string original = std::string(200000, 'x') + Hex("AABB") + std::string(100, 'y');
  const std::vector<Patch> patches{P("Fix", "AABB", "CCDD")};
  for (const bool backupExists : {false, true}) {
    TempDir dir;
    const fs::path xbe = dir / "default.xbe";
    WriteText(xbe, original);
    if (backupExists)
      WriteText(dir / "default.xbe_orig", "older backup");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{64 * 1024, 64 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      QString error;
      const bool patched = PatchXbeFile(QPath(xbe), patches, &error);
      const QByteArray text = error.toUtf8();
      (void)!::write(pipeEnds[1], text.constData(), size_t(text.size()));
      ::_exit(patched ? 1 : 0);
    }
    ::close(pipeEnds[1]);
    std::string error;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
      error.append(chunk, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "reported as patched";
    const std::string expected = backupExists ? "Cannot write the patched XBE: "
                                              : "Cannot write the backup default.xbe_orig: ";
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
    EXPECT_EQ(ReadAll(xbe), original);
    if (backupExists) {
      EXPECT_EQ(ReadAll(dir / "default.xbe_orig"), "older backup");
      EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"default.xbe", "default.xbe_orig"}));
    } else {
      EXPECT_EQ(Names(dir.path()), std::set<std::string>{"default.xbe"});
    }
  }
}

// A special file where an XBE was is refused at once, without waiting for
// a writer that never comes.
TEST(ReadAndPatchXbe, PipeIsRefusedWithoutBlocking) {
  TempDir dir;
  const fs::path pipe = dir / "default.xbe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const XbeRead read = ReadAndPatchXbe(QPath(pipe), {P("P", "01", "02")});
  EXPECT_EQ(read.state, XbeRead::kUnreadable);
  EXPECT_EQ(read.error, QStringLiteral("it is not a regular file"));
  LogModel log;
  LogXbeRead(read, log);
  EXPECT_EQ(LogTexts(log), (QStringList{"Cannot read the XBE: it is not a regular file",
                                        "The file is unchanged."}));
}

// Cancel is asked between the chunks of a large file, so a run ends soon
// even in the middle of one; the file and its folder stay as they were.
TEST(ReadAndPatchXbe, CancelStopsBetweenChunksOfALargeFile) {
  TempDir dir;
  const fs::path file = dir / "default.xbe";
  const std::string bytes(24 << 20, '\x01');
  WriteText(file, bytes);
  const struct {
    int allowedChunks;
    XbeRead::State state;
  } cases[] = {{0, XbeRead::kChanged}, {1, XbeRead::kCancelled}, {3, XbeRead::kCancelled}};
  for (const auto& c : cases) {
    int asked = 0;
    // 0 means never cancelled.
    const auto keepGoing = [&] { return c.allowedChunks == 0 || ++asked <= c.allowedChunks; };
    const XbeRead read = ReadAndPatchXbe(QPath(file), {P("P", "01", "02")}, keepGoing);
    EXPECT_EQ(read.state, c.state) << c.allowedChunks;
    if (c.state == XbeRead::kCancelled) {
      EXPECT_TRUE(read.bytes.isEmpty());
      EXPECT_EQ(asked, c.allowedChunks + 1);
      LogModel log;
      LogXbeRead(read, log);
      EXPECT_EQ(LogTexts(log), QStringList{"The file is unchanged."});
    }
  }
  int asked = 0;
  const XbeWrite write =
      WritePatchedXbe(QPath(file), QByteArray(24 << 20, '\x02'), [&] { return ++asked <= 1; });
  EXPECT_FALSE(write.written);
  EXPECT_TRUE(write.cancelled);
  EXPECT_EQ(ReadAll(file), bytes);
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"default.xbe"}));
}

// A file that another program changed between the search and the write
// keeps that program's bytes: the patch was found in what it was before.
TEST(PatchXbeFile, AFileChangedSinceItWasReadIsLeftAlone) {
  const std::string original = "head" + Hex("AABB") + "tail";
  const struct {
    const char* what;
    std::string changed;
  } cases[] = {
      {"other bytes where the patch goes", "head" + Hex("0000") + "tail"},
      {"longer", original + "more"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path xbe = dir / "default.xbe";
    WriteText(xbe, original);
    const XbeRead read = ReadAndPatchXbe(QPath(xbe), {P("Fix", "AABB", "CCDD")});
    ASSERT_EQ(read.state, XbeRead::kChanged);
    WriteText(xbe, c.changed);
    const XbeWrite write = WritePatchedXbe(QPath(xbe), read.bytes);
    EXPECT_FALSE(write.written) << c.what;
    EXPECT_EQ(write.error, QStringLiteral("Cannot write the patched XBE: the XBE changed since "
                                          "it was read"))
        << c.what;
    EXPECT_EQ(ReadAll(xbe), c.changed) << c.what;
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"default.xbe"}) << c.what;
  }
}

// `length` bytes of `file` from `offset`, fewer at its end.
std::string Bytes(const fs::path& file, std::streamoff offset, size_t length) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(offset);
  std::string bytes(length, '\0');
  in.read(bytes.data(), std::streamsize(length));
  bytes.resize(size_t(in.gcount()));
  return bytes;
}

// The address space the process has mapped, in bytes.
size_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * size_t(::sysconf(_SC_PAGESIZE));
}

// An XBE far bigger than what the patcher may hold is searched to its end,
// backed up and patched by a child process whose address space leaves
// room for much less than the file.
TEST(PatchXbeFile, ALargeXbeIsPatchedInBoundedMemory) {
  constexpr std::streamoff kSize = 64 << 20;
  constexpr size_t kRoom = 24 << 20;
  TempDir dir;
  const fs::path xbe = dir / "default.xbe";
  const std::string tail = Hex("AABB") + std::string(100, 'z');
  {
    std::ofstream out(xbe, std::ios::binary);
    out << "XBEH";
    out.seekp(kSize - std::streamoff(tail.size()));  // a hole up to the tail
    out << tail;
  }
  ASSERT_EQ(fs::file_size(xbe), uintmax_t(kSize));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{MappedBytes() + kRoom, MappedBytes() + kRoom};
    ::setrlimit(RLIMIT_AS, &limit);
    const XbeRead read = ReadAndPatchXbe(QPath(xbe), {P("Fix", "AABB", "CCDD")});
    if (read.state != XbeRead::kChanged)
      ::_exit(2);
    if (read.applied.size() != 1 || read.applied[0].offset != kSize - qint64(tail.size()))
      ::_exit(3);
    ::_exit(WritePatchedXbe(QPath(xbe), read.bytes).written ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: not read, 3: wrong match, 4: not written";
  EXPECT_EQ(fs::file_size(xbe), uintmax_t(kSize));
  const std::streamoff at = kSize - std::streamoff(tail.size());
  EXPECT_EQ(Bytes(xbe, at, 200), Hex("CCDD") + std::string(100, 'z'));
  EXPECT_EQ(Bytes(dir / "default.xbe_orig", at, 200), tail);
  EXPECT_EQ(Bytes(xbe, 0, 4), "XBEH");
  EXPECT_EQ(Bytes(dir / "default.xbe_orig", 0, 4), "XBEH");
}

}  // namespace
}  // namespace tolvar
