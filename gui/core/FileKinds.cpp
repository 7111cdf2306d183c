// SPDX-License-Identifier: MIT
#include "gui/core/FileKinds.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "gui/core/PathNames.h"

namespace tolvar {
namespace {

// Compares the last extension with its dot, letter case ignored: "A.LYT" gives ".LYT", which
// matches ".lyt", but "a.lyt.bak" gives ".bak".
bool HasExtension(const QString& path, const char* extension) {
  return Extension(path).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// "<name>.<n>.<ext>" of a split image: name, n and ".<ext>".
const QRegularExpression& SplitPartName() {
  // One to four digits between the name and the image extension; the greedy name makes "a.1.2.iso"
  // part 2 of "a.1".
  static const QRegularExpression name(QStringLiteral("^(.+)\\.([0-9]{1,4})(\\.(?:iso|cso|cci))$"),
                                       QRegularExpression::CaseInsensitiveOption);
  return name;
}

}  // namespace

bool HasLayoutExtension(const QString& path) {
  return HasExtension(path, ".lyt");
}

// Reads one byte; a missing, unreadable or empty file, or a folder, is not a layout.
bool IsLayoutFile(const QString& path) {
  if (!HasLayoutExtension(path))
    return false;
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return false;
  char first = 0;
  if (file.read(&first, 1) != 1)
    return false;
  return first == 'F' || first == 'D' || first == '#';
}

ImageKind ImageKindOf(const QString& path) {
  if (HasExtension(path, ".cso"))
    return ImageKind::kCso;
  if (HasExtension(path, ".cci"))
    return ImageKind::kCci;
  // ".iso" and every unknown extension are plain images.
  return ImageKind::kXdvdfs;
}

bool IsCompressedImage(const QString& path) {
  return ImageKindOf(path) != ImageKind::kXdvdfs;
}

QString ImageKindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::kCso:
      return QStringLiteral("CSO");
    case ImageKind::kCci:
      return QStringLiteral("CCI");
    case ImageKind::kXdvdfs:
      // kXdvdfs leaves the switch for the return below.
      break;
  }
  return QStringLiteral("XDVDFS");
}

bool IsISOFile(const QString& path) {
  return (HasExtension(path, ".iso") || IsCompressedImage(path)) && QFileInfo(path).isFile();
}

QString FirstSplitPart(const QString& path) {
  const QRegularExpressionMatch match = SplitPartName().match(path);
  if (!match.hasMatch())
    return {};
  // Example: "Halo.2.iso" gives "Halo" + ".1" + ".iso", that is "Halo.1.iso".
  return match.captured(1) + QStringLiteral(".1") + match.captured(3);
}

int LaterSplitPart(const QString& path) {
  const QRegularExpressionMatch match = SplitPartName().match(path);
  // Parts 0 and 1 and unmatched names give 0, and so does a later part whose first part is
  // missing.
  const int part = match.hasMatch() ? match.captured(2).toInt() : 0;
  if (part < 2 || !QFileInfo(FirstSplitPart(path)).isFile())
    return 0;
  return part;
}

QString ImageFileFilter() {
  // Description and pattern pairs, each joined and separated by "|".
  return QStringLiteral(
      "ISO files (*.iso)|*.iso|CSO files (*.cso)|*.cso|CCI files (*.cci)|*.cci|"
      "All files (*.*)|*.*");
}

}  // namespace tolvar
