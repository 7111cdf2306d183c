// SPDX-License-Identifier: MIT
#include "gui/console/ShortcutRows.h"

#include "gui/console/SafeName.h"
#include "gui/remote/ConnectionProfile.h"

namespace tolvar {

// The name is cut to its safe form before the check, so "&&" counts as empty and is refused. The
// XBE must also pass AcceptedShortcutXBE.
bool CreateShortcut(ConnectionProfile& profile, const QString& name, const QString& xbe) {
  const QString safe = SafeNameForm(name);
  if (safe.isEmpty() || !AcceptedShortcutXBE(xbe))
    return false;
  profile.AddShortcut(safe, xbe);
  profile.SaveShortcuts();
  return true;
}

void ShortcutRows::Add(const QString& name, const QString& xbe) {
  m_rows.append({SafeNameForm(name), xbe});
}

// Clearing first makes the rows a full replacement, so removed shortcuts disappear and the order
// follows the rows. Rows with empty names are skipped rather than written.
void ShortcutRows::ApplyTo(ConnectionProfile& profile) const {
  profile.ClearShortcuts();
  for (const ShortcutRow& row : m_rows) {
    if (!row.name.isEmpty())
      profile.AddShortcut(row.name, row.xbe);
  }
  profile.SaveShortcuts();
}

}  // namespace tolvar
