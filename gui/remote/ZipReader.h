// SPDX-License-Identifier: MIT
#pragma once
// Unpacks a zip archive (the console's title images) into a folder.
#include <QString>

namespace tolvar::remote {

// Limits on one archive, far above any console's title images while keeping
// a hostile archive from filling the disk or holding the program.
namespace ZipLimits {
// One image per game; no console holds near this many games, and each entry
// costs a file of its own.
constexpr qint64 kMaxEntries = 5000;
// Title images are a few dozen KiB each: hundreds of games make a few dozen MiB.
constexpr qint64 kMaxUnpackedBytes = 256ll * 1024 * 1024;
// Images compress poorly; a far higher ratio is a decompression bomb. It is
// counted once kRatioFloor bytes are out, so a few blank images do not count.
constexpr qint64 kMaxRatio = 200;
constexpr qint64 kRatioFloor = 16ll * 1024 * 1024;
}  // namespace ZipLimits

class ZipReader {
 public:
  // Every entry lands in `folder` (created when missing), replacing files
  // of the same name. An archive holding an entry that could land outside
  // the folder (an absolute path, a drive, a ".." step, a link or device),
  // a name step that ConsoleNameProblem refuses, or that passes a limit of
  // ZipLimits is refused whole, before anything is written.
  bool Extract(const QString& archive, const QString& folder);

  // 1: the archive cannot be read; 2: an entry's name or type is refused;
  // 3: a file cannot be written; 4: the archive passes a limit.
  int LastError() const { return m_error; }
  const QString& LastErrorText() const { return m_errorText; }

 private:
  bool Fail(int error, const QString& text);

  int m_error = 0;
  QString m_errorText;
};

}  // namespace tolvar::remote
