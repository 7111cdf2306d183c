// SPDX-License-Identifier: MIT
#pragma once
// What a finished build wrote, as the log reports it: the image's kind and
// size and, for a CSO or CCI image, the bytes it takes on disk against the
// bytes of the image it holds.
#include <QString>

#include "gui/core/FileKinds.h"

namespace tolvar {

class LogModel;

struct ImageSummary {
  ImageKind kind = ImageKind::kXdvdfs;
  qint64 imageBytes = 0;   // the XDVDFS image's sectors
  qint64 storedBytes = 0;  // on disk: every part of a compressed set
};

// Reads the image's header and index (every part of a compressed set).
// False with `error` set when it is missing or damaged.
bool SummariseImage(const QString& path, ImageSummary* summary, QString* error);

// "Compressed image: CSO, 1.02 GB of 1.48 GB (69%)" or
// "Image: XDVDFS, 1.48 GB".
QString ImageSummaryText(const ImageSummary& summary);

// Bytes in the largest unit of 1,024 that keeps a whole part:
// "512 bytes", "1.50 KB", "812.40 MB", "1.02 GB".
QString FriendlySize(qint64 bytes);

// Logs the summary of `image` (or why it cannot be read) below a build's
// outcome.
void LogImageSummary(LogModel& log, const QString& image);

}  // namespace tolvar
