// SPDX-License-Identifier: MIT
#pragma once
// Patching one XBE file in two steps: read it through once to find where
// the patches apply, then (when something changed) make the backup and
// replace the file. Neither step holds the file in memory, whatever its
// size. The file on disk is only ever the old or the new content: the new
// bytes go to a sibling that is flushed to the disk and renamed over it,
// and the backup is on the disk before that.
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
// patches before it) is replaced; what was applied, where. The patcher
// finds the same window by window (PatchSearch).
std::vector<AppliedPatch> ApplyPatches(QByteArray& bytes, const std::vector<Patch>& patches);

// The patched content of an XBE, described rather than held: the file's
// bytes as they were when read, with each replacement laid over them in
// order.
struct PatchedXbe {
  struct Replacement {
    qint64 offset = 0;
    QByteArray original;  // the file's bytes there when it was read
    QByteArray bytes;
  };
  std::vector<Replacement> replacements;
  // The file when it was read: one that changed since is not written.
  qint64 size = 0;
  qint64 modifiedNs = 0;
  quint64 device = 0;
  quint64 inode = 0;

  bool isEmpty() const { return replacements.empty(); }
};

// The backup of an XBE: its path with "_orig" appended.
QString XbeBackupPath(const QString& path);

// Asked between the chunks of a long read or write (never before the first,
// so a small file is always finished); false stops it with the file as it
// was. Empty: never stop.
using KeepGoing = std::function<bool()>;

struct XbeRead {
  enum State { kMissing, kUnreadable, kUnchanged, kChanged, kCancelled };
  State state = kMissing;
  PatchedXbe bytes;  // the patched content when changed
  std::vector<AppliedPatch> applied;
  QString error;  // why it could not be read
};

// Reads the whole file once, a window at a time, and finds where the
// patches apply. Only a regular file is read, and opening it never waits.
XbeRead ReadAndPatchXbe(const QString& path, const std::vector<Patch>& patches,
                        const KeepGoing& keepGoing = {});

struct XbeWrite {
  bool written = false;
  bool cancelled = false;  // stopped by keepGoing; nothing replaced, no temporary left
  QString error;           // what failed and why; the file and its backup are as they were
};

// Refuses a read-only file; copies the file to its backup unless a backup
// file exists already (one is never overwritten); then replaces the file
// with the patched content, keeping its permissions. Refused when the file
// is no longer the one that was read.
XbeWrite WritePatchedXbe(const QString& path, const PatchedXbe& patched,
                         const KeepGoing& keepGoing = {});
// The same with the whole new content given.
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
