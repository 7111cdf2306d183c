/*
 * Text rules for layout lines with no file handling of their own, plus a line reader built on
 * POSIX getline. LineReader owns the buffer that getline allocates and grows, and frees it on
 * destruction. The view that Next returns points into that reused buffer, so it stays valid only
 * until the next call. ParseEntryLine expects a line whose end has already been stripped.
 * NumberField reads one comma-separated field of such a line.
 */
#include "builder/LayoutLines.h"

#include <algorithm>
#include <cstdlib>

namespace ironloom {

std::string_view StripLineEnd(std::string_view line) {
  // Loops rather than trimming once, so a "\r\n" ending and any run of stray CRs or LFs all go.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
    line.remove_suffix(1);
  return line;
}

bool IsSkippedLine(std::string_view line) {
  // An empty line is not skipped; only its first character decides.
  return !line.empty() && (line[0] == '#' || line[0] == ' ' || line[0] == '\r' || line[0] == '\n');
}

std::string_view PathField(std::string_view line) {
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos)
    return {};
  std::string_view rest = line.substr(comma + 1);
  // For "F,\a\b.xbe,100,5" the rest after the first comma is "\a\b.xbe,100,5", and the path is cut
  // at the next comma to "\a\b.xbe".
  const size_t end = rest.find_first_of(",\r\n");
  return end == std::string_view::npos ? rest : rest.substr(0, end);
}

int32_t NumberField(std::string_view line, int index) {
  size_t start = 0;
  // Skips `index` commas; a line with fewer commas than that reads as 0.
  for (int i = 0; i < index; ++i) {
    const size_t comma = line.find(',', start);
    if (comma == std::string_view::npos)
      return 0;
    start = comma + 1;
  }
  size_t p = start;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
    ++p;
  bool negative = false;
  if (p < line.size() && (line[p] == '-' || line[p] == '+'))
    negative = line[p++] == '-';
  // For "-5" the value is 5, and 0u - 5 cast back to int32_t gives -5. Digits beyond 32 bits wrap
  // modulo 2^32 instead of failing.
  uint32_t value = 0;  // wraps like a 32-bit register on overflow
  while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
    value = value * 10u + static_cast<uint32_t>(line[p++] - '0');
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

LayoutLine ParseEntryLine(std::string_view line, bool newFormat) {
  using xdvdfs::EntryKind;
  if (newFormat) {
    return {line.empty() || line[0] != 'D' ? EntryKind::kFile : EntryKind::kDirectory,
            std::string(PathField(line))};
  }
  if (!line.empty() && line[0] == '<') {
    // The first and last characters are dropped whatever the last one is, so "<\dir>" gives "\dir"
    // and a lone "<" gives an empty path.
    const std::string_view inner =
        line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string_view{};
    return {EntryKind::kDirectory, std::string(inner)};
  }
  return {EntryKind::kFile, std::string(line)};
}

LineReader::~LineReader() {
  std::free(buffer_);
}

bool LineReader::Next(std::string_view& line) {
  // getline may reallocate buffer_ and updates capacity_. Its count includes a trailing LF when
  // one was read, and it is negative at end of file or on error; the line number advances only on
  // success.
  const ssize_t n = ::getline(&buffer_, &capacity_, file_);
  if (n < 0)
    return false;
  ++lineNumber_;
  line = std::string_view(buffer_, static_cast<size_t>(n));
  return true;
}

}  // namespace ironloom
