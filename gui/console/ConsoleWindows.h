// SPDX-License-Identifier: MIT
#pragma once
// How the rest of the program opens the console windows: each runs modally
// through the dialog seam and works on the active connection of the work in
// hand, which it reloads or marks edited so that the Xbox menus follow.
#include <QString>

#include <functional>

#include "gui/remote/ConsoleLogin.h"

class QMenu;
class QWidget;

namespace tolvar {

class ConnectionProfile;
struct ConsoleServices;

// The profile window on a fresh profile; the saved name, "" when cancelled.
QString NewConnection(ConsoleServices& services, QWidget* parent);
// The detect window first; a chosen console pre-fills the fresh profile.
QString DetectConnection(ConsoleServices& services, QWidget* parent);
// The profile window on the active connection.
QString ChangeConnection(ConsoleServices& services, QWidget* parent);
// The update window on the active connection; true when it was updated.
bool UpdateConnection(ConsoleServices& services, QWidget* parent);
// The update-on-failure hook of ConsoleLogin for a console window: the
// update window on the active connection, owned by `owner`.
class WindowConnectionUpdater : public remote::ConnectionUpdater {
 public:
  WindowConnectionUpdater(ConsoleServices& services, QWidget* owner)
      : m_services(services), m_owner(owner) {}
  bool UpdateConnection() override;

 private:
  ConsoleServices& m_services;
  QWidget* m_owner;
};

// The connection picker.
void SelectConnection(ConsoleServices& services, QWidget* parent);

// The launch window in its modes; LaunchXbe gives whether it launched.
bool LaunchXbe(ConsoleServices& services, const QString& title, const QString& xbePath,
               QWidget* parent);
void NewShortcut(ConsoleServices& services, const QString& title, const QString& xbePath,
                 QWidget* parent);
void EditShortcuts(ConsoleServices& services, QWidget* parent);
void Shutdown(ConsoleServices& services, QWidget* parent);

// One entry per shortcut of `profile` (its name as caption, its XBE as
// data), in stored order, named namePrefix + "(i)"; choosing one calls
// `launch`; one disabled "None Defined" without shortcuts.
void FillShortcutMenu(QMenu& menu, const QString& namePrefix, const ConnectionProfile& profile,
                      const std::function<void(const QString& name, const QString& xbe)>& launch);

}  // namespace tolvar
