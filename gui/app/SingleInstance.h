// SPDX-License-Identifier: MIT
#pragma once
// One desktop program per user: a lock file in the user's runtime folder
// (or the temporary folder, named after the user). A lock left by a program
// that died is taken over.
#include <QString>

#include <memory>

class QLockFile;

namespace tolvar {

QString DefaultLockFolder();
// What names this user's lock and hand-over socket: the user id.
QString InstanceUserKey();

class SingleInstanceLock {
 public:
  // folder "" means DefaultLockFolder().
  explicit SingleInstanceLock(const QString& folder = QString());
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // True when this is the only instance; the lock is held until destruction.
  bool TryLock();
  const QString& FileName() const { return m_file; }

 private:
  QString m_file;
  std::unique_ptr<QLockFile> m_lock;
};

}  // namespace tolvar
