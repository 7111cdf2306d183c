#include "gui/core/GameFolder.h"

#include <QFile>
#include <QFont>
#include <QRegularExpression>

#include <cmath>

#include "gui/core/FileDialogs.h"
#include "gui/core/FileUtilities.h"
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

quint32 LittleEndian32(const QByteArray& bytes) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | quint8(bytes[i]);
  return v;
}

bool ReadAt(QFile& file, qint64 offset, qint64 size, QByteArray& out) {
  if (!file.seek(offset))
    return false;
  out = file.read(size);
  return out.size() == size;
}

// A relative Xbox path that stays inside its folder.
bool IsInsideFolder(const QString& sRelative) {
  for (const QString& part : sRelative.split(QLatin1Char('\\'))) {
    if (part == QLatin1String("..") || part == QLatin1String("."))
      return false;
  }
  return true;
}

}  // namespace

QString FindDefaultXBE(const QString& sFolder) {
  if (sFolder.isEmpty())
    return QString();
  PathResolver resolver(std::filesystem::path(sFolder.toStdString()));
  const auto found = resolver.Resolve("\\default.xbe");
  return found && std::filesystem::is_regular_file(*found) ? QString::fromStdString(found->string())
                                                           : QString();
}

QString CleanXbeTitle(const std::u16string& units) {
  QString title;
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

XbeTitle ReadXBETitle(const QString& sPath) {
  XbeTitle result;
  QFile file(sPath);
  if (!sPath.isEmpty() && file.open(QIODevice::ReadOnly) && file.size() > kSmallestReadable) {
    QByteArray base;
    QByteArray certificate;
    if (ReadAt(file, kBaseAddressOffset, 4, base) &&
        ReadAt(file, kCertificateAddressOffset, 4, certificate)) {
      const qint64 offset = qint64(LittleEndian32(certificate)) - qint64(LittleEndian32(base));
      QByteArray id;
      QByteArray name;
      if (offset >= 0 && file.size() > offset + 93 &&
          ReadAt(file, offset + kTitleIdInCertificate, 4, id) &&
          ReadAt(file, offset + kTitleNameInCertificate, kTitleNameUnits * 2, name)) {
        std::u16string units;
        for (int i = 0; i < kTitleNameUnits; ++i)
          units += char16_t(quint8(name[2 * i]) | (quint8(name[2 * i + 1]) << 8));
        result.sTitle = CleanXbeTitle(units);
        result.sTitleID =
            QStringLiteral("%1").arg(LittleEndian32(id), 8, 16, QLatin1Char('0')).toUpper();
      }
    }
  }
  if (result.sTitle.isEmpty())
    result.sTitle = QStringLiteral("Unknown");
  if (result.sTitleID.isEmpty())
    result.sTitleID = QStringLiteral("00000000");
  return result;
}

bool GameFolder::FolderSet(const QString& sFolder) {
  if (sFolder.isEmpty() || !IsDirectory(sFolder))
    return false;
  m_bRootDrive = IsRootDrive(sFolder);
  m_bLocal = true;
  m_sFolder = RemoveBackslash(sFolder);
  const XbeTitle xbe = ReadXBETitle(FindDefaultXBE(m_sFolder));
  m_sDiscTitle = xbe.sTitle;
  m_sDiscTitleID = xbe.sTitleID;
  return true;
}

bool GameFolder::SelectFromDialog(IUserInterface& ui, QWidget* owner, const QString& sTitle,
                                  const QString& sInitFolder) {
  const QString start = !m_sFolder.isEmpty() && m_bLocal && IsDirectory(m_sFolder)
                            ? m_sFolder
                            : NearestExistingFolder(sInitFolder);
  const QString chosen = BrowseForFolder(ui, owner, sTitle, start);
  return !chosen.isEmpty() && FolderSet(chosen);
}

int GameFolder::FolderSetXbox(const QString& sContentFile, const QString& sFolder,
                              const QString& sTitle, const QString& sTitleID) {
  QString folder = sFolder.trimmed();
  if (folder.endsWith(QLatin1Char('\\')))
    folder.chop(1);
  QFile file(sContentFile);
  if (!file.open(QIODevice::ReadOnly))
    return kXboxEmptyFile;
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty())
    return kXboxEmptyFile;
  QStringList lines =
      QString::fromStdString(Utf8FromCp1252(std::string_view(bytes.constData(), bytes.size())))
          .split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  }
  if (lines.size() > 1 && lines.constLast().isEmpty())
    lines.removeLast();  // the line end of the last record
  if (lines[0].compare(QStringLiteral("D,") + folder, Qt::CaseInsensitive) != 0)
    return kXboxWrongFolder;

  std::vector<Entry> listing{{0, QLatin1Char('D'), QStringLiteral("\\")}};
  QString prefix = QStringLiteral("\\");
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(QLatin1Char(','));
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
      bool bNumber = false;
      const double size = fields.size() > 2 ? fields[2].trimmed().toDouble(&bNumber) : 0.0;
      if (!bNumber || size < 0)
        return kXboxTooFewFields;
      if (fields[1].isEmpty() || fields[1].contains(QLatin1Char('\\')) ||
          fields[1].contains(QLatin1Char('/')) || !IsInsideFolder(fields[1])) {
        return kXboxUnknownLine;
      }
      listing.push_back({qint64(std::llround(size)), QLatin1Char('F'), prefix + fields[1]});
    } else {
      return kXboxUnknownLine;
    }
  }
  if (listing.size() < 2)
    return kXboxNoEntries;

  static const QRegularExpression driveRoot(QStringLiteral("^[A-Z]:$"));
  m_listing = std::move(listing);
  m_bRootDrive = driveRoot.match(folder).hasMatch();
  m_bLocal = false;
  m_bDownloaded = false;
  m_sDownloadedFolder.clear();
  m_sFolder = folder;
  m_sDiscTitle = sTitle;
  m_sDiscTitleID = sTitleID;
  m_bDefaultXBE = HasEntry(QLatin1Char('F'), QStringLiteral("\\default.xbe"));
  return kXboxOK;
}

