// SPDX-License-Identifier: MIT
// The private folders jobs report their exit status through: in the user's
// runtime folder, readable by the user only, and swept once the program that
// made them is gone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "gui/jobs/JobWatch.h"
#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteText;

QString Q(const fs::path& p) {
  return QString::fromStdString(p.string());
}

// A process id that no running process has: a child that has ended.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// The user's runtime folder, pointed at a fresh folder for one test.
class RuntimeFolder {
 public:
  RuntimeFolder() : m_saved(std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "") {
    fs::permissions(m_dir.path(), fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", m_dir.path().c_str(), 1);
  }
  ~RuntimeFolder() {
    if (m_saved.empty())
      ::unsetenv("XDG_RUNTIME_DIR");
    else
      ::setenv("XDG_RUNTIME_DIR", m_saved.c_str(), 1);
  }
  const fs::path& path() const { return m_dir.path(); }

 private:
  TempDir m_dir;
  std::string m_saved;
};

TEST(JobFolders, LiveInTheRuntimeFolderForTheOwnerOnly) {
  RuntimeFolder runtime;
  QString folder;
  {
    JobWatch watch;
    const QString status = watch.NewStatusFile();
    ASSERT_FALSE(status.isEmpty());
    folder = QFileInfo(status).absolutePath();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), Q(runtime.path()));
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(
        QStringLiteral("TolvarGUI-jobs-%1-").arg(::getpid())));
    EXPECT_EQ(fs::status(folder.toStdString()).permissions() & fs::perms::all,
              fs::perms::owner_all);
  }
  EXPECT_FALSE(QFileInfo::exists(folder)) << "removed with its watch";
}

TEST(JobFolders, FoldersOfProgramsThatAreGoneAreSwept) {
  RuntimeFolder runtime;
  const std::string gone = std::to_string(GonePid());
  const std::string own = std::to_string(::getpid());
  const struct {
    std::string name;
    bool kept;
  } cases[] = {
      {"TolvarGUI-jobs-" + gone + "-aB3xYz", false},
      {"TolvarGUI-jobs-" + own + "-aB3xYz", true},
      {"TolvarGUI-jobs-1-aB3xYz", true},  // a running process (init)
      {"TolvarGUI-jobs-" + gone, true},   // not a name jobs use
      {"TolvarGUI-jobs-x" + gone + "-aB3xYz", true},
      {"Other-" + gone + "-aB3xYz", true},
  };
  for (const auto& c : cases)
    WriteText(runtime.path() / c.name / "job-1.status", "0\n");
  // A link named like a stale folder goes, and what it points at stays.
  TempDir elsewhere;
  WriteText(elsewhere / "keep.txt", "x");
  fs::create_directory_symlink(elsewhere.path(),
                               runtime.path() / ("TolvarGUI-jobs-" + gone + "-link00"));

  EXPECT_EQ(SweepStaleJobFolders(), 2);
  for (const auto& c : cases)
    EXPECT_EQ(fs::exists(runtime.path() / c.name), c.kept) << c.name;
  EXPECT_FALSE(fs::is_symlink(runtime.path() / ("TolvarGUI-jobs-" + gone + "-link00")));
  EXPECT_TRUE(fs::exists(elsewhere / "keep.txt"));
}

}  // namespace
}  // namespace tolvar
