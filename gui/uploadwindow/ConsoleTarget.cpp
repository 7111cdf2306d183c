// SPDX-License-Identifier: MIT
#include "gui/uploadwindow/ConsoleTarget.h"

#include "gui/explorer/ExplorerSession.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/uploadcheck/FatxRules.h"
#include "platform/Cp1252.h"

namespace tolvar::uploadwindow {

namespace {

// Compares the names as console bytes with letter case ignored. If either name has no console
// bytes, Qt's case-insensitive comparison decides instead.
bool SameConsoleName(const QString& a, const QString& b) {
  const auto x = uploadcheck::ConsoleBytes(a);
  const auto y = uploadcheck::ConsoleBytes(b);
  if (!x || !y)
    return a.compare(b, Qt::CaseInsensitive) == 0;
  return Cp1252EqualsIgnoreCase(std::string_view(x->constData(), size_t(x->size())),
                                std::string_view(y->constData(), size_t(y->size())));
}

}  // namespace

TargetFacts ProbeTarget(ConnectionProfile& profile, const QString& target,
                        remote::ConnectionUpdater* updater) {
  TargetFacts facts;
  QString folder = target;
  // The folder is split at its last backslash, and the parent keeps that backslash:
  // "F:\Games\Demo" gives parent "F:\Games\" and name "Demo".
  while (folder.endsWith(QLatin1Char('\\')))
    folder.chop(1);
  const qsizetype cut = folder.lastIndexOf(QLatin1Char('\\'));
  const QString parent = folder.left(cut + 1);
  const QString name = folder.mid(cut + 1);

  explorer::ExplorerSession session(profile, false);
  session.SetUpdater(updater);
  // A failed login returns with ok false and the message that Login filled in.
  if (!session.Login(&facts.message))
    return facts;
  // Free space is read only from an Avalaunch root listing that succeeds, looked up by the
  // target's drive letter; otherwise it stays -1.
  if (session.Dashboard() == remote::Dashboard::kAvalaunch &&
      session.ListNode(QStringLiteral("/")).ok)
    facts.freeBytes = session.Facts().FreeSpace(folder.at(0));
  const explorer::NodeListing listing = session.ListNode(session.FtpPath(parent));
  if (!listing.ok) {
    facts.message =
        remote::FtpErrorText(remote::FtpFailure::kDirectoryNotFound, QStringLiteral("||") + parent);
  } else {
    facts.ok = true;
    // Both folders and files are scanned, so exists and fileInWay can both end up true.
    for (const explorer::ListedFolder& entry : listing.contents.folders)
      facts.exists = facts.exists || SameConsoleName(entry.name, name);
    for (const explorer::ListedFile& entry : listing.contents.files)
      facts.fileInWay = facts.fileInWay || SameConsoleName(entry.name, name);
  }
  // Every path that gets past login ends here, with the timeout set to 5000 before logging out.
  session.Ftp().SetTimeout(5000);
  session.Ftp().Logout();
  return facts;
}

}  // namespace tolvar::uploadwindow
