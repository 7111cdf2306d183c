// SPDX-License-Identifier: MIT
#pragma once
#include <QString>
#include <QtGlobal>

namespace tolvar::upload {

// One thing to create on the console: a folder, or a file of `size` bytes.
struct UploadItem {
  QString path;  // relative to the target folder, '/'-separated, no leading '/'
  qint64 size = 0;
  bool folder = false;
};

}  // namespace tolvar::upload
