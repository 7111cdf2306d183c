// SPDX-License-Identifier: MIT
#pragma once
// The FTP message catalogue: texts whose lines are joined by "|", the first
// line being the title, and how the progress windows split them.
#include <QString>

namespace tolvar::remote {

// Numbers of the system's own FTP failures (socket failures keep theirs).
namespace FtpFailure {
constexpr int kUnknownDashboard = -2147220504;
constexpr int kUnsupportedDashboard = -2147220503;
constexpr int kDirectoryNotFound = -2147220502;
constexpr int kListingFailed = -2147220501;
constexpr int kFileNotFound = -2147220500;
constexpr int kListingFormatUnknown = -2147220499;
constexpr int kDirectoryTreeError = -2147220498;
constexpr int kRetrieveError = -2147220497;
constexpr int kParsingError = -2147220496;
constexpr int kBoostError = -2147220495;
}  // namespace FtpFailure

// The catalogued text of `number`. `description` (its CR LF pairs shown as
// line breaks) is appended where the text takes one; callers pass the FTP
// object's description or a detail of their own starting with "||".
QString FtpErrorText(int number, const QString& description);

// FtpErrorText with, beneath it, the cause actually seen, for the socket
// failures whose text names only their usual cause (a refused log-in, no
// server, a wrong port): after a log-in those causes mislead.
QString FtpErrorTextWithCause(int number, const QString& cause);

struct FtpMessageParts {
  QString task;    // the bold first line
  QString detail;  // the remaining lines, separated by "\n"
};

// How the progress-style windows show a message: the part before the first
// "|" as the task line and the rest below; a text without "|" shows "Error"
// above the text itself.
FtpMessageParts SplitFtpMessage(const QString& text);

}  // namespace tolvar::remote
