// SPDX-License-Identifier: MIT
#pragma once
// The console describes a folder tree itself (MAKE_FILE_TREE), because
// listing a deep tree folder by folder over FTP is slow; the description,
// the content file, is then fetched to this computer.
#include <QString>

namespace tolvar::remote {

class FtpClient;
struct FtpSession;

struct FolderInfoFailure {
  int number = 0;  // an FtpFailure number; 0 when the content file arrived
  QString detail;  // for FtpErrorText: "||" and the folder or the FTP error
};

// On a logged-in session: changes to `folder` (drive-letter form), asks for
// its tree and fetches "Z:\content.txt" to `contentFile`. Leaves the
// session logged in.
FolderInfoFailure FetchContentFile(FtpClient& ftp, const FtpSession& session, const QString& folder,
                                   const QString& contentFile);

}  // namespace tolvar::remote
