// SPDX-License-Identifier: MIT
#include "layoutfile/Lines.h"

namespace layoutfile {

// Empty or fully read text yields no line; e.g. "a\r\n\nb" gives "a", "" and "b", with the CR LF
// pair counting as one line end and the lone LF as another.
bool LineCursor::Next(std::string_view& line) {
  if (at_ >= text_.size())
    return false;
  const size_t end = text_.find_first_of("\r\n", at_);
  if (end == std::string_view::npos) {
    line = text_.substr(at_);
    at_ = text_.size();
  } else {
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    // Only an LF right after the CR is taken with it, so "\n\r" ends two lines.
    if (text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n')
      ++at_;
  }
  ++lineNumber_;
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  LineCursor cursor(text);
  std::string_view line;
  while (cursor.Next(line))
    lines.push_back(line);
  return lines;
}

void AppendLine(std::string& text, std::string_view line) {
  text += line;
  text += kLineEnd;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  // The text is sized first so that it is allocated once.
  size_t total = 0;
  for (const std::string& line : lines)
    total += line.size() + kLineEnd.size();
  std::string text;
  text.reserve(total);
  for (const std::string& line : lines)
    AppendLine(text, line);
  return text;
}

}  // namespace layoutfile
