// SPDX-License-Identifier: MIT
#include "gui/core/GameFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

#include "gui/core/DisplayText.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/FileSystem.h"
#include "gui/core/PathNames.h"
#include "platform/Cp1252.h"
#include "platform/PathResolver.h"

namespace tolvar {
namespace {

// XBE header fields (file offsets, little-endian).
constexpr qint64 kBaseAddressOffset = 0x104;
constexpr qint64 kCertificateAddressOffset = 0x118;
constexpr qint64 kSmallestReadable = 376;  // a file of this size or less has no title
constexpr qint64 kTitleIdInCertificate = 8;
constexpr qint64 kTitleNameInCertificate = 12;
constexpr int kTitleNameUnits = 40;

// Reads the four bytes from the last to the first, shifting each left, so bytes[0] ends lowest;
// for example, bytes 01 02 03 04 give 0x04030201. Callers pass arrays that ReadAt has checked hold
// exactly four bytes.
quint32 LittleEndian32(const QByteArray& bytes) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | quint8(bytes[i]);
  return v;
}

// True only when the seek works and the full size was read; a short read at the end of the file
// gives false, so callers never index past out.
bool ReadAt(QFile& file, qint64 offset, qint64 size, QByteArray& out) {
  if (!file.seek(offset))
    return false;
  out = file.read(size);
  return out.size() == size;
}

// A relative Xbox path that stays inside its folder.
bool IsInsideFolder(const QString& relative) {
  // Splits at backslashes and rejects any "." or ".." part; empty parts from a leading or doubled
  // backslash pass. For example, "\a\..\b" gives false and "\a\b" gives true.
  for (const QString& part : relative.split(QLatin1Char('\\'))) {
    if (part == QLatin1String("..") || part == QLatin1String("."))
      return false;
  }
  return true;
}

}  // namespace

QString FindDefaultXBE(const QString& folder) {
  // An empty folder returns "" before any resolver is built.
  if (folder.isEmpty())
    return QString();
  PathResolver resolver(std::filesystem::path(folder.toStdString()));
  const auto found = resolver.Resolve("\\default.xbe");
  // Only a regular file counts, so a directory named default.xbe gives "".
  return found && std::filesystem::is_regular_file(*found) ? QString::fromStdString(found->string())
                                                           : QString();
}

QString CleanXbeTitle(const std::u16string& units) {
  QString title;
  // Reading stops at the first zero unit, so the padding after a shorter title is dropped; for
  // example, "Halo: CE" becomes "Halo CE".
  for (char16_t unit : units) {
    if (unit == 0)
      break;
    // Units past Latin-1, and the code page's own characters above 126, are
    // not kept in file names anyway.
    if (unit >= 32 && unit <= 126 && !QStringView(u"\\/:*?\"<>|").contains(QChar(unit)))
      title += QChar(unit);
  }
  return title;
}

XbeTitle ReadXBETitle(const QString& path) {
  XbeTitle result;
  QFile file(path);
  // An empty path, a file that will not open, or one no bigger than kSmallestReadable skips every
  // read and falls through to the defaults below.
  if (!path.isEmpty() && file.open(QIODevice::ReadOnly) && file.size() > kSmallestReadable) {
    QByteArray base;
    QByteArray certificate;
    if (ReadAt(file, kBaseAddressOffset, 4, base) &&
        ReadAt(file, kCertificateAddressOffset, 4, certificate)) {
      // The certificate's address minus the base address gives its position in the file. For
      // example, base 0x10000 and certificate 0x10200 give offset 512, so the ID is read at 520
      // and the 80 name bytes at 524.
      const qint64 offset = qint64(LittleEndian32(certificate)) - qint64(LittleEndian32(base));
      QByteArray id;
      QByteArray name;
      // A negative offset, a file too short for the certificate, or a failed read leaves title and
      // ID empty.
      if (offset >= 0 && file.size() > offset + 93 &&
          ReadAt(file, offset + kTitleIdInCertificate, 4, id) &&
          ReadAt(file, offset + kTitleNameInCertificate, kTitleNameUnits * 2, name)) {
        std::u16string units;
        for (int i = 0; i < kTitleNameUnits; ++i)
          units += char16_t(quint8(name[2 * i]) | (quint8(name[2 * i + 1]) << 8));
        result.title = CleanXbeTitle(units);
        result.titleID =
            QStringLiteral("%1").arg(LittleEndian32(id), 8, 16, QLatin1Char('0')).toUpper();
      }
    }
  }
  // This also applies when the certificate was read but cleaning left no characters.
  if (result.title.isEmpty())
    result.title = QStringLiteral("Unknown");
  if (result.titleID.isEmpty())
    result.titleID = QStringLiteral("00000000");
  return result;
}

