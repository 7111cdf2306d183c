// SPDX-License-Identifier: MIT
#pragma once
// Names inside images, layouts, digest records and console paths are
// Windows-1252 bytes; host file names are UTF-8. These two routines are the
// only place the two meet.
#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

// Every byte has a form: the five bytes Windows-1252 leaves undefined map to
// the C1 code points of the same value, so the round trip is lossless.
std::string Utf8FromCp1252(std::string_view bytes);

// Empty optional when the text is not valid UTF-8 or holds a character that
// Windows-1252 cannot represent.
std::optional<std::string> Cp1252FromUtf8(std::string_view utf8);

// The byte a Windows-1252 byte is taken as when letter case is ignored
// (the Windows file system's view: ASCII and the Latin letters of the page).
unsigned char Cp1252FoldCase(unsigned char byte);

// Every byte through Cp1252FoldCase: a key under which names that differ
// only in letter case meet.
std::string Cp1252Folded(std::string_view bytes);

// Whole-string comparison ignoring letter case, Windows-1252 bytes.
bool Cp1252EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace tolvar
