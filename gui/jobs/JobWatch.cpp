#include "gui/jobs/JobWatch.h"

#include <QDir>
#include <QFile>

namespace tolvar {

JobWatch::JobWatch(QObject* parent)
    : QObject(parent), m_folder(QDir::tempPath() + QStringLiteral("/TolvarGUI-jobs-XXXXXX")) {
  m_timer.setInterval(kPollMs);
  connect(&m_timer, &QTimer::timeout, this, &JobWatch::Poll);
}

QString JobWatch::NewStatusFile() {
  if (!m_folder.isValid())
    return {};
  return m_folder.filePath(QStringLiteral("job-%1.status").arg(++m_issued));
}

void JobWatch::Watch(const QString& statusFile, std::function<void(int status)> ended) {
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
  if (m_jobs.empty())
    m_timer.stop();
  for (Job& job : done) {
    QFile file(job.statusFile);
    const int status =
        file.open(QIODevice::ReadOnly) ? ReadJobStatus(file.read(64)) : kUnreadableStatus;
    file.close();
    QFile::remove(job.statusFile);
    job.ended(status);
  }
}

int ReadJobStatus(const QByteArray& contents) {
  bool ok = false;
  const int status = contents.trimmed().toInt(&ok);
  return ok ? status : JobWatch::kUnreadableStatus;
}

}  // namespace tolvar
