#pragma once
// Unpacks a zip archive (the console's title images) into a folder.
#include <QString>

namespace tolvar::remote {

class ZipReader {
 public:
  // Every entry lands in `folder` (created when missing), replacing files
  // of the same name. An archive holding an entry that could land outside
  // the folder (an absolute path, a drive, a ".." step, a link or device)
  // is refused whole, before anything is written.
  bool Extract(const QString& archive, const QString& folder);

  // 1: the archive cannot be read; 2: an entry would escape the folder;
  // 3: a file cannot be written.
  int LastError() const { return m_error; }
  const QString& LastErrorText() const { return m_errorText; }

 private:
  bool Fail(int error, const QString& text);

  int m_error = 0;
  QString m_errorText;
};

}  // namespace tolvar::remote
