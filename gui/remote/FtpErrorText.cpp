// SPDX-License-Identifier: MIT
#include "gui/remote/FtpErrorText.h"

#include "gui/remote/FtpErrors.h"

namespace tolvar::remote {
namespace {

// Shared tail of the dashboard messages; its leading "||" leaves an empty line before the
// checklist.
const char kCheckDashboard[] = "||Check the following:|\u2022 You are using a supported dashboard";

// A title of the client's own failures, then the detail after an empty line.
QString WithDetail(const QString& title, const QString& detail) {
  // Example: title "T|x" with detail "550 No|" gives "T|x||550 No"; the "||" is added because the
  // detail does not start with a bar, and the trailing bar is chopped.
  QString text = title;
  if (!detail.isEmpty())
    text += detail.startsWith(QLatin1Char('|')) ? detail : QStringLiteral("||") + detail;
  while (text.endsWith(QLatin1Char('|')))
    text.chop(1);
  return text;
}

}  // namespace

QString FtpErrorText(int number, const QString& description) {
  QString detail = description;
  // CR LF pairs of a multi-line reply become "|" line breaks; a lone CR or LF stays as it is.
  detail.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  switch (number) {
    // The four socket failures and kCancelled ignore the description; FtpErrorTextWithCause adds
    // it back for the four socket ones.
    case FtpErrors::kConnectionReset:
      return QString::fromUtf8(
          "FTP Connection Reset|This is usually caused by an invalid|login name or password.||"
          "Check the following:|\u2022 Xbox Login is correct|\u2022 Xbox Password is correct");
    case FtpErrors::kNotConnected:
      return QString::fromUtf8(
          "FTP Not Connected|This is usually caused by not specifying|an IP address or the "
          "connection was abruptly|terminated by the FTP server.||Check the following:|"
          "\u2022 Xbox IP address is correct");
    case FtpErrors::kTimedOut:
      return QString::fromUtf8(
          "FTP Connection Timeout|This is usually caused because your Xbox|is not currently "
          "running an FTP server.||Check the following:|\u2022 Xbox is on|\u2022 Xbox IP address "
          "is correct|\u2022 Xbox FTP server is running");
    case FtpErrors::kConnectionRefused:
      return QString::fromUtf8(
          "FTP Connection Refused|This is usually caused by an invalid port||Check the following:|"
          "\u2022 Xbox IP address is correct|\u2022 Xbox Port is correct");
    case FtpErrors::kCancelled:
      return QStringLiteral(
          "FTP Cancelled|This is usually caused by cancelling|an FTP operation before it has had|a "
          "chance to complete.");
    case FtpFailure::kUnknownDashboard:
      return QString::fromUtf8(
          "Unknown Dashboard|Because of the many types of dashboards,|TolvarGUI tries to learn the "
          "path format of|the FTP server by sending 2 CWD commands,|'CWD /C:' and 'CWD /C'.|If "
          "both fail then TolvarGUI cannot continue.||Check the following:|\u2022 Dashboard "
          "returns standard format drive letters|\u2022 You have access to the C: drive of Xbox");
    case FtpFailure::kUnsupportedDashboard:
      return QString::fromUtf8(
                 "Unsupported Dashboard|TolvarGUI does not support this feature with|the dashboard "
                 "you "
                 "are currently using.|Most likely the dashboard does not support|the specific FTP "
                 "feature.") +
             QString::fromUtf8(kCheckDashboard);
    // These cases append the detail with no separator of their own, so the caller's detail is
    // expected to begin with "||"; an empty detail leaves the text as catalogued.
    case FtpFailure::kDirectoryNotFound:
      return QStringLiteral(
                 "FTP Directory Not Found|Unable to locate the current working directory.|Be "
                 "sure the path specified exists on the FTP server.") +
             detail;
    case FtpFailure::kListingFailed:
      return QStringLiteral(
                 "FTP Listing Failed|Unable to retrieve current directory listing.|Be sure the "
                 "path specified exists on the FTP server.") +
             detail;
    case FtpFailure::kFileNotFound:
      return QStringLiteral("FTP File Not Found|Unable to locate the file on the FTP server.") +
             detail;
    case FtpFailure::kListingFormatUnknown:
      return QStringLiteral(
                 "FTP Listing Format Unknown|Unable to retrieve current directory listing.|"
                 "TolvarGUI was unable to parse the FTP listing|because the format was unknown.") +
             detail + QString::fromUtf8(kCheckDashboard);
    case FtpFailure::kDirectoryTreeError:
      return QStringLiteral("FTP Directory Tree Error|Unable to create directory tree info.") +
             detail;
    case FtpFailure::kRetrieveError:
      return QStringLiteral("FTP Retrieve Error|Unable to retrieve file.") + detail;
    case FtpFailure::kParsingError:
      return QStringLiteral(
                 "FTP Parsing Error|There was an error while parsing the|directory tree "
                 "information.") +
             detail;
    case FtpFailure::kBoostError:
      return QStringLiteral(
                 "FTP Boost Error|There was an error while initiating|server boost mode.") +
             detail;
    // These go through WithDetail, which inserts the empty line itself and strips trailing bars.
    case FtpErrors::kOverLimit:
      return WithDetail(QStringLiteral("FTP Limit Exceeded|The Xbox sent more than TolvarGUI "
                                       "accepts,|so the operation was stopped."),
                        detail);
    case FtpErrors::kShortTransfer:
      return WithDetail(QStringLiteral("FTP Transfer Incomplete|The file ended before the size "
                                       "the Xbox announced."),
                        detail);
    default: {
      // Any other number, such as a server reply code, shows as "FTP Error: [550]|" plus the
      // detail; with no detail the bar is chopped, leaving "FTP Error: [550]".
      QString text = QStringLiteral("FTP Error: [%1]|").arg(number) + detail;
      while (text.endsWith(QLatin1Char('|')))
        text.chop(1);
      return text;
    }
  }
}

QString FtpErrorTextWithCause(int number, const QString& cause) {
  QString text = FtpErrorText(number, cause);
  // Trimmed before the replacement, so a reply's final CR LF leaves no trailing bar and a blank
  // cause adds nothing.
  QString seen = cause.trimmed();
  seen.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  // Only the four socket failures get the cause appended; every other number returns
  // FtpErrorText's text unchanged.
  switch (number) {
    case FtpErrors::kConnectionReset:
    case FtpErrors::kNotConnected:
    case FtpErrors::kTimedOut:
    case FtpErrors::kConnectionRefused:
      if (!seen.isEmpty())
        text += QStringLiteral("||Cause: ") + seen;
      break;
    default:
      break;
  }
  return text;
}

FtpMessageParts SplitFtpMessage(const QString& text) {
  // Only the first bar splits: "A|b||c" gives task "A" and detail "b\n\nc", so each "||" becomes
  // an empty line.
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0)
    return {QStringLiteral("Error"), text};
  QString detail = text.mid(bar + 1);
  detail.replace(QLatin1Char('|'), QLatin1Char('\n'));
  return {text.left(bar), detail};
}

}  // namespace tolvar::remote
