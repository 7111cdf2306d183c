#pragma once
// The text rules of layout files, free of I/O: which lines are skipped,
// how an entry line splits into kind and path, and a whole-line reader.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "xdvdfs/SourceEntry.h"

namespace ironloom {

// Removes every trailing CR and LF.
std::string_view StripLineEnd(std::string_view line);

// Comment and indented lines: first character "#", blank, CR or LF.
bool IsSkippedLine(std::string_view line);

// The text after the first comma up to the next comma, CR, LF or the end;
// empty when the line holds no comma.
std::string_view PathField(std::string_view line);

// The decimal value of field `index` (0-based, comma separated) as C's atoi
// reads it: leading blanks, a sign, digits; anything else reads as 0.
int32_t NumberField(std::string_view line, int index);

struct LayoutLine {
  xdvdfs::EntryKind kind;
  std::string path;
};

// An entry line, already stripped, with "/" turned into "\".
// New format: "D" or anything else (a file), then the path field.
// Old format: "<path>" is a directory, any other line a file path.
LayoutLine ParseEntryLine(std::string_view line, bool newFormat);

// Reads lines of any length, without their line end.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // False at the end of the file.
  bool Next(std::string_view& line);
  uint32_t lineNumber() const { return lineNumber_; }

 private:
  std::FILE* file_;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
  uint32_t lineNumber_ = 0;
};

}  // namespace ironloom
