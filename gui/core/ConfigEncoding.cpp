// SPDX-License-Identifier: MIT
#include "gui/core/ConfigEncoding.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

#include "platform/Cp1252.h"

namespace tolvar {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The encoding named by a leading <?xml ... encoding="..."?>, lower case.
std::string DeclaredEncoding(std::string_view bytes) {
  if (!StartsWith(bytes, "<?xml"))
    return {};
  // The search is limited to the declaration; without a "?>" the whole text is searched.
  const std::string_view decl = bytes.substr(0, bytes.find("?>"));
  const size_t key = decl.find("encoding");
  if (key == std::string_view::npos)
    return {};
  // The value may be quoted either way. version="1.0" comes before the key, so its quotes are
  // skipped: for encoding='UTF-8' the result is "utf-8".
  const size_t open = decl.find_first_of("\"'", key);
  if (open == std::string_view::npos)
    return {};
  // The closing quote must be the same character as the opening one.
  const size_t close = decl.find(decl[open], open + 1);
  if (close == std::string_view::npos)
    return {};
  std::string name(decl.substr(open + 1, close - open - 1));
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::string FromUtf16(std::string_view bytes, QStringConverter::Encoding encoding) {
  QStringDecoder decoder(encoding);
  const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  return text.toStdString();
}

void AppendCharacterReference(std::string& out, char32_t cp) {
  out += "&#";
  out += std::to_string(static_cast<unsigned long>(cp));
  out += ';';
}

}  // namespace

std::string DecodeConfigBytes(std::string_view bytes) {
  // A byte order mark decides first and is dropped. Only without one does the XML declaration
  // count, and any declared name other than utf-8 (or none at all) is read as Windows-1252.
  if (StartsWith(bytes, "\xEF\xBB\xBF"))
    return std::string(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE"))
    return FromUtf16(bytes.substr(2), QStringConverter::Utf16LE);
  if (StartsWith(bytes, "\xFE\xFF"))
    return FromUtf16(bytes.substr(2), QStringConverter::Utf16BE);
  // The comparison is on the lower-cased name, so encoding="UTF-8" also keeps the bytes as they
  // are.
  if (DeclaredEncoding(bytes) == "utf-8")
    return std::string(bytes);
  return Utf8FromCp1252(bytes);
}

std::string EncodeConfigText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 16);
  char previous = '\0';
  size_t i = 0;
  while (i < utf8.size()) {
    const char c = utf8[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      // previous lets an existing CR LF pass unchanged while a bare LF gains its CR: "a\nb"
      // becomes "a\r\nb".
      if (c == '\n' && previous != '\r')
        out.push_back('\r');
      out.push_back(c);
      previous = c;
      ++i;
      continue;
    }
    // One non-ASCII character: its UTF-8 sequence runs to the next lead byte.
    size_t end = i + 1;
    // Continuation bytes have the form 10xxxxxx, so the scan stops at the next ASCII or lead byte.
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
      ++end;
    const std::string_view sequence = utf8.substr(i, end - i);
    if (auto byte = Cp1252FromUtf8(sequence)) {
      out += *byte;
    } else {
      // Each code point of a character with no single-byte form becomes a decimal reference, such
      // as U+4E2D becoming "&#20013;".
      const QString character = QString::fromUtf8(sequence.data(), qsizetype(sequence.size()));
      for (char32_t cp : character.toUcs4())
        AppendCharacterReference(out, cp);
    }
    // A non-ASCII character is never a CR, so a LF straight after it still gets one.
    previous = '\0';
    i = end;
  }
  return out;
}

}  // namespace tolvar
