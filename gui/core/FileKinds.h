// SPDX-License-Identifier: MIT
#pragma once
// What kind of file a path names, by extension and first byte.
#include <QString>

namespace tolvar {

// The name ends in ".lyt" (letter case ignored).
bool HasLayoutExtension(const QString& path);
// A ".lyt" file (letter case ignored) that exists and starts with "F", "D"
// or "#".
bool IsLayoutFile(const QString& path);

// What ironloom writes for an image name: ".cso" and ".cci" (letter case
// ignored) are compressed, any other name is a plain XDVDFS image.
enum class ImageKind { kXdvdfs, kCso, kCci };
ImageKind ImageKindOf(const QString& path);
bool IsCompressedImage(const QString& path);
// "XDVDFS", "CSO" or "CCI".
QString ImageKindName(ImageKind kind);

// An existing ".iso", ".cso" or ".cci" file (letter case ignored).
bool IsISOFile(const QString& path);
// n when path is part n >= 2 of a split image: "<name>.<n>.<ext>" with
// "<name>.1.<ext>" beside it; 0 for anything else (a lone "Halo.2.iso" is
// an image of its own).
int LaterSplitPart(const QString& path);
// "<name>.1.<ext>" for "<name>.<n>.<ext>"; "" when path is not so named.
QString FirstSplitPart(const QString& path);

// The open and save dialogs' filter for images: the three kinds, then all
// files.
QString ImageFileFilter();

}  // namespace tolvar
