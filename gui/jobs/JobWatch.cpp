// SPDX-License-Identifier: MIT
#include "gui/jobs/JobWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "gui/core/FileSystem.h"

#ifdef Q_OS_UNIX
#include <signal.h>

#include <cerrno>
#endif

namespace tolvar {
namespace {

constexpr char kJobFolderPrefix[] = "TolvarGUI-jobs-";

// Signal 0 only checks that the process exists; pid must be above 0, so kill never receives 0 or a
// negative value that would address a process group.
bool ProcessIsRunning(qint64 pid) {
#ifdef Q_OS_UNIX
  // EPERM: it runs, as another user.
  return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
  Q_UNUSED(pid);
  return true;  // never sweep what cannot be checked
#endif
}

// Puts this process's pid into the folder name, so SweepStaleJobFolders can later tell whether the
// folder's owner still runs.
QString JobFolderTemplate() {
  return UserRuntimeFolder() + QLatin1Char('/') + QLatin1String(kJobFolderPrefix) +
         QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
}

}  // namespace

// The temporary folder is made here; if that fails it stays invalid and NewStatusFile returns ""
// for every job.
JobWatch::JobWatch(QObject* parent) : QObject(parent), m_folder(JobFolderTemplate()) {
  m_timer.setInterval(kPollMs);
  connect(&m_timer, &QTimer::timeout, this, &JobWatch::Poll);
}

QString JobWatch::NewStatusFile() {
  if (!m_folder.isValid())
    return {};
  // The counter is raised before use, so the first file is job-1.status and the second
  // job-2.status, each unique in this object's folder.
  return m_folder.filePath(QStringLiteral("job-%1.status").arg(++m_issued));
}

void JobWatch::Watch(const QString& statusFile, std::function<void(int status)> ended) {
  // A file left at this path is removed first, so an old status is not taken as this job's end.
  QFile::remove(statusFile);
  m_jobs.push_back({statusFile, std::move(ended)});
  m_timer.start();
}

void JobWatch::Poll() {
  // Taken out first: a report may start the next job and so add to the list.
  std::vector<Job> done;
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    if (QFile::exists(it->statusFile)) {
      done.push_back(std::move(*it));
      it = m_jobs.erase(it);
    } else {
      ++it;
    }
  }
  // The timer stops once nothing is watched; Watch starts it again.
  if (m_jobs.empty())
    m_timer.stop();
  for (Job& job : done) {
    QFile file(job.statusFile);
    const int status =
        file.open(QIODevice::ReadOnly) ? ReadJobStatus(file.read(64)) : kUnreadableStatus;
    file.close();
    // The file is removed before `ended` runs, so a later poll never reports the same job twice.
    QFile::remove(job.statusFile);
    job.ended(status);
  }
}

// Only entries that match the full pattern with a parseable pid are considered; folders of running
// processes, this one included, are kept, and only removals that succeed are counted.
int SweepStaleJobFolders() {
  // QTemporaryDir puts six letters or digits in place of XXXXXX.
  static const QRegularExpression name(QStringLiteral("^") + QLatin1String(kJobFolderPrefix) +
                                       QStringLiteral("([0-9]+)-[A-Za-z0-9]{6}$"));
  const QDir runtime(UserRuntimeFolder());
  int swept = 0;
  const QFileInfoList entries =
      runtime.entryInfoList({QLatin1String(kJobFolderPrefix) + QLatin1Char('*')},
                            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    const QRegularExpressionMatch match = name.match(entry.fileName());
    bool ok = false;
    const qint64 pid = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
    if (!ok || ProcessIsRunning(pid))
      continue;
    // A link goes by itself: what it points at is not ours to remove.
    const bool removed = entry.isSymLink() || !entry.isDir()
                             ? QFile::remove(entry.filePath())
                             : QDir(entry.filePath()).removeRecursively();
    swept += removed ? 1 : 0;
  }
  return swept;
}

int ReadJobStatus(const QByteArray& contents) {
  bool ok = false;
  // Surrounding white space is trimmed, so "3\n" gives 3, while "abc" fails to parse and gives
  // kUnreadableStatus.
  const int status = contents.trimmed().toInt(&ok);
  return ok ? status : JobWatch::kUnreadableStatus;
}

}  // namespace tolvar
