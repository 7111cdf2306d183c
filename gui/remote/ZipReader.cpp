// SPDX-License-Identifier: MIT
#include "gui/remote/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "gui/remote/ConsoleName.h"
#include "platform/Cp1252.h"

namespace tolvar::remote {
namespace {

constexpr int kUnreadable = 1;
constexpr int kRefused = 2;
constexpr int kUnwritable = 3;
constexpr int kTooLarge = 4;

using Archive = std::unique_ptr<archive, decltype(&archive_read_free)>;

Archive OpenArchive(const QString& path) {
  Archive reader(archive_read_new(), &archive_read_free);
  archive_read_support_format_zip(reader.get());
  const QByteArray name = QFile::encodeName(path);
  if (archive_read_open_filename(reader.get(), name.constData(), 64 * 1024) != ARCHIVE_OK) {
    return Archive(nullptr, &archive_read_free);
  }
  return reader;
}

QString EntryName(archive_entry* entry) {
  if (const char* utf8 = archive_entry_pathname_utf8(entry))
    return QString::fromUtf8(utf8);
  const char* raw = archive_entry_pathname(entry);
  return raw ? QString::fromStdString(Utf8FromCp1252(raw)) : QString();
}

// The entry's steps below the target folder, or nothing when a step may not
// become a local name (which also keeps every entry inside the folder). A
// folder entry ends in "/".
std::optional<QStringList> SafeSteps(const QString& name) {
  QString path = name;
  if (path.endsWith(QLatin1Char('/')))
    path.chop(1);
  const QStringList steps = path.split(QLatin1Char('/'));
  for (const QString& step : steps) {
    if (!IsUsableConsoleName(step))
      return std::nullopt;
  }
  return steps;
}

bool RegularOrFolder(archive_entry* entry) {
  const auto type = archive_entry_filetype(entry);
  return type == AE_IFREG || type == AE_IFDIR;
}

// No step of the way may be a link that leads elsewhere.
bool NoLinksOnTheWay(const QString& folder, const QStringList& steps) {
  QString path = folder;
  for (const QString& step : steps) {
    path += QLatin1Char('/') + step;
    if (QFileInfo(path).isSymLink())
      return false;
  }
  return true;
}

// Renames the written `file` over `target`.
bool ReplaceWith(QTemporaryFile& file, const QString& target) {
  if (!file.flush())
    return false;
  std::error_code error;
  std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                          QFile::encodeName(target).toStdString(), error);
  if (error)
    return false;
  file.setAutoRemove(false);  // it has its final name now
  return true;
}

// Counts what an archive unpacks to and says when it passes a limit.
class UnpackBudget {
 public:
  explicit UnpackBudget(qint64 archiveBytes) : m_archiveBytes(qMax<qint64>(archiveBytes, 1)) {}

  QString AddEntry() {
    if (++m_entries > ZipLimits::kMaxEntries)
      return QStringLiteral("more than %1 entries").arg(ZipLimits::kMaxEntries);
    return QString();
  }
  QString AddBytes(qint64 bytes) {
    m_bytes += bytes;
    if (m_bytes > ZipLimits::kMaxUnpackedBytes)
      return QStringLiteral("more than %1 bytes unpacked").arg(ZipLimits::kMaxUnpackedBytes);
    if (m_bytes > ZipLimits::kRatioFloor && m_bytes / m_archiveBytes > ZipLimits::kMaxRatio) {
      return QStringLiteral("more than %1 bytes unpacked per archive byte")
          .arg(ZipLimits::kMaxRatio);
    }
    return QString();
  }

 private:
  qint64 m_archiveBytes;
  qint64 m_entries = 0;
  qint64 m_bytes = 0;
};

}  // namespace

bool ZipReader::Fail(int error, const QString& text) {
  m_error = error;
  m_errorText = text;
  return false;
}

bool ZipReader::Extract(const QString& archivePath, const QString& folder) {
  m_error = 0;
  m_errorText.clear();
  const qint64 archiveBytes = QFileInfo(archivePath).size();
  // Both passes unpack every entry against the limits; the first writes
  // nothing, so an archive that passes one is refused before any file lands.
  const auto walk = [&](const std::function<bool(archive_entry*, const QStringList&)>& begin,
                        const std::function<bool(const void*, size_t)>& take,
                        const std::function<bool()>& end) -> bool {
    Archive reader = OpenArchive(archivePath);
    if (!reader)
      return Fail(kUnreadable, archivePath);
    UnpackBudget budget(archiveBytes);
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
      const QString name = EntryName(entry);
      const std::optional<QStringList> steps = SafeSteps(name);
      if (!steps || !RegularOrFolder(entry))
        return Fail(kRefused, name);
      if (const QString over = budget.AddEntry(); !over.isEmpty())
        return Fail(kTooLarge, archivePath + QStringLiteral(": ") + over);
      if (!begin(entry, *steps))
        return false;
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      int data;
      while ((data = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
        if (const QString over = budget.AddBytes(qint64(size)); !over.isEmpty())
          return Fail(kTooLarge, archivePath + QStringLiteral(": ") + over);
        if (!take(block, size))
          return false;
      }
      if (data != ARCHIVE_EOF)
        return Fail(kUnreadable, QString::fromUtf8(archive_error_string(reader.get())));
      if (!end())
        return false;
    }
    if (status != ARCHIVE_EOF)
      return Fail(kUnreadable, QString::fromUtf8(archive_error_string(reader.get())));
    return true;
  };

  const auto nothing = [](auto&&...) { return true; };
  if (!walk(nothing, nothing, nothing))
    return false;

  if (!QDir().mkpath(folder))
    return Fail(kUnwritable, folder);
  // Each file is written beside its target and renamed over it: a new
  // file, never one written through an existing link. Title images are a
  // cache, so no file is forced to disk (that cost seconds per thousand).
  std::unique_ptr<QTemporaryFile> file;
  QString target;
  return walk(
      [&](archive_entry* entry, const QStringList& steps) {
        target = folder + QLatin1Char('/') + steps.join(QLatin1Char('/'));
        if (!NoLinksOnTheWay(folder, steps))
          return Fail(kRefused, target);
        const bool isFolder = archive_entry_filetype(entry) == AE_IFDIR;
        if (!QDir().mkpath(isFolder ? target : QFileInfo(target).path()))
          return Fail(kUnwritable, target);
        if (isFolder)
          return true;
        file = std::make_unique<QTemporaryFile>(QFileInfo(target).path() +
                                                QStringLiteral("/.unpacking-XXXXXX"));
        return file->open() || Fail(kUnwritable, target);
      },
      [&](const void* block, size_t size) {
        // Zip entries are stored whole, so blocks arrive in order.
        return !file ||
               file->write(static_cast<const char*>(block), qint64(size)) == qint64(size) ||
               Fail(kUnwritable, target);
      },
      [&] {
        const bool ok = !file || ReplaceWith(*file, target);
        file.reset();
        return ok || Fail(kUnwritable, target);
      });
}

}  // namespace tolvar::remote
