// SPDX-License-Identifier: MIT
#pragma once
// The one reader of layout files. Two rule sets share it, chosen by
// ReadOptions:
//
// Builder rules (BuilderRules, OptimiserRules): a line starting with "#" or
//   a blank is a comment; empty lines are passed over and reading goes on.
//   New syntax: kind "D" is a directory, any other first character a file;
//   the path is the text after the first comma up to the next. Old syntax:
//   "<path>" is a directory, any other line a file path. When building, the
//   whole layout must describe a tree the image can hold: no "." or ".."
//   component, no NUL byte, no path listed twice (letter case ignored), and
//   every listed path has a "D" line for its parent folder; a trailing "\"
//   on a folder line is dropped. Numbers are read only by the optimiser.
//
// Desktop rules (DesktopRules): only "#" lines are comments. Every other
//   line must be "D" or "F" with exactly four fields, a path from "\", and
//   both numbers present; an empty line, a line of blanks or anything else is
//   refused, each with its catalogue number (14, 18-22), and a layout
//   without a directory line gets 33. After 25 problems reading stops. A
//   line longer than kMaxEntryLineBytes, comments included, is refused
//   before anything else is read from it.
//
// Both: lines end at CR LF, LF or CR alone; "/" in a path reads as "\";
// numbers follow ParseNumber, and one too large for 64 bits is refused.
// Text is Windows-1252 bytes; nothing here touches files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace layoutfile {

enum class Syntax { kNew, kOld };

// The longest path a host can open (PATH_MAX, 4096 bytes with its NUL; a
// Windows-1252 byte is at least one byte there too), so no longer entry
// path can name a file.
inline constexpr size_t kMaxEntryPathBytes = 4096;
// The longest line a real entry can be: kind, comma, path, comma, and two
// numbers of at most 20 characters each (a sign and 19 digits, or 20
// digits) with the comma between them.
inline constexpr size_t kMaxEntryLineBytes = 1 + 1 + kMaxEntryPathBytes + 1 + 20 + 1 + 20;
// How much of a refused long line a problem keeps to show.
inline constexpr size_t kLongLineShownBytes = 100;

struct ReadOptions {
  Syntax syntax = Syntax::kNew;
  // A line starting with a blank is a comment (builder) or refused.
  bool blankStartsComment = true;
  // Empty lines are passed over (builder) or refused.
  bool skipEmptyLines = true;
  // The desktop's line checks: four fields, kind, path, numbers present.
  bool strictFields = false;
  // The builder's checks of the whole tree (see above).
  bool checkTree = false;
  // Read the bytes and sector fields.
  bool readNumbers = false;
  // Reading stops once this many problems were found; 0 for no limit.
  size_t maxProblems = 0;
  // Longer lines are refused (kLineTooLong); 0 for no limit.
  size_t maxLineBytes = 0;
};

ReadOptions BuilderRules(Syntax syntax);  // building an image (-order)
ReadOptions OptimiserRules();             // the builder's -opt1 / -opt2
ReadOptions DesktopRules();

struct Entry {
  char kind = 'F';   // the line's first character in the new syntax
  std::string path;  // from the root, backslashes
  int64_t bytes = 0;
  int64_t sector = 0;
  uint32_t line = 0;  // 1-based line number

  bool IsDirectory() const { return kind == 'D'; }
};

// The desktop's catalogue numbers where it has one.
enum class Problem : int {
  kBadFileName = 14,          // path does not start with "\"
  kNoFileSize = 18,           // empty bytes field
  kNoSector = 19,             // empty sector field
  kUnrecognizedLine = 20,     // not "#", "D" or "F" (empty and blank lines too)
  kUnrecognizedCommand = 21,  // kind other than "D" or "F"
  kBadArguments = 22,         // not exactly four fields
  kNoFolders = 33,            // no directory line at all (line 0)
  kNumberTooLarge = 100,      // a number beyond 64 bits
  kLeavesRoot,                // a ".." component
  kDotName,                   // a "." component
  kNulByte,                   // the path holds a NUL byte
  kDuplicate,                 // same path as `otherLine`, letter case ignored
  kMissingParent,             // no "D" line for the parent folder
  kLineTooLong,               // over maxLineBytes; text is its first kLongLineShownBytes
};

struct LineProblem {
  Problem problem;
  uint32_t line = 0;
  // The line as read for the desktop's line checks; the entry's path for
  // the others.
  std::string text;
  uint32_t otherLine = 0;  // kDuplicate: the earlier line
};

struct Layout {
  std::vector<Entry> entries;  // file order; lines with a problem left out
  std::vector<LineProblem> problems;
  bool tooManyProblems = false;  // reading stopped at maxProblems
};

Layout ReadLayout(std::string_view text, const ReadOptions& options);

}  // namespace layoutfile
