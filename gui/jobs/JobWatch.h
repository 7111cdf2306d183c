// SPDX-License-Identifier: MIT
#pragma once
// Watches jobs that run in a terminal without blocking the program: each
// job's script writes its program's exit status into a file of a private
// folder, and when that file appears the job's outcome is handed on.
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <vector>

namespace tolvar {

class JobWatch : public QObject {
  Q_OBJECT
 public:
  // How often the status files are looked for.
  static constexpr int kPollMs = 400;
  // The status when the file holds no number.
  static constexpr int kUnreadableStatus = -1;

  explicit JobWatch(QObject* parent = nullptr);

  // A path no other job uses, in a folder only this user can enter (in the
  // runtime folder, named after this process); "" when that folder cannot
  // be made (the job then runs unwatched).
  QString NewStatusFile();
  // Calls `ended` with the exit status once, when `statusFile` appears.
  void Watch(const QString& statusFile, std::function<void(int status)> ended);
  int Watching() const { return int(m_jobs.size()); }

 private:
  void Poll();

  struct Job {
    QString statusFile;
    std::function<void(int)> ended;
  };
  QTemporaryDir m_folder;
  QTimer m_timer;
  std::vector<Job> m_jobs;
  int m_issued = 0;
};

// Removes the job folders in the user's runtime folder whose program is no
// longer running (killed before it could remove them); how many.
int SweepStaleJobFolders();

// The status file's contents as written by the job script: the number and a
// line feed.
int ReadJobStatus(const QByteArray& contents);

}  // namespace tolvar
