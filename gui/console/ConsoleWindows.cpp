// SPDX-License-Identifier: MIT
#include "gui/console/ConsoleWindows.h"

#include <QAction>
#include <QMenu>

#include "gui/console/ConnectionPicker.h"
#include "gui/console/ConnectionWindow.h"
#include "gui/console/ConsoleServices.h"
#include "gui/console/DetectWindow.h"
#include "gui/console/LaunchWindow.h"
#include "gui/console/UpdateWindow.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// The names the profile window may not take without asking: every stored connection except those
// SameConnectionName matches to `name`, so a profile being edited is not warned about the name it
// was loaded with.
QStringList NamesExcept(const Settings& settings, const QString& name) {
  QStringList names;
  settings.GetConnectionList(names);
  names.removeIf([&name](const QString& other) { return SameConnectionName(other, name); });
  return names;
}

// Shared by NewConnection and DetectConnection: the profile window in adding mode on a profile
// that lives only in the caller's frame, so the returned name is the only trace left when the
// window was saved.
QString AddConnection(ConsoleServices& services, ConnectionProfile& profile, QWidget* parent) {
  ConnectionWindow window(services, profile, NamesExcept(*services.context.settings, QString()),
                          true, parent);
  // The window sits on the stack, so it must be run to its end here before `profile` or the window
  // go out of scope.
  services.context.ui->ExecDialog(window);
  // Only a saved window yields the name; a cancelled one yields "" whatever the fields held.
  return window.Saved() ? profile.Connection() : QString();
}

}  // namespace

QString NewConnection(ConsoleServices& services, QWidget* parent) {
  // A fresh profile over the program's settings with nothing filled in, unlike the pre-filled one
  // of DetectConnection.
  ConnectionProfile profile(services.context.settings);
  return AddConnection(services, profile, parent);
}

QString DetectConnection(ConsoleServices& services, QWidget* parent) {
  DetectWindow detect(services.context, parent);
  services.context.ui->ExecDialog(detect);
  // Closing the detect window without a choice ends here, and the profile window is never opened.
  if (!detect.ConnectionSelected())
    return QString();
  const remote::DiscoveryAnswer& chosen = detect.Chosen();
  ConnectionProfile profile(services.context.settings);
  // The console's name fills two fields: the profile's name and, below, its nickname.
  profile.SetConnection(chosen.name);
  profile.SetIPAddress(chosen.ipAddress);
  profile.SetPort(chosen.port);
  profile.SetUserID(chosen.userID);
  profile.SetPassword(chosen.password);
  // The nickname is what UpdateFromAnswer later matches answers against, so a detected profile can
  // follow the console when its address changes.
  profile.SetNickname(chosen.name);
  return AddConnection(services, profile, parent);
}

QString ChangeConnection(ConsoleServices& services, QWidget* parent) {
  ConnectionProfile& active = services.workspace.ActiveConnection();
  // Edits the workspace's own profile in place; leaving out its loaded name lets the user keep
  // that name without being asked.
  ConnectionWindow window(services, active,
                          NamesExcept(*services.context.settings, active.LoadedName()), false,
                          parent);
  services.context.ui->ExecDialog(window);
  if (!window.Saved())
    return QString();
  // Only after a save is the workspace told, so the Xbox menus follow the edited profile.
  services.workspace.ActiveConnectionEdited();
  // The possibly renamed connection, read after the window wrote it.
  return active.Connection();
}

bool UpdateConnection(ConsoleServices& services, QWidget* parent) {
  UpdateWindow window(services.context, services.workspace.ActiveConnection(), parent);
  services.context.ui->ExecDialog(window);
  // The same flag decides both whether the workspace is told and what is returned.
  if (window.ConnectionUpdated())
    services.workspace.ActiveConnectionEdited();
  return window.ConnectionUpdated();
}

bool WindowConnectionUpdater::UpdateConnection() {
  // Qualified because the member of the same name hides the free function inside the class.
  return tolvar::UpdateConnection(m_services, m_owner);
}

void SelectConnection(ConsoleServices& services, QWidget* parent) {
  ConnectionPicker picker(services, parent);
  services.context.ui->ExecDialog(picker);
}

bool LaunchXbe(ConsoleServices& services, const QString& title, const QString& xbePath,
               QWidget* parent) {
  LaunchWindow window(services, parent);
  // The mode is set before the window runs, so it opens already doing the chosen task; the same
  // order holds in the three functions below.
  window.LaunchShortcut(title, xbePath);
  services.context.ui->ExecDialog(window);
  return window.Launched();
}

void NewShortcut(ConsoleServices& services, const QString& title, const QString& xbePath,
                 QWidget* parent) {
  LaunchWindow window(services, parent);
  window.CreateShortcut(title, xbePath);
  services.context.ui->ExecDialog(window);
}

void EditShortcuts(ConsoleServices& services, QWidget* parent) {
  LaunchWindow window(services, parent);
  window.EditShortcut();
  services.context.ui->ExecDialog(window);
}

void Shutdown(ConsoleServices& services, QWidget* parent) {
  LaunchWindow window(services, parent);
  window.ShutdownXbox();
  services.context.ui->ExecDialog(window);
}

void FillShortcutMenu(QMenu& menu, const QString& namePrefix, const ConnectionProfile& profile,
                      const std::function<void(const QString& name, const QString& xbe)>& launch) {
  // Cleared first so that calling this again, say after the profile changed, does not pile old
  // entries on new ones.
  menu.clear();
  if (profile.ShortcutCount() == 0) {
    QAction* none = menu.addAction(QStringLiteral("None Defined"));
    // Shares the "(0)" name that the first shortcut would otherwise take.
    none->setObjectName(namePrefix + QStringLiteral("(0)"));
    none->setEnabled(false);
    return;
  }
  // Shortcuts are numbered from 1 in the profile while object names count from 0: shortcut 1 is
  // named namePrefix + "(0)".
  for (int i = 1; i <= profile.ShortcutCount(); ++i) {
    const QString name = profile.ShortcutName(i);
    const QString xbe = profile.ShortcutXBE(i);
    // A name is shown as typed: "&" never reaches a safe name, so no
    // mnemonic can hide a letter.
    QAction* entry = menu.addAction(name);
    entry->setObjectName(namePrefix + QStringLiteral("(%1)").arg(i - 1));
    entry->setData(xbe);
    entry->setToolTip(xbe);
    // The lambda holds its own copies of `launch`, the name and the path, so it still works after
    // the loop moves on; `menu` as the context ends the connection when the menu goes.
    QObject::connect(entry, &QAction::triggered, &menu, [launch, name, xbe] { launch(name, xbe); });
  }
}

}  // namespace tolvar
