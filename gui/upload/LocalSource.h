// SPDX-License-Identifier: MIT
#pragma once
// A source whose files are files on this computer (a game folder, or the
// entries of a layout file taken from one).
#include <QString>

#include <vector>

#include "gui/upload/UploadSource.h"

namespace tolvar::upload {

class LocalSource final : public UploadSource {
 public:
  explicit LocalSource(const QString& location) : UploadSource(location) {}

  // `local` is the file's path on this computer; empty for a folder.
  void AddLocal(const UploadItem& item, const QString& local);

  QString Origin(int index) const override;
  std::unique_ptr<UploadReader> Open(int index, QString* error) const override;

 private:
  std::vector<QString> m_local;  // per item
};

}  // namespace tolvar::upload
