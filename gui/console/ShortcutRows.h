// SPDX-License-Identifier: MIT
#pragma once
// The launch shortcuts as the shortcut windows edit them: creating one, and
// the list of rows, edited in place, moved and removed, that replaces
// the profile's shortcuts.
#include <QString>
#include <QVector>

namespace tolvar {

class ConnectionProfile;

// Appends (name, xbe) to the profile's shortcuts and writes them; false,
// with nothing changed, for a name that is empty once kept to its safe form.
bool CreateShortcut(ConnectionProfile& profile, const QString& name, const QString& xbe);

struct ShortcutRow {
  QString name;
  QString xbe;
};

class ShortcutRows {
 public:
  const QVector<ShortcutRow>& Rows() const { return m_rows; }
  // A row at the end, its name kept to its safe form.
  void Add(const QString& name, const QString& xbe);
  // The profile's shortcuts become the rows in order, without the rows
  // whose name is empty; they are written.
  void ApplyTo(ConnectionProfile& profile) const;

 private:
  QVector<ShortcutRow> m_rows;
};

}  // namespace tolvar
