// SPDX-License-Identifier: MIT
#include "gui/app/SingleInstance.h"

#include <QLockFile>

#include "gui/core/FileSystem.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tolvar {

QString DefaultLockFolder() {
  return UserRuntimeFolder();
}

QString InstanceUserKey() {
#ifdef Q_OS_UNIX
  // On Unix the numeric user id keys the lock, so each account has its own lock file and two users
  // never block each other.
  return QString::number(::getuid());
#else
  // Elsewhere the USERNAME environment variable names the lock, or "user" when it is unset.
  return qEnvironmentVariable("USERNAME", QStringLiteral("user"));
#endif
}

// Example: uid 1000 and an empty folder give DefaultLockFolder() + "/TolvarGUI-1000.lock".
SingleInstanceLock::SingleInstanceLock(const QString& folder)
    : m_file((folder.isEmpty() ? DefaultLockFolder() : folder) + QStringLiteral("/TolvarGUI-") +
             InstanceUserKey() + QStringLiteral(".lock")),
      m_lock(std::make_unique<QLockFile>(m_file)) {
  // Only a dead owner makes a lock stale, never its age.
  m_lock->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::TryLock() {
  // A timeout of 0 tries once and returns at once instead of waiting for the other holder to quit.
  return m_lock->tryLock(0);
}

}  // namespace tolvar
