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
  const QString wanted = !preferred.isEmpty()
                             ? preferred
                             : settings.ReadAttribute(QStringLiteral("/ftp/activeconnection"),
                                                      QStringLiteral("name"), QString());
  for (int i = 0; i < names.size(); ++i) {
    if (names[i].compare(wanted, Qt::CaseInsensitive) == 0)
      return i;
  }
  return 0;
}

void ChooseConnection(Workspace& workspace, Settings& settings, const QString& name) {
  workspace.ActiveConnection().LoadConnection(name);
  if (!name.isEmpty()) {
    settings.WriteAttribute(QStringLiteral("/ftp"), QStringLiteral("activeconnection"),
                            QStringLiteral("name"), name);
  }
  workspace.ActiveConnectionEdited();
}

}  // namespace tolvar
