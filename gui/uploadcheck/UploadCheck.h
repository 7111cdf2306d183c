// SPDX-License-Identifier: MIT
#pragma once
// Everything that would stop an upload, found before anything is sent: each
// path against the console's file system, two names the console would take
// for one, the bytes against the drive's free space, and whether the target
// folder is already there.
#include <QList>
#include <QString>

#include "gui/upload/UploadItem.h"

namespace tolvar::uploadcheck {

struct UploadProblem {
  QString path;  // as the item names it ('/'-separated), or the target folder
  QString cause;
};

enum class FreeSpace { kUnknown, kEnough, kShort };

struct UploadCheckReport {
  QList<UploadProblem> problems;
  int files = 0;
  int folders = 0;
  qint64 totalBytes = 0;
  qint64 freeBytes = -1;  // -1: the dashboard does not say
  FreeSpace freeSpace = FreeSpace::kUnknown;
  bool targetExists = false;

  // Nothing may be sent.
  bool Blocked() const { return !problems.isEmpty() || freeSpace == FreeSpace::kShort; }
};

// `target` is the console folder the items go into, drive-letter form
// (F:\Games\Demo); its last name is the folder the upload creates.
// `freeBytes` is -1 when unknown.
UploadCheckReport CheckUpload(const QList<upload::UploadItem>& items, const QString& target,
                              qint64 freeBytes, bool targetExists);

}  // namespace tolvar::uploadcheck
