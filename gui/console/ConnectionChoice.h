// SPDX-License-Identifier: MIT
#pragma once
// The choice of the active connection among the stored profiles, as the
// connection picker makes it: which name to select, loading a chosen one
// into the work in hand, and deleting one.
#include <QString>
#include <QStringList>

namespace tolvar {

class Settings;
class Workspace;

// The stored profile names, in document order.
QStringList ConnectionNames(const Settings& settings);

// The index in `names` to select: the name equal to `preferred` ignoring
// letter case or, when `preferred` is empty, to the stored active name;
// else the first; -1 for an empty list.
int ConnectionToSelect(const QStringList& names, const QString& preferred,
                       const Settings& settings);

// Loads `name` as the active connection and stores it as the active one;
// an empty name leaves the work without a connection (a blank profile).
void ChooseConnection(Workspace& workspace, Settings& settings, const QString& name);

}  // namespace tolvar
