// SPDX-License-Identifier: MIT
#pragma once
// Fields of an entry line ("kind,path,bytes,sector") and paths inside a
// layout (from the root, backslash separated, Windows-1252).
#include <string>
#include <string_view>
#include <vector>

namespace layoutfile {

// The line split at every comma.
std::vector<std::string_view> SplitFields(std::string_view line);

// Field `index` (0-based) of the line, empty when the line has fewer.
std::string_view FieldAt(std::string_view line, size_t index);

// The path without its last component; "\" for a top-level entry, for the
// root itself and for a path without a backslash.
std::string_view ParentPath(std::string_view path);

// True when `path` lies directly or at any depth below `folder` (the root
// "\" holds every other path). Bytes compare exactly; fold both first
// (tolvar::Cp1252Folded) to ignore letter case.
bool IsBelow(std::string_view path, std::string_view folder);

// "/" is read as "\" in every layout path.
void UseBackslashes(std::string& path);

// How a line is shown in a message: "<BLANK LINE>" for an empty line,
// "<WHITE SPACE>" for a line of blanks and tabs, else the line.
std::string_view ShownLine(std::string_view line);

// A file is taken for a layout when its first byte is "F", "D" or "#".
bool LooksLikeLayout(std::string_view firstBytes);

}  // namespace layoutfile
