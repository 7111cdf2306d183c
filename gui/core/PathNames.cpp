// SPDX-License-Identifier: MIT
#include "gui/core/PathNames.h"

namespace tolvar {

namespace {

// Strips only the space character from both ends; tabs and other white space stay, unlike
// QString::trimmed. "  /a/ " gives "/a/".
QString TrimSpaces(const QString& s) {
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && s[first] == QLatin1Char(' '))
    ++first;
  while (last > first && s[last - 1] == QLatin1Char(' '))
    --last;
  return s.mid(first, last - first);
}

bool IsAllowed(QChar c, QStringView forbidden) {
  const char16_t u = c.unicode();
  // Printable ASCII only, so any character outside 32 to 126, every non-ASCII letter included, is
  // dropped.
  return u >= 32 && u <= 126 && !forbidden.contains(c);
}

QString KeepAllowed(const QString& text, QStringView forbidden) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (IsAllowed(c, forbidden))
      out += c;
  }
  return out;
}

}  // namespace

QString WithTrailingSeparator(const QString& given) {
  QString path = TrimSpaces(given);
  // An empty or all-space path becomes "/".
  if (!path.endsWith(kPathSeparator))
    path += kPathSeparator;
  return path;
}

QString WithoutTrailingSeparator(const QString& given) {
  QString path = TrimSpaces(given);
  // Only one separator goes: "/a//" gives "/a/".
  if (path.size() > 1 && path.endsWith(kPathSeparator))
    path.chop(1);
  return path;
}

QString ParentFolder(const QString& given) {
  const QString path = WithoutTrailingSeparator(given);
  const qsizetype slash = path.lastIndexOf(kPathSeparator);
  if (slash < 0)
    return QString();
  // A separator at index 0 means the parent is the root, so "/a" gives "/".
  return slash == 0 ? QString(kPathSeparator) : path.left(slash);
}

QString FileNamePart(const QString& path) {
  // Without a separator lastIndexOf gives -1, so the whole path is the name.
  return path.mid(path.lastIndexOf(kPathSeparator) + 1);
}

QString RemoveExtension(const QString& path) {
  return path.left(path.size() - Extension(path).size());
}

QString Extension(const QString& path) {
  const QString name = FileNamePart(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last dot of the last component counts: "/a.b/c" has no extension, "x.tar.gz" gives
  // ".gz", and ".profile" is all extension.
  return dot < 0 ? QString() : name.mid(dot);
}

QString QuotePath(const QString& path) {
  return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

QString CleanFileName(const QString& text) {
  return KeepAllowed(text, u"\\/:*?\"<>|");
}

QString CleanName(const QString& text) {
  return KeepAllowed(text, u"\"&");
}

}  // namespace tolvar
