// SPDX-License-Identifier: MIT
#pragma once
// Fixed texts the log shows before some windows open.

namespace tolvar {

class LogModel;

// The layout-format summary as one bold information entry.
void LogLayoutFormatHelp(LogModel& log);
// The heading and instructions written before the layout download window
// opens.
void LogDownloadLayoutsIntro(LogModel& log);

}  // namespace tolvar
