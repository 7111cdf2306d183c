// SPDX-License-Identifier: MIT
#include "gui/core/LogTexts.h"

#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"

namespace tolvar {

// Writes the layout-file syntax as one log entry: the lines are joined so the whole summary shows
// as a single bold, separated information comment.
void LogLayoutFormatHelp(LogModel& log) {
  const QStringList lines = {
      QStringLiteral("LYT File Format:"),
      QStringLiteral("[#[...]]                         <- COMMENT"),
      QStringLiteral("[F,\\FileName...,Bytes,Sector]    <- FILE"),
      QStringLiteral("[D,\\[DirectoryName...],0,Sector] <- DIRECTORY"),
      QStringLiteral("White spaces are not allowed, they are considered"),
      QStringLiteral("END_OF_FILE, Ironloom will stop processing files"),
      QStringLiteral("at this line."),
  };
  // Joined with CR LF, the same line break the catalogue texts are handed out with.
  log.Comment(lines.join(QStringLiteral("\r\n")), kIconInformation,
              CommentStyle().Bold().Separator());
}

// Writes three log entries in order: a bold, separated heading built from kAppTitle, the numbered
// steps in the default style, and a bold information note.
void LogDownloadLayoutsIntro(LogModel& log) {
  log.Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" Download Layouts"), kIconJob,
              CommentStyle().Bold().Separator());
  log.Comment(
      QStringLiteral("1. Select a layout folder to download from.\r\n"
                     "2. Select a folder to download to.\r\n"
                     "3. Click 'Download' to download the layouts."));
  log.Comment(QStringLiteral("Notes:\r\n"
                             "\u2022 Checking 'Download new layouts only' will download\r\n"
                             "  only layouts that do not exist in the 'Download To'\r\n"
                             "  folder."),
              kIconInformation, CommentStyle().Bold());
}

}  // namespace tolvar
