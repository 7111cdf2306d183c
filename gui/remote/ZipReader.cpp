#include "gui/remote/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>

#include "platform/Cp1252.h"

namespace tolvar::remote {
namespace {

constexpr int kUnreadable = 1;
constexpr int kEscapes = 2;
constexpr int kUnwritable = 3;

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

// The entry's steps below the target folder, or nothing when it could leave it.
std::optional<QStringList> SafeSteps(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
      (name.size() > 1 && name[1] == QLatin1Char(':'))) {
    return std::nullopt;
  }
  QStringList steps;
  for (const QString& step : name.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
    if (step == QLatin1String(".."))
      return std::nullopt;
    if (!step.isEmpty() && step != QLatin1String("."))
      steps.append(step);
  }
  if (steps.isEmpty())
    return std::nullopt;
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

}  // namespace

bool ZipReader::Fail(int error, const QString& text) {
  m_error = error;
  m_errorText = text;
  return false;
}

bool ZipReader::Extract(const QString& archivePath, const QString& folder) {
  m_error = 0;
  m_errorText.clear();
  // First pass: every entry must be safe before the first byte is written.
  {
    Archive reader = OpenArchive(archivePath);
    if (!reader)
      return Fail(kUnreadable, archivePath);
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
      const QString name = EntryName(entry);
      if (!SafeSteps(name) || !RegularOrFolder(entry))
        return Fail(kEscapes, name);
    }
    if (status != ARCHIVE_EOF) {
      return Fail(kUnreadable, QString::fromUtf8(archive_error_string(reader.get())));
    }
  }

  Archive reader = OpenArchive(archivePath);
  if (!reader || !QDir().mkpath(folder))
    return Fail(kUnwritable, folder);
  archive_entry* entry = nullptr;
  while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
    const QStringList steps = *SafeSteps(EntryName(entry));
    const QString target = folder + QLatin1Char('/') + steps.join(QLatin1Char('/'));
    if (!NoLinksOnTheWay(folder, steps))
      return Fail(kEscapes, target);
    if (archive_entry_filetype(entry) == AE_IFDIR) {
      if (!QDir().mkpath(target))
        return Fail(kUnwritable, target);
      continue;
    }
    if (!QDir().mkpath(QFileInfo(target).path()))
      return Fail(kUnwritable, target);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
      return Fail(kUnwritable, target);
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int status;
    while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
      // Zip entries are stored whole, so blocks arrive in order.
      if (file.write(static_cast<const char*>(block), qint64(size)) != qint64(size)) {
        return Fail(kUnwritable, target);
      }
    }
    if (status != ARCHIVE_EOF) {
      return Fail(kUnreadable, QString::fromUtf8(archive_error_string(reader.get())));
    }
    if (!file.commit())
      return Fail(kUnwritable, target);
  }
  return true;
}

}  // namespace tolvar::remote