void GameFolder::ClearFolder() {
  *this = GameFolder();
}

bool GameFolder::FolderIsSet() const {
  if (m_sFolder.isEmpty())
    return false;
  return m_bLocal ? IsDirectory(m_sFolder) : true;
}

QString GameFolder::FolderFriendly() const {
  if (!m_bRootDrive)
    return m_sFolder;
  const QChar separator = m_bLocal ? kPathSeparator : QLatin1Char('\\');
  return m_sFolder.endsWith(separator) ? m_sFolder : m_sFolder + separator;
}

QString GameFolder::FolderEllipsed(double lWidthTwips, double dTwipsPerPixel) const {
  return CompactPath(FolderFriendly(), lWidthTwips, dTwipsPerPixel, QFont());
}

QString GameFolder::DiscTitleForFilename() const {
  return CleanFileName(m_sDiscTitle);
}

bool GameFolder::DefaultXBEExists() const {
  if (!m_bLocal)
    return m_bDefaultXBE;
  return !m_sFolder.isEmpty() && !FindDefaultXBE(m_sFolder).isEmpty();
}

qint64 GameFolder::DriveFreeSpace() const {
  return m_bLocal && !m_sFolder.isEmpty() ? DriveFreeBytes(FolderFriendly()) : 0;
}

QString GameFolder::DriveFreeSpaceFriendlyKB() const {
  return m_bLocal ? FormatKB(DriveFreeSpace()) : QStringLiteral("Unknown");
}

const GameFolder::Entry* GameFolder::EntryAt(int lLine) const {
  return lLine >= 1 && lLine <= TotalCountFTP() ? &m_listing[size_t(lLine - 1)] : nullptr;
}

qint64 GameFolder::GetSizeFTP(int lLine) const {
  const Entry* e = EntryAt(lLine);
  return e ? e->size : 0;
}

QString GameFolder::GetFileFTP(int lLine) const {
  const Entry* e = EntryAt(lLine);
  return e ? e->path : QString();
}

QString GameFolder::GetTypeFTP(int lLine) const {
  const Entry* e = EntryAt(lLine);
  return e ? QString(e->type) : QString();
}

bool GameFolder::HasEntry(QChar type, const QString& sPath) const {
  for (const Entry& e : m_listing) {
    if (e.type == type && e.path.compare(sPath, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

bool GameFolder::FileExistsFTP(const QString& sPath) const {
  return HasEntry(QLatin1Char('F'), sPath);
}

bool GameFolder::FolderExistsFTP(const QString& sPath) const {
  return HasEntry(QLatin1Char('D'), sPath);
}

}  // namespace tolvar
