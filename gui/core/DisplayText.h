// SPDX-License-Identifier: MIT
#pragma once
// Paths and sizes as the windows and the log show them.
#include <QString>

#include <functional>

class QFont;

namespace tolvar {

// The path shortened with "..." in place of middle folders (then the end of
// the name) so that width(text) <= maxPixels.
QString CompactPath(const QString& path, int maxPixels,
                    const std::function<int(const QString&)>& width);
// The same for a box widthTwips wide in this font: the width in pixels is
// widthTwips / twipsPerPixel * 0.96.
QString CompactPath(const QString& path, double widthTwips, double twipsPerPixel,
                    const QFont& font);
// Bytes / 1024 rounded, with thousands separators, + " KB".
QString FormatKB(qint64 bytes);
// "…/" and the last name of the path: how log lines show a path.
QString LogPathName(const QString& path);

// The most of one line or name a list shows: laying out a line of many
// megabytes stalls or crashes the text engine.
inline constexpr qsizetype kMaxShownCharacters = 1024;
// text, or its start cut with "…" so the whole is kMaxShownCharacters at
// most; a surrogate pair is never split.
QString ShownText(const QString& text);

}  // namespace tolvar
