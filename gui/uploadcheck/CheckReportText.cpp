// SPDX-License-Identifier: MIT
#include "gui/uploadcheck/CheckReportText.h"

#include <QCoreApplication>

#include "gui/remote/FtpFormat.h"

namespace tolvar::uploadcheck {

namespace {

QString Tr(const char* text, int n = -1) {
  return QCoreApplication::translate("UploadCheck", text, nullptr, n);
}

}  // namespace

QString TotalsText(const UploadCheckReport& report) {
  return Tr("%n file(s)", report.files) + QStringLiteral(", ") +
         Tr("%n folder(s)", report.folders) + QStringLiteral(": ") +
         remote::FormatSize(report.totalBytes);
}

QString FreeSpaceText(const UploadCheckReport& report) {
  switch (report.freeSpace) {
    case FreeSpace::kUnknown:
      return Tr("Unknown: the dashboard does not report it");
    case FreeSpace::kEnough:
      return Tr("%1 free, enough").arg(remote::FormatSize(report.freeBytes));
    case FreeSpace::kShort:
      break;
  }
  return Tr("%1 free, %2 short")
      .arg(remote::FormatSize(report.freeBytes),
           remote::FormatSize(report.totalBytes - report.freeBytes));
}

QString VerdictText(const UploadCheckReport& report) {
  if (!report.problems.isEmpty())
    return Tr("%n path(s) the console cannot hold: nothing will be sent.",
              int(report.problems.size()));
  if (report.freeSpace == FreeSpace::kShort)
    return Tr("Not enough free space on the console: nothing will be sent.");
  if (report.targetExists)
    return Tr("The folder already exists on the console: replace its content, merge into it, "
              "or cancel.");
  return Tr("Every path fits the console.");
}

}  // namespace tolvar::uploadcheck
