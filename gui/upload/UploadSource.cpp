// SPDX-License-Identifier: MIT
#include "gui/upload/UploadSource.h"

namespace tolvar::upload {

UploadSource::~UploadSource() = default;

// Folders are listed in Items but add nothing to TotalBytes or FileCount, which only files raise.
void UploadSource::Add(const UploadItem& item) {
  m_items.push_back(item);
  if (!item.folder) {
    m_totalBytes += item.size;
    ++m_fileCount;
  }
}

}  // namespace tolvar::upload
