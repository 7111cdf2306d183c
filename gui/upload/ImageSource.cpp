// SPDX-License-Identifier: MIT
// An image as a source: its files read where they lie in the image, through
// the image library's guarded walk, in the order of their data on the disc.
#include <QObject>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "gui/upload/UploadSource.h"
#include "image/ContainerDevice.h"
#include "image/DiscOrder.h"
#include "image/ImageDevice.h"
#include "image/Volume.h"
#include "image/WalkMessages.h"
#include "platform/Cp1252.h"

namespace tolvar::upload {
namespace {

// Walk problems shown at most, so a hostile image cannot flood the message.
constexpr int kProblemsShown = 5;

QString Decoded(const std::string& cp1252) {
  return QString::fromStdString(Utf8FromCp1252(cp1252));
}

// Items, m_offsets and m_imagePaths share one index; AddFile appends to all three together, which
// keeps them aligned.
class ImageSource final : public UploadSource {
 public:
  ImageSource(const QString& path, std::unique_ptr<image::ImageDevice> device)
      : UploadSource(path), m_device(std::move(device)) {}

  image::ImageDevice& Device() { return *m_device; }
  // Called from the container's damage callback; each new message replaces the last.
  void NoteDamage(const std::string& message) { m_damage = QString::fromStdString(message); }

  void AddFile(const UploadItem& item, uint64_t offset, const QString& imagePath) {
    Add(item);
    m_offsets.push_back(offset);
    m_imagePaths.push_back(imagePath);
  }

  // For example "disc.iso: \\default.xbe", using the path as stored in the image.
  QString Origin(int index) const override {
    return Location() + QStringLiteral(": ") + m_imagePaths[size_t(index)];
  }
  std::unique_ptr<UploadReader> Open(int index, QString* error) const override;

  const QString& Damage() const { return m_damage; }
  // Returns the device's count, negative on failure; the caller reads errno for the cause.
  int64_t Read(uint64_t offset, std::span<unsigned char> out) const {
    return m_device->ReadAt(offset, out);
  }

 private:
  std::unique_ptr<image::ImageDevice> m_device;
  std::vector<uint64_t> m_offsets;  // device offset of each item's data
  std::vector<QString> m_imagePaths;
  QString m_damage;  // the last damaged block a read met
};

// One file's bytes inside the image.
class ImageReader final : public UploadReader {
 public:
  // Holds a reference to the source, so the source must outlive every reader it opened.
  ImageReader(const ImageSource& source, uint64_t offset, uint64_t size, const QString& origin)
      : m_source(source), m_offset(offset), m_size(size), m_origin(origin) {}

  // Offsets are relative to the file; past its end 0 is returned, and a read is clamped to what
  // remains: size 1000, offset 900 and a 4096-byte buffer read 100 bytes.
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override {
    if (offset >= m_size)
      return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), m_size - offset));
    // Cleared so a failure that sets no errno is recorded as EIO instead of a stale value.
    errno = 0;
    const int64_t got = m_source.Read(m_offset + offset, out.first(n));
    if (got < 0)
      m_error = errno != 0 ? errno : EIO;
    return got;
  }
  QString Problem() const override {
    // For an I/O failure the container's damage message, when there is one, says more than the
    // generic errno text.
    const QString cause = m_error == EIO && !m_source.Damage().isEmpty()
                              ? m_source.Damage()
                              : QString::fromLocal8Bit(std::strerror(m_error));
    return m_origin + QStringLiteral(": ") + cause;
  }

 private:
  const ImageSource& m_source;
  uint64_t m_offset;
  uint64_t m_size;
  QString m_origin;
  // Starts at EIO, so Problem gives an I/O cause even if no failed read has set one.
  int m_error = EIO;
};

std::unique_ptr<UploadReader> ImageSource::Open(int index, QString* error) const {
  const UploadItem& item = Items()[size_t(index)];
  // Only files can be opened; a folder index yields nullptr with the reason in `error`.
  if (item.folder) {
    *error = Origin(index) + QStringLiteral(": ") + QObject::tr("a folder has no bytes to send.");
    return nullptr;
  }
  return std::make_unique<ImageReader>(*this, m_offsets[size_t(index)], uint64_t(item.size),
                                       Origin(index));
}

}  // namespace

std::unique_ptr<UploadSource> UploadSource::FromImage(const QString& path, QString* error) {
  const std::string file = path.toStdString();
  std::unique_ptr<ImageSource> source;
  // Container images go through ContainerDevice, which can report damaged blocks; other images are
  // opened as plain devices.
  if (image::IsContainer(file)) {
    std::string refusal;
    auto compressed = image::ContainerDevice::Open(file, refusal);
    if (!compressed) {
      *error = QString::fromStdString(refusal);
      return nullptr;
    }
    // The raw pointers are taken before ownership moves into the source so the damage callback can
    // be attached; it stays valid while the source owns the container.
    image::ContainerDevice* container = compressed.get();
    source = std::make_unique<ImageSource>(path, std::move(compressed));
    ImageSource* raw = source.get();
    container->OnDamage([raw](const std::string& message) { raw->NoteDamage(message); });
  } else {
    image::OpenedImage opened = image::OpenImageDevice(file);
    if (!opened.device) {
      *error = QString::fromStdString(image::OpenRefusal(file, opened)).trimmed();
      return nullptr;
    }
    source = std::make_unique<ImageSource>(path, std::move(opened.device));
  }
  const auto volume = image::Volume::Mount(source->Device());
  if (!volume) {
    *error = path + QStringLiteral(": ") + QObject::tr("the image holds no XDVDFS file system.");
    return nullptr;
  }
  QStringList problems;
  // The walk reports each problem through the callback instead of stopping, so all of them are
  // collected first.
  const auto entries = image::ListInDiscOrder(
      *volume, volume->root(),
      [&](image::WalkProblem problem, std::string_view folder, std::string_view name) {
        problems << QString::fromStdString(image::ProblemLine(problem, folder, name)).trimmed();
      });
  // Any walk problem refuses the image; at most five are shown, so eight problems give five lines
  // and "(3 more)".
  if (!problems.isEmpty()) {
    const qsizetype more = problems.size() - kProblemsShown;
    *error = path + QStringLiteral(":\n") + problems.mid(0, kProblemsShown).join(QLatin1Char('\n'));
    if (more > 0)
      *error += QLatin1Char('\n') + QObject::tr("(%n more)", nullptr, int(more));
    return nullptr;
  }
  // Damage met while reading the folder tables also refuses the image, even when the walk itself
  // found nothing wrong.
  if (!source->Damage().isEmpty()) {
    *error = source->Damage();
    return nullptr;
  }
  for (const image::DiscEntry& entry : entries) {
    // The root folder is skipped; it is the upload's own target.
    if (entry.path == "\\")
      continue;
    const QString imagePath = Decoded(entry.path);
    // The leading backslash is dropped and the rest turned to slashes: "\\media\\a.xbe" becomes
    // "media/a.xbe".
    const QString itemPath = imagePath.mid(1).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Folders get size 0 and offset 0; a file's first sector becomes its byte offset on the
    // device.
    source->AddFile({itemPath, entry.directory ? 0 : qint64(entry.size), entry.directory},
                    entry.directory ? 0 : volume->DeviceOffset(entry.sector), imagePath);
  }
  return source;
}

}  // namespace tolvar::upload
