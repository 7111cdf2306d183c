// SPDX-License-Identifier: MIT
#pragma once
// The console's description of one folder tree ("MAKE_FILE_TREE"), fetched
// into a content file on this computer, as a console game folder is loaded
// from it.
#include <QString>

namespace tolvar {
class ConnectionProfile;
}

namespace tolvar::remote {
class FtpClient;
struct FtpSession;
}  // namespace tolvar::remote

namespace tolvar::gamelist {

inline constexpr char kGameFolderInfoName[] = "gamefolderinfo.bin";

// Logs in (Avalaunch or UnleashX, no connection update), asks the console to
// describe `folder` (drive-letter form) and fetches the description to
// `contentFile`; logs out afterwards. False with the catalogued text in
// `message` (empty when the session was cancelled); an earlier content
// file is replaced only by a complete one.
bool FetchFolderInfo(remote::FtpClient& ftp, ConnectionProfile& profile,
                     remote::FtpSession& session, const QString& folder, const QString& contentFile,
                     QString* message);

}  // namespace tolvar::gamelist
