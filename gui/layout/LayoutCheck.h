// SPDX-License-Identifier: MIT
#pragma once
// The log of a layout's line problems (layoutfile::DesktopRules finds them).
#include <string_view>

#include "layoutfile/LayoutReader.h"

namespace tolvar {

class LogModel;

// Logs each problem as its catalogue text and the line ("LINE:" number "> "
// text), then "Too many errors found, returning first 25." when reading
// stopped early. `text` is what was read. Returns the number of problems.
int LogLayoutProblems(const layoutfile::Layout& layout, std::string_view text, LogModel& log);

}  // namespace tolvar
