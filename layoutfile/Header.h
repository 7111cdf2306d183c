// SPDX-License-Identifier: MIT
#pragma once
// The comment lines of a layout: the header block of key lines, and the
// marker lines around the groups of entries.
#include <string>
#include <string_view>
#include <vector>

namespace layoutfile {

// Marker lines, each written between two lines "#".
inline constexpr std::string_view kLayoutBegins = "# <<<<< LAYOUT BEGINS HERE >>>>>";
inline constexpr std::string_view kLayer1Begins = "# <<<<< LAYER 1 BEGINS HERE >>>>>";
inline constexpr std::string_view kLayer0Begins = "# <<<<< LAYER 0 BEGINS HERE >>>>>";
// The console builder's own markers.
inline constexpr std::string_view kLayer1FilesStart = "# <<<<< LAYER 1 FILES START HERE >>>>>";
inline constexpr std::string_view kLayer0FilesStart = "# <<<<< LAYER 0 FILES START HERE >>>>>";

// Appends "#", the marker, "#" as lines.
void AppendMarkerBlock(std::vector<std::string>& lines, std::string_view marker);

struct HeaderFact {
  std::string key;  // empty for a comment line without a colon
  std::string value;
};

// A header comment line ("#..."): with a ":" from the second character on,
// the trimmed key before it and the trimmed value after it; otherwise no key
// and the text after "#" without trailing blanks.
HeaderFact ParseHeaderFact(std::string_view line);

struct Header {
  std::vector<std::string> lines;  // the comment lines as read
  std::vector<HeaderFact> facts;   // one per line, in file order
};

// The header block: from the first line up to a line that is "#" once
// trimmed or that starts with "F" or "D"; lines not starting with "#" are
// passed over.
Header ReadHeader(const std::vector<std::string_view>& lines);

// "# " + key filled with blanks to 11 characters + " : " + value.
std::string KeyLine(std::string_view key, std::string_view value);

// The facts a derived layout carries over from its source: every fact but
// the six key lines the writer puts first (OPTIMIZER, OPT-TYPE, OPT-TYPE-EX,
// CREATED BY, DISC TITLE, TITLE ID), as key lines or "#" + value; lines
// that would be "#" alone are dropped.
std::vector<std::string> CarriedHeaderLines(const std::vector<HeaderFact>& facts);

// Blanks, tabs and line-end characters removed from both ends.
std::string_view Trimmed(std::string_view text);

}  // namespace layoutfile
