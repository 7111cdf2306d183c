// SPDX-License-Identifier: MIT
#pragma once
// Patching one XBE file in two steps: read it and apply the patches in
// memory, then (when something changed) make the backup and replace the
// file. The file on disk is only ever the old or the new content: the new
// bytes go to a sibling that is flushed to the disk and renamed over it,
// and the backup is complete before that.
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include "gui/gametools/PatchSet.h"

namespace tolvar {

class LogModel;

struct AppliedPatch {
  QString name;
  qint64 offset = 0;
};

// For each patch in order, its first occurrence in bytes (as changed by the
// patches before it) is replaced; what was applied, where.
std::vector<AppliedPatch> ApplyPatches(QByteArray& bytes, const std::vector<Patch>& patches);

// The backup of an XBE: its path with "_orig" appended.
QString XbeBackupPath(const QString& path);

// Asked between the chunks of a long read or write (never before the first,
// so a small file is always finished); false stops it with the file as it
// was. Empty: never stop.
using KeepGoing = std::function<bool()>;

struct XbeRead {
  enum State { kMissing, kUnreadable, kUnchanged, kChanged, kCancelled };
  State state = kMissing;
  QByteArray bytes;  // the patched content when changed
  std::vector<AppliedPatch> applied;
  QString error;  // why it could not be read
};

// Reads the whole file once and applies the patches to it. Only a regular
// file is read, and opening it never waits.
XbeRead ReadAndPatchXbe(const QString& path, const std::vector<Patch>& patches,
                        const KeepGoing& keepGoing = {});

struct XbeWrite {
  bool written = false;
  bool cancelled = false;  // stopped by keepGoing; nothing replaced, no temporary left
  QString error;           // what failed and why; the file and its backup are as they were
};

// Refuses a read-only file; copies the file to its backup unless a backup
// file exists already (one is never overwritten); then replaces the file
// with bytes, keeping its permissions.
XbeWrite WritePatchedXbe(const QString& path, const QByteArray& bytes,
                         const KeepGoing& keepGoing = {});

// Both steps at once; whether the file was changed. error tells why a file
// that needed patching was left as it was.
bool PatchXbeFile(const QString& path, const std::vector<Patch>& patches, QString* error = nullptr);

// The log lines of the first step: each patch applied, then "Writing new
// XBE..." or "Not patched", or why the file could not be read. Nothing for
// a missing file.
void LogXbeRead(const XbeRead& read, LogModel& log);
// The failure of the second step, and that the file was left as it was.
void LogXbeWriteFailure(const XbeWrite& write, LogModel& log);

}  // namespace tolvar
