// SPDX-License-Identifier: MIT
#include "gui/remote/FolderInfo.h"

#include "gui/remote/ConsoleLogin.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpPaths.h"

namespace tolvar::remote {
namespace {

// The timeout for each ordinary step, set back after MAKE_FILE_TREE has been answered.
constexpr int kStepTimeout = 5000;
// The console walks the whole tree before it answers.
constexpr int kTreeTimeout = 30000;

}  // namespace

FolderInfoFailure FetchContentFile(FtpClient& ftp, const FtpSession& session, const QString& folder,
                                   const QString& contentFile) {
  QString base = folder.trimmed();
  if (base.endsWith(QLatin1Char('\\')))
    base.chop(1);
  const QString bar = QStringLiteral("||");
  if (!ftp.SetCurrentFolder(ToFtpPath(base, session.pathFormat)))
    return {FtpFailure::kDirectoryNotFound, bar + base};
  // The long timeout covers only the tree command, since the reply comes after the whole walk.
  ftp.SetTimeout(kTreeTimeout);
  if (!ftp.Command(QStringLiteral("MAKE_FILE_TREE ") + base))
    return {FtpFailure::kDirectoryTreeError, bar + ftp.LastErrorText()};
  ftp.SetTimeout(kStepTimeout);
  // Mode 1 makes StartFetch use TYPE I, so the file's bytes arrive unchanged and SIZE is asked
  // first.
  ftp.SetTransferMode(1);
  if (!ftp.Fetch(ToFtpPath(QStringLiteral("Z:\\content.txt"), session.pathFormat), contentFile))
    return {FtpFailure::kRetrieveError, bar + ftp.LastErrorText()};
  // A default FolderInfoFailure has number 0, meaning the content file arrived.
  return {};
}

}  // namespace tolvar::remote