bool GameFolder::FolderSet(const QString& folder) {
  // Returns before touching any member, so a failed call keeps the previous folder.
  if (folder.isEmpty() || !IsDirectory(folder))
    return false;
  m_rootDrive = IsRootDrive(folder);
  m_local = true;
  m_folder = WithoutTrailingSeparator(folder);
  // With no default.xbe, FindDefaultXBE gives "", and ReadXBETitle("") gives "Unknown" and
  // "00000000".
  const XbeTitle xbe = ReadXBETitle(FindDefaultXBE(m_folder));
  m_discTitle = xbe.title;
  m_discTitleID = xbe.titleID;
  return true;
}

bool GameFolder::SelectFromDialog(IUserInterface& ui, QWidget* owner, const QString& title,
                                  const QString& initFolder) {
  // The current folder is used only when it is set, local and still a directory.
  const QString start = !m_folder.isEmpty() && m_local && IsDirectory(m_folder)
                            ? m_folder
                            : NearestExistingFolder(initFolder);
  const QString chosen = BrowseForFolder(ui, owner, title, start);
  // A cancelled dialog gives "" and false; FolderSet can still refuse a choice that is not a
  // directory.
  return !chosen.isEmpty() && FolderSet(chosen);
}

int GameFolder::FolderSetXbox(const QString& contentFile, const QString& consoleFolder,
                              const QString& title, const QString& titleID) {
  // A trailing backslash is dropped so that "E:\Games\" and "E:\Games" compare alike; for example,
  // "D:\" becomes "D:".
  QString folder = consoleFolder.trimmed();
  if (folder.endsWith(QLatin1Char('\\')))
    folder.chop(1);
  QFile file(contentFile);
  if (!file.open(QIODevice::ReadOnly))
    return kXboxEmptyFile;
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty())
    return kXboxEmptyFile;
  QStringList lines =
      QString::fromStdString(Utf8FromCp1252(std::string_view(bytes.constData(), bytes.size())))
          .split(QLatin1Char('\n'));
  for (QString& line : lines) {
    // The text is split at LF and a trailing CR removed, so CR LF and LF files read alike.
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  }
  // Only one trailing empty line is dropped; an empty line anywhere else splits into a single
  // field and gives kXboxTooFewFields.
  if (lines.size() > 1 && lines.constLast().isEmpty())
    lines.removeLast();  // the line end of the last record
  // Some consoles end folder lines with one backslash (D:\ for the DVD drive).
  const auto folderOf = [](QString line) {
    if (line.endsWith(QLatin1Char('\\')))
      line.chop(1);
    return line;
  };
  // split always gives at least one line, so lines[0] exists. The header must be "D," and the
  // folder, ignoring case; "D,D:\" matches folder "D:" once folderOf drops its backslash.
  if (folderOf(lines[0]).compare(QStringLiteral("D,") + folder, Qt::CaseInsensitive) != 0)
    return kXboxWrongFolder;

  // Entry 1 is the folder itself. prefix starts as "\" so that files before any sub-folder line
  // are stored as "\name".
  std::vector<Entry> listing{{0, QLatin1Char('D'), QStringLiteral("\\")}};
  QString prefix = QStringLiteral("\\");
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList fields =
        (lines[i].startsWith(QLatin1String("D,")) ? folderOf(lines[i]) : lines[i])
            .split(QLatin1Char(','));
    if (fields.size() < 2)
      return kXboxTooFewFields;
    if (fields[0] == QLatin1String("D")) {
      // A sub-folder names its full Xbox path, which must lie in the folder.
      if (!fields[1].startsWith(folder + QLatin1Char('\\'), Qt::CaseInsensitive))
        return kXboxUnknownLine;
      const QString relative = fields[1].mid(folder.size());
      if (!IsInsideFolder(relative))
        return kXboxUnknownLine;
      listing.push_back({0, QLatin1Char('D'), relative});
      prefix = relative + QLatin1Char('\\');
    } else if (fields[0] == QLatin1String("F")) {
      bool number = false;
      // A missing size field leaves number false, so "F,name" gives kXboxTooFewFields.
      const double size = fields.size() > 2 ? fields[2].trimmed().toDouble(&number) : 0.0;
      // "nan", "inf" and sizes past 64 bits read as numbers but have no size.
      if (!number || !std::isfinite(size) || size < 0 || size >= 0x1p63)
        return kXboxTooFewFields;
      // A file name must be one non-empty component.
      if (fields[1].isEmpty() || fields[1].contains(QLatin1Char('\\')) ||
          fields[1].contains(QLatin1Char('/')) || !IsInsideFolder(fields[1])) {
        return kXboxUnknownLine;
      }
      // The size is rounded to the nearest integer; for example, "1023.6" gives 1024.
      listing.push_back({qint64(std::llround(size)), QLatin1Char('F'), prefix + fields[1]});
    } else {
      return kXboxUnknownLine;
    }
  }
  // A file holding only its header line gives kXboxNoEntries.
  if (listing.size() < 2)
    return kXboxNoEntries;

  // Matches a folder made only of an upper-case letter and a colon, such as "E:"; "E:\Games" does
  // not match.
  static const QRegularExpression driveRoot(QStringLiteral("^[A-Z]:$"));
  // Members change only here, after every line has passed, so any error above leaves the previous
  // folder untouched.
  m_listing = std::move(listing);
  m_rootDrive = driveRoot.match(folder).hasMatch();
  m_local = false;
  m_downloaded = false;
  m_downloadedFolder.clear();
  m_folder = folder;
  m_discTitle = title;
  m_discTitleID = titleID;
  // The flag is computed once from the listing, ignoring case, and DefaultXBEExists returns it for
  // Xbox folders.
  m_defaultXBE = HasEntry(QLatin1Char('F'), QStringLiteral("\\default.xbe"));
  return kXboxOK;
}

