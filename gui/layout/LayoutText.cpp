// SPDX-License-Identifier: MIT
#include "gui/layout/LayoutText.h"

#include <QByteArray>

#include "layoutfile/EntryLine.h"
#include "layoutfile/Fields.h"
#include "layoutfile/Header.h"
#include "platform/Cp1252.h"

namespace tolvar {
namespace {

// UTF-8 carries Qt text through the library's byte-level writers: they only
// look for ASCII separators, which UTF-8 never uses inside a character.
std::string Utf8(QStringView text) {
  return text.toUtf8().toStdString();
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString LayoutKey(QStringView path) {
  // Simple case folding: one character for one, so the classes match the
  // Windows-1252 letter pairs the file system treats as equal.
  return path.toString().toCaseFolded();
}

QString LastComponent(QString path) {
  while (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
    path.chop(1);
  const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  return path.mid(cut + 1);
}

QString FromLayoutBytes(std::string_view bytes) {
  return QString::fromStdString(Utf8FromCp1252(bytes));
}

std::optional<std::string> ToLayoutBytes(QStringView text) {
  return Cp1252FromUtf8(Utf8(text));
}

QString ParentPath(const QString& path) {
  return FromUtf8(layoutfile::ParentPath(Utf8(path)));
}

QString KeyLine(const QString& key, const QString& value) {
  const auto keyBytes = ToLayoutBytes(key);
  const auto valueBytes = ToLayoutBytes(value);
  if (keyBytes && valueBytes)
    return FromLayoutBytes(layoutfile::KeyLine(*keyBytes, *valueBytes));
  return FromUtf8(layoutfile::KeyLine(Utf8(key), Utf8(value)));
}

QString EntryLine(QChar kind, const QString& path, qint64 size) {
  return FromUtf8(layoutfile::EntryLine(kind.toLatin1(), Utf8(path), size, 0));
}

}  // namespace tolvar
