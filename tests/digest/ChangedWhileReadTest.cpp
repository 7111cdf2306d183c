// SPDX-License-Identifier: MIT
// A file that changes while the library reads it has no true digest: the run
// fails as a read error instead of recording one of bytes the file never
// held at any one time.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "tests/digest/DigestLibrary.h"
#include "tests/support/TempDir.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kFileBytes = 64u << 20;

// The read position of the child's open descriptor on `file`, or empty when
// it has none open.
std::optional<uint64_t> ReadPosition(pid_t child, const fs::path& file) {
  const fs::path fds = "/proc/" + std::to_string(child) + "/fd";
  std::error_code ec;
  for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code linkError;
    if (fs::read_symlink(it->path(), linkError) != file)
      continue;
    std::ifstream info("/proc/" + std::to_string(child) + "/fdinfo/" +
                       it->path().filename().string());
    std::string key;
    uint64_t pos = 0;
    if (info >> key >> pos && key == "pos:")
      return pos;
  }
  return std::nullopt;
}

struct ChangedRun {
  bool caughtMidFile = false;
  int result = -1;
};

// Digests the folder in a child process; once the child has read part of
// `file`, it is stopped, `change` is applied, and it goes on.
ChangedRun DigestWhileChanging(const fs::path& output, const fs::path& folder, const fs::path& file,
                               const std::function<void()>& change) {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(RunDigest(output, folder).result);
  ChangedRun run;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    const auto pos = ReadPosition(child, file);
    if (!pos || *pos == 0 || *pos >= kFileBytes)
      continue;
    ::kill(child, SIGSTOP);
    ::waitpid(child, &status, WUNTRACED);
    const auto stopped = ReadPosition(child, file);
    run.caughtMidFile = stopped && *stopped < kFileBytes;
    if (run.caughtMidFile && change)
      change();
    ::kill(child, SIGCONT);
    ::waitpid(child, &status, 0);
    break;
  }
  run.result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(DigestOfAChangingFile, FailsAsAReadError) {
  const struct {
    const char* title;
    std::function<void(const fs::path& file)> change;
    int result;
  } cases[] = {
      {"unchanged", nullptr, kDigestOk},
      {"cut to nothing", [](const fs::path& f) { fs::resize_file(f, 0); }, kDigestCannotReadFile},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, kFileBytes - (1u << 20)); },
       kDigestCannotReadFile},
      {"grown", [](const fs::path& f) { fs::resize_file(f, kFileBytes + 1); },
       kDigestCannotReadFile},
      {"rewritten where it was read",
       [](const fs::path& f) {
         std::fstream(f, std::ios::in | std::ios::out | std::ios::binary) << "HEAD";
       },
       kDigestCannotReadFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ChangedRun run;
    // The child is stopped between two reads of the file; a run that
    // finished the file first is tried again.
    for (int attempt = 0; attempt < 5 && !run.caughtMidFile; ++attempt) {
      TempDir dir;
      const fs::path file = dir / "game/f.bin";
      WriteText(file, "head");
      fs::resize_file(file, kFileBytes);
      // A time long past, so that a change in the same clock tick as the
      // writing above still shows.
      fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
      run = DigestWhileChanging(dir / "d.md5", dir / "game", file, [&] {
        if (c.change)
          c.change(file);
      });
    }
    ASSERT_TRUE(run.caughtMidFile) << "the digest never stopped part-way";
    EXPECT_EQ(run.result, c.result);
  }
}

}  // namespace
}  // namespace tolvar::testing
