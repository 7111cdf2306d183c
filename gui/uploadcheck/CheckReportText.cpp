// SPDX-License-Identifier: MIT
#include "gui/uploadcheck/CheckReportText.h"

#include <QCoreApplication>

#include "gui/remote/FtpFormat.h"

namespace tolvar::uploadcheck {

namespace {

// Uses the same "UploadCheck" translation context as the texts of the FATX rules.
QString Tr(const char* text) {
  return QCoreApplication::translate("UploadCheck", text);
}

// "1 file", "3 files".
QString Count(qsizetype n, const char* one, const char* many) {
  // Only exactly 1 takes the singular text; 0 takes the plural: "0 files".
  return (n == 1 ? Tr(one) : Tr(many)).arg(n);
}

}  // namespace

QString TotalsText(const UploadCheckReport& report) {
  return Count(report.files, "%1 file", "%1 files") + QStringLiteral(", ") +
         Count(report.folders, "%1 folder", "%1 folders") + QStringLiteral(": ") +
         remote::FormatSize(report.totalBytes);
}

QString FreeSpaceText(const UploadCheckReport& report) {
  // kShort leaves the switch and falls through to the shortage line below.
  switch (report.freeSpace) {
    case FreeSpace::kUnknown:
      return Tr("Unknown: the dashboard does not report it");
    case FreeSpace::kEnough:
      return Tr("%1 free, enough").arg(remote::FormatSize(report.freeBytes));
    case FreeSpace::kShort:
      break;
  }
  // The shortage is what is sent minus what is free: totalBytes 10000000 and freeBytes 4000000
  // show 6000000 bytes as short.
  return Tr("%1 free, %2 short")
      .arg(remote::FormatSize(report.freeBytes),
           remote::FormatSize(report.totalBytes - report.freeBytes));
}

// The first case that applies wins: unholdable paths, then space, then an existing target. Only
// the last case still leaves a choice to send.
QString VerdictText(const UploadCheckReport& report) {
  if (!report.problems.isEmpty())
    return Count(report.problems.size(), "%1 path the console cannot hold: nothing will be sent.",
                 "%1 paths the console cannot hold: nothing will be sent.");
  if (report.freeSpace == FreeSpace::kShort)
    return Tr("Not enough free space on the console: nothing will be sent.");
  if (report.targetExists)
    return Tr(
        "The folder already exists on the console: replace its content, merge into it, "
        "or cancel.");
  return Tr("Every path fits the console.");
}

}  // namespace tolvar::uploadcheck
