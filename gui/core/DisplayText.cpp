// SPDX-License-Identifier: MIT
#include "gui/core/DisplayText.h"

#include <QFontMetrics>
#include <QLocale>

#include <cmath>

#include "gui/core/PathNames.h"

namespace tolvar {

QString CompactPath(const QString& path, int maxPixels,
                    const std::function<int(const QString&)>& width) {
  // A path that fits is returned unchanged.
  if (width(path) <= maxPixels)
    return path;
  const QString dots = QStringLiteral("...");
  const QStringList parts = path.split(kPathSeparator);
  // Keep the first folder and as many trailing components as fit.
  if (parts.size() > 2) {
    // An empty first part means the path starts with a separator. With "/" as separator,
    // "/home/u/docs/f.txt" gives head "/home" and the tail starts at "u".
    const QString head = parts[0].isEmpty() ? kPathSeparator + parts[1] : parts[0];
    const qsizetype firstTail = parts[0].isEmpty() ? 2 : 1;
    // The most trailing components are tried first. For each count, the form with the head is
    // tried before the form without it.
    for (qsizetype keep = parts.size() - firstTail - 1; keep >= 1; --keep) {
      const QString tail = parts.mid(parts.size() - keep).join(kPathSeparator);
      for (const QString& candidate :
           {head + kPathSeparator + dots + kPathSeparator + tail, dots + kPathSeparator + tail}) {
        if (width(candidate) <= maxPixels)
          return candidate;
      }
    }
  }
  // Not even the name fits: shorten the name itself.
  QString name = dots + kPathSeparator + parts.constLast();
  // Characters are chopped from the end until the text plus the final dots fits. At worst only the
  // dots remain.
  while (name.size() > dots.size() && width(name + dots) > maxPixels)
    name.chop(1);
  return name + dots;
}

QString CompactPath(const QString& path, double widthTwips, double twipsPerPixel,
                    const QFont& font) {
  const QFontMetrics metrics(font);
  // Twips are turned into pixels through the given ratio and scale, then truncated.
  const int pixels = int(widthTwips / twipsPerPixel * 0.96);
  return CompactPath(path, pixels,
                     [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

QString FormatKB(qint64 bytes) {
  QLocale locale;
  // Clearing OmitGroupSeparator keeps thousands grouped. llround rounds halves up, so 1536 bytes
  // shows as 2 KB.
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(qint64(std::llround(double(bytes) / 1024.0))) + QStringLiteral(" KB");
}

QString LogPathName(const QString& path) {
  // U+2026 is the single-character ellipsis in front of the last path component.
  return QString(QChar(0x2026)) + kPathSeparator + FileNamePart(WithoutTrailingSeparator(path));
}

QString ShownText(const QString& text) {
  if (text.size() <= kMaxShownCharacters)
    return text;
  qsizetype keep = kMaxShownCharacters - 1;
  // A high surrogate left at the cut would split a pair, so it is dropped too. The result never
  // exceeds kMaxShownCharacters, counting the ellipsis.
  if (text.at(keep - 1).isHighSurrogate())
    --keep;
  return text.left(keep) + QChar(0x2026);
}

}  // namespace tolvar
