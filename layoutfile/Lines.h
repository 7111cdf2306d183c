// SPDX-License-Identifier: MIT
#pragma once
// Lines of a layout file's text (Windows-1252 bytes). CR LF, LF and a CR
// alone each end a line; the last line needs no line end, and a line end at
// the very end of the text does not start another line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace layoutfile {

inline constexpr std::string_view kLineEnd = "\r\n";

// Walks the lines of `text` without copying; `text` must outlive it.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}

  // False when every line was handed out. Line numbers count from 1.
  bool Next(std::string_view& line);
  uint32_t lineNumber() const { return lineNumber_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  uint32_t lineNumber_ = 0;
};

std::vector<std::string_view> SplitLines(std::string_view text);

// Every line followed by CR LF, as layout files are written.
std::string JoinCrLf(const std::vector<std::string>& lines);
void AppendLine(std::string& text, std::string_view line);

}  // namespace layoutfile
