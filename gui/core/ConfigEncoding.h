// SPDX-License-Identifier: MIT
#pragma once
// Bytes of the configuration file <-> the UTF-8 text the XML engine works on.
// The file is Windows-1252; one saved by hand as UTF-8 (byte order mark or
// declared encoding) or UTF-16 (byte order mark) is still read correctly.
#include <string>
#include <string_view>

namespace tolvar {

// UTF-8 text of the file's bytes, without a byte order mark.
std::string DecodeConfigBytes(std::string_view bytes);

// Windows-1252 bytes of serialised XML: characters the code page lacks
// become numeric character references, and every line ends in CR LF.
// Only valid where such a reference is: text, attribute values, comments.
std::string EncodeConfigText(std::string_view utf8);

}  // namespace tolvar
