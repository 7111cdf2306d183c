// SPDX-License-Identifier: MIT
#include "gui/jobs/ImageSummary.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <string>

#include "container/ContainerReader.h"
#include "gui/core/LogModel.h"

namespace tolvar {

// The summary is reset first, so a failure leaves both sizes at zero. A plain XDVDFS image is only
// stat'ed, because the file is the image itself. Both sizes then take the file size.
bool SummariseImage(const QString& path, ImageSummary* summary, QString* error) {
  *summary = ImageSummary{};
  summary->kind = ImageKindOf(path);
  if (summary->kind == ImageKind::kXdvdfs) {
    const QFileInfo info(path);
    if (!info.isFile()) {
      if (error)
        *error = path + QStringLiteral(": no such file");
      return false;
    }
    summary->imageBytes = summary->storedBytes = info.size();
    return true;
  }
  std::string why;
  // QFile::encodeName gives the path in the local 8-bit file-name encoding that the std::string
  // reader takes.
  const auto reader = container::ContainerReader::Open(QFile::encodeName(path).toStdString(), why);
  if (!reader) {
    if (error)
      *error = QFile::decodeName(QByteArray::fromStdString(why));
    return false;
  }
  // The image size is the sector count times kBlockBytes. The stored size adds up the file size of
  // each part the reader lists.
  summary->imageBytes = qint64(reader->SectorCount() * container::kBlockBytes);
  for (const std::string& part : reader->PartPaths())
    summary->storedBytes += QFileInfo(QFile::decodeName(QByteArray::fromStdString(part))).size();
  return true;
}

// The value is divided by 1,024 until it is below 1,024 or already in TB. For example, 1,572,864
// bytes gives 1536 KB, then "1.50 MB". Sizes past 1,024 TB stay in TB.
QString FriendlySize(qint64 bytes) {
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
  if (bytes < 1024)
    return QString::number(bytes) + QStringLiteral(" bytes");
  double value = double(bytes) / 1024.0;
  size_t unit = 0;
  while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++unit;
  }
  return QString::number(value, 'f', 2) + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

QString ImageSummaryText(const ImageSummary& s) {
  const QString kind = ImageKindName(s.kind);
  if (s.kind == ImageKind::kXdvdfs)
    return QStringLiteral("Image: ") + kind + QStringLiteral(", ") + FriendlySize(s.imageBytes);
  QString text = QStringLiteral("Compressed image: ") + kind + QStringLiteral(", ") +
                 FriendlySize(s.storedBytes) + QStringLiteral(" of ") + FriendlySize(s.imageBytes);
  // The guard keeps a zero image size out of the division. For example, 1.02 GB stored of 1.48 GB
  // rounds to 69%.
  if (s.imageBytes > 0)
    text += QStringLiteral(" (%1%)").arg(
        std::llround(100.0 * double(s.storedBytes) / double(s.imageBytes)));
  return text;
}

void LogImageSummary(LogModel& log, const QString& image) {
  ImageSummary summary;
  QString error;
  if (!SummariseImage(image, &summary, &error)) {
    // Logged with the error icon in place of the tree end, so it still sits below the build's
    // outcome.
    log.Comment(QStringLiteral("The image written cannot be read: ") + error, kIconError);
    return;
  }
  log.Comment(ImageSummaryText(summary), kIconTreeEnd);
}

}  // namespace tolvar
