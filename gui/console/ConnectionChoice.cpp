// SPDX-License-Identifier: MIT
#include "gui/console/ConnectionChoice.h"

#include "gui/core/Settings.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {

QStringList ConnectionNames(const Settings& settings) {
  QStringList names;
  settings.GetConnectionList(names);
  return names;
}

int ConnectionToSelect(const QStringList& names, const QString& preferred,
                       const Settings& settings) {
  if (names.isEmpty())
    return -1;
  // With no preferred name, the stored active name is used, read from the "name" attribute of
  // /ftp/activeconnection, defaulting to "".
  const QString wanted = !preferred.isEmpty()
                             ? preferred
                             : settings.ReadAttribute(QStringLiteral("/ftp/activeconnection"),
                                                      QStringLiteral("name"), QString());
  // The first entry SameConnectionName pairs with `wanted` wins. For example, names ["Home",
  // "Lab"] with "lab" give 1.
  for (int i = 0; i < names.size(); ++i) {
    if (SameConnectionName(names[i], wanted))
      return i;
  }
  // No match, for example a stored name whose profile is gone, selects the first entry.
  return 0;
}

void ChooseConnection(Workspace& workspace, Settings& settings, const QString& name) {
  ConnectionProfile& active = workspace.ActiveConnection();
  // Called for an empty name too, which gives the work a blank profile.
  active.LoadConnection(name);
  // Stored as the document keys it, whatever case the caller gave.
  if (!name.isEmpty()) {
    // The name written is active.Connection(), the name as loaded, not `name` as given.
    settings.WriteAttribute(QStringLiteral("/ftp"), QStringLiteral("activeconnection"),
                            QStringLiteral("name"), active.Connection());
  }
  // Called in every case, including the empty name.
  workspace.ActiveConnectionEdited();
}

}  // namespace tolvar
