#pragma once
// Unpacks a zip archive (the console's title images) into a folder.
#include <QString>

namespace tolvar::remote {

// Limits on one archive. Title images are a few kilobytes to a few dozen
// each, one per game, and compress poorly; these limits stay far above any
// console's archive while keeping a hostile one from filling the disk or
// holding the program.
namespace ZipLimits {
constexpr qint64 kMaxEntries = 10000;
constexpr qint64 kMaxUnpackedBytes = 256ll * 1024 * 1024;
// Unpacked bytes per archive byte, counted once kRatioFloor bytes are out.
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