void GameFolder::ClearFolder() {
  *this = GameFolder();
}

bool GameFolder::FolderIsSet() const {
  if (m_folder.isEmpty())
    return false;
  // An Xbox folder counts as set without any check, since there is nothing on this computer to
  // look at.
  return m_local ? IsDirectory(m_folder) : true;
}

QString GameFolder::FolderFriendly() const {
  if (!m_rootDrive)
    return m_folder;
  // Local folders take "/" and Xbox folders "\"; for example, the Xbox root "E:" becomes "E:\". A
  // folder that is not a root is returned as stored.
  const QChar separator = m_local ? kPathSeparator : QLatin1Char('\\');
  return m_folder.endsWith(separator) ? m_folder : m_folder + separator;
}

QString GameFolder::DiscTitleForFilename() const {
  return CleanFileName(m_discTitle);
}

bool GameFolder::DefaultXBEExists() const {
  // For a local folder the disk is searched on every call, so a file added or removed since
  // FolderSet is seen.
  if (!m_local)
    return m_defaultXBE;
  return !m_folder.isEmpty() && !FindDefaultXBE(m_folder).isEmpty();
}

qint64 GameFolder::DriveFreeSpace() const {
  // FolderFriendly is passed so that a root keeps its separator; Xbox folders give 0.
  return m_local && !m_folder.isEmpty() ? DriveFreeBytes(FolderFriendly()) : 0;
}

QString GameFolder::DriveFreeSpaceFriendlyKB() const {
  // A local drive with unknown free space still formats its 0.
  return m_local ? FormatKB(DriveFreeSpace()) : QStringLiteral("Unknown");
}

const GameFolder::Entry* GameFolder::EntryAt(int line) const {
  return line >= 1 && line <= ConsoleEntryCount() ? &m_listing[size_t(line - 1)] : nullptr;
}

qint64 GameFolder::ConsoleEntrySize(int line) const {
  const Entry* e = EntryAt(line);
  return e ? e->size : 0;
}

QString GameFolder::ConsoleEntryPath(int line) const {
  const Entry* e = EntryAt(line);
  return e ? e->path : QString();
}

QString GameFolder::ConsoleEntryType(int line) const {
  const Entry* e = EntryAt(line);
  return e ? QString(e->type) : QString();
}

bool GameFolder::HasEntry(QChar type, const QString& path) const {
  // A linear, case-insensitive search; the path must be in the stored form that begins with "\",
  // such as "\default.xbe".
  for (const Entry& e : m_listing) {
    if (e.type == type && e.path.compare(path, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

bool GameFolder::ConsoleFileExists(const QString& path) const {
  return HasEntry(QLatin1Char('F'), path);
}

bool GameFolder::ConsoleFolderExists(const QString& path) const {
  return HasEntry(QLatin1Char('D'), path);
}

}  // namespace tolvar
