// SPDX-License-Identifier: MIT
#include "gui/uploadcheck/FatxRules.h"

#include <QCoreApplication>

#include "platform/Cp1252.h"

namespace tolvar::uploadcheck {

namespace {

// Byte values below 32, and 127, are control characters; the list holds the printable bytes the
// console refuses.
bool IllegalByte(unsigned char byte) {
  static constexpr char kIllegal[] = "\"*+,/:;<=>?\\|";
  if (byte < 32 || byte == 127)
    return true;
  for (const char* c = kIllegal; *c; ++c)
    if (byte == static_cast<unsigned char>(*c))
      return true;
  return false;
}

QString Tr(const char* text) {
  return QCoreApplication::translate("UploadCheck", text);
}

}  // namespace

std::optional<QByteArray> ConsoleBytes(const QString& text) {
  // Passes through UTF-8 because Cp1252FromUtf8 takes UTF-8; the result is empty when a character
  // has no code page byte.
  const QByteArray utf8 = text.toUtf8();
  const std::optional<std::string> bytes =
      Cp1252FromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
  if (!bytes)
    return std::nullopt;
  return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

bool HasConsoleForm(const QString& name) {
  return ConsoleBytes(name).has_value();
}

bool NameIsNotEmpty(const QString& name) {
  return !name.isEmpty();
}

bool NameIsNotRelative(const QString& name) {
  return name != QLatin1String(".") && name != QLatin1String("..");
}

bool NameFitsLength(const QString& name) {
  const std::optional<QByteArray> bytes = ConsoleBytes(name);
  // Length is counted in code page bytes, one per character: 42 characters pass and 43 fail.
  return bytes && bytes->size() <= kMaxNameBytes;
}

bool NameHasLegalCharacters(const QString& name) {
  const std::optional<QByteArray> bytes = ConsoleBytes(name);
  if (!bytes)
    return false;
  for (char byte : *bytes)
    if (IllegalByte(static_cast<unsigned char>(byte)))
      return false;
  return true;
}

bool FileSizeFits(qint64 bytes) {
  // Negative sizes fail; 4294967295 is the largest value 32 bits hold.
  return bytes >= 0 && bytes <= kMaxFileBytes;
}

bool DepthFits(int depth) {
  return depth <= kMaxDepth;
}

// The rules are checked in order, and the first one broken gives the text.
QString NameProblem(const QString& name) {
  if (!NameIsNotEmpty(name))
    return Tr("Empty name");
  if (!HasConsoleForm(name))
    return Tr("Name has characters the console cannot hold");
  if (!NameIsNotRelative(name))
    return Tr("Name refers to a folder");
  // Each character is tested on its own so the message names the first refused one; by this point
  // every character has a code page form.
  for (QChar c : name) {
    if (NameHasLegalCharacters(QString(c)))
      continue;
    if (c.unicode() < 32 || c.unicode() == 127)
      return Tr("Control character %1 in the name").arg(c.unicode());
    return Tr("The console refuses %1 in a name").arg(c);
  }
  // Length is checked last, so a name that is too long and has a refused character reports the
  // character.
  if (!NameFitsLength(name))
    return Tr("Name longer than %1 bytes").arg(kMaxNameBytes);
  return {};
}

QString CleanConsoleName(const QString& text) {
  QString kept;
  for (QChar c : text) {
    const QString one(c);
    // Each character is tested on its own, so a bad character drops only itself.
    if (HasConsoleForm(one) && NameHasLegalCharacters(one))
      kept += c;
  }
  // One byte per character in the code page.
  kept = kept.trimmed().left(kMaxNameBytes).trimmed();
  // A name of dots alone names this folder or its parent.
  if (kept.count(QLatin1Char('.')) == kept.size())
    return {};
  return kept;
}

}  // namespace tolvar::uploadcheck
