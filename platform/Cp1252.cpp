// SPDX-License-Identifier: MIT
#include "Cp1252.h"

#include <array>

namespace tolvar {
namespace {

// Code points of 0x80..0x9F; the undefined bytes keep their own value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePointOf(unsigned char b) {
  // Only 0x80..0x9F go through the table; every other byte is its own code point, as in Latin-1.
  if (b >= 0x80 && b < 0xA0)
    return kHighControls[b - 0x80];
  return b;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Code points below 0x80 take one byte, those below 0x800 two, and the rest three; e.g. 0xE9
  // becomes 0xC3 0xA9.
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::optional<unsigned char> ByteOf(char32_t cp) {
  // Bytes 0x80..0x9F are never taken from a code point's own value; only a table entry maps back
  // to them, which keeps ByteOf the inverse of CodePointOf.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    return static_cast<unsigned char>(cp);
  for (unsigned i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp)
      return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace

std::string Utf8FromCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes)
    AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> Cp1252FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    size_t len;
    // The lead byte gives the sequence length and its payload bits; a stray continuation byte
    // (10xxxxxx) or a lead of 0xF8 or above ends the conversion.
    if (lead < 0x80) {
      cp = lead;
      len = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      len = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      len = 3;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07;
      len = 4;
    } else {
      return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused rather than read past the end.
    if (i + len > utf8.size())
      return std::nullopt;
    for (size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<unsigned char>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80)
        return std::nullopt;
      cp = (cp << 6) | (cont & 0x3F);
    }
    // Overlong forms would let two spellings name one file.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) {
      // E.g. C0 AF decodes to 0x2F in two bytes and is refused, while the one-byte 0x2F is
      // accepted.
      return std::nullopt;
    }
    // A character the page cannot hold has no byte, and the whole string fails.
    const auto byte = ByteOf(cp);
    if (!byte)
      return std::nullopt;
    out.push_back(static_cast<char>(*byte));
    i += len;
  }
  return out;
}

unsigned char Cp1252FoldCase(unsigned char b) {
  // Lower case folds to upper: 'a'..'z' move down by 0x20, and so do 0xE0..0xFE apart from 0xF7,
  // landing on 0xC0..0xDE; e.g. 0x61 becomes 0x41.
  if (b >= 'a' && b <= 'z')
    return static_cast<unsigned char>(b - 0x20);
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
    return static_cast<unsigned char>(b - 0x20);
  // The remaining lower-case letters lie apart from their capitals, so each one is mapped by hand.
  switch (b) {
    case 0x9A:
      return 0x8A;  // s caron
    case 0x9C:
      return 0x8C;  // oe
    case 0x9E:
      return 0x8E;  // z caron
    case 0xFF:
      return 0x9F;  // y diaeresis
    default:
      return b;
  }
}

std::string Cp1252Folded(std::string_view bytes) {
  std::string folded(bytes);
  for (char& c : folded)
    c = static_cast<char>(Cp1252FoldCase(static_cast<unsigned char>(c)));
  return folded;
}

bool Cp1252EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Folding maps each byte to exactly one byte, so strings of different lengths never match.
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Cp1252FoldCase(static_cast<unsigned char>(a[i])) !=
        Cp1252FoldCase(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace tolvar
