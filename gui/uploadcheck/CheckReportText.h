// SPDX-License-Identifier: MIT
#pragma once
// The lines the checks window shows for a report.
#include <QString>

#include "gui/uploadcheck/UploadCheck.h"

namespace tolvar::uploadcheck {

// "3 files, 1 folder: 8.98 KB".
QString TotalsText(const UploadCheckReport& report);
// What the drive has against what is sent, or that it is not known.
QString FreeSpaceText(const UploadCheckReport& report);
// The one-line verdict at the top of the window.
QString VerdictText(const UploadCheckReport& report);

}  // namespace tolvar::uploadcheck
