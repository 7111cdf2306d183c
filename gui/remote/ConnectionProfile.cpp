// SPDX-License-Identifier: MIT
#include "gui/remote/ConnectionProfile.h"

#include <QRegularExpression>

#include "gui/core/ProfileName.h"
#include "gui/core/Settings.h"

namespace tolvar {
namespace {

QString Q(const char* text) {
  return QString::fromLatin1(text);
}

QString Flag(bool value) {
  return value ? Q("1") : Q("0");
}

// The name is spliced into the predicate as it stands, so callers pass only names that
// IsSafeProfileName accepts.
QString ConnectionSection(const QString& name) {
  return Q("connection[@name=\"") + name + Q("\"]");
}

QString ShortcutSection(const QString& name) {
  return Q("shortcut[@name=\"") + name + Q("\"]");
}

// Removes every profile element whose name equals `name` ignoring letter
// case. The list shows one name per case-blind key, so each round finds the
// next element of the key until none is left.
void RemoveConnectionElements(Settings& settings, const QString& name) {
  if (name.isEmpty())
    return;
  while (true) {
    const QString stored = StoredConnectionName(settings, name);
    // Each round must delete the element it found, or the next round would find it again; an empty
    // or unsafe stored name ends the loop instead.
    if (stored.isEmpty() || !IsSafeProfileName(stored))
      return;
    settings.DeleteSection(Q("/ftp"), ConnectionSection(stored));
  }
}

// The whole text as a decimal number, else 0.
qint32 StoredNumber(const QString& text) {
  bool ok = false;
  // " 8021 " gives 8021; "", "21x" or an overflowing number fails to parse and gives 0, which
  // Port() later turns into 21.
  const qint32 value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

bool SameConnectionName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString StoredConnectionName(const Settings& settings, const QString& name) {
  QStringList names;
  settings.ReadSectionNames(Q("/ftp"), Q("connection"), names);
  for (const QString& stored : names) {
    if (SameConnectionName(stored, name))
      return stored;
  }
  return QString();
}

QString AcceptedGameFolder(const QString& stored) {
  // An upper-case console drive, ":\", then a name that does not start with
  // another backslash; never a "/".
  static const QRegularExpression form(Q(R"(^[CDEFGHIXYZ]:\\[^\\])"));
  // Example: "E:\Games\" loses its last backslash and "E:\Games" matches; "E:\" becomes "E:" and
  // fails, "e:\Games" fails on the lower-case drive, "E:\\Games" on the second backslash.
  QString folder = stored;
  if (folder.endsWith(QLatin1Char('\\')))
    folder.chop(1);
  if (!form.match(folder).hasMatch() || folder.contains(QLatin1Char('/')))
    return QString();
  return folder;
}

bool AcceptedShortcutXBE(const QString& stored) {
  // Any drive but the DVD drive D.
  static const QRegularExpression form(Q(R"(^[CEFGHIXYZ]:\\)"));
  // "E:\Apps\Menu.XBE" passes, the suffix compared ignoring case; "D:\default.xbe" and "e:\x.xbe"
  // fail on the drive letter.
  return form.match(stored).hasMatch() && stored.endsWith(Q(".xbe"), Qt::CaseInsensitive);
}

// Delegates to the two-argument constructor: with settings the defaults are read from them,
// without settings default-constructed ConnectionDefaults are used.
ConnectionProfile::ConnectionProfile(Settings* settings)
    : ConnectionProfile(settings, settings != nullptr ? remote::LoadConnectionDefaults(*settings)
                                                      : remote::ConnectionDefaults()) {}

ConnectionProfile::ConnectionProfile(Settings* settings, const remote::ConnectionDefaults& defaults)
    : m_settings(settings), m_defaults(defaults) {}

QString ConnectionProfile::Base() const {
  return Q("/ftp/") + ConnectionSection(m_connection);
}

qint32 ConnectionProfile::Port() const {
  // Examples: 0 (unset or unparsable) and 70000 both give 21; 2121 is kept.
  return m_port >= 1 && m_port <= 65535 ? m_port : 21;
}

QString ConnectionProfile::UserID() const {
  // SaveConnection writes this resolved value, so a profile saved with an empty log-in ends up
  // storing the defaults.
  return m_userID.isEmpty() ? m_defaults.userID : m_userID;
}

QString ConnectionProfile::Password() const {
  return m_password.isEmpty() ? m_defaults.password : m_password;
}

ConnectionProfile::GameFolderReach ConnectionProfile::VerifyGameFolderConnection() const {
  if (m_ipAddress.isEmpty())
    return kNoAddress;
  return m_gameFolders.isEmpty() ? kNoGameFolder : kGameFoldersReady;
}

QString ConnectionProfile::GameFolder(int index) const {
  // QStringList::value yields an empty string out of range, so index 0 or one past the count gives
  // "" instead of failing; index 1 gives the first folder.
  return m_gameFolders.value(index - 1);
}

QString ConnectionProfile::ShortcutName(int index) const {
  return index >= 1 && index <= ShortcutCount() ? m_shortcuts[index - 1].name : QString();
}

QString ConnectionProfile::ShortcutXBE(int index) const {
  return index >= 1 && index <= ShortcutCount() ? m_shortcuts[index - 1].xbe : QString();
}

void ConnectionProfile::LoadConnection(const QString& xbox) {
  // The given spelling is kept unless a stored profile matches it ignoring case, in which case the
  // stored spelling replaces it.
  m_connection = xbox;
  m_gameFolders.clear();
  m_shortcuts.clear();
  if (m_settings != nullptr) {
    const QString stored = StoredConnectionName(*m_settings, xbox);
    if (!stored.isEmpty())
      m_connection = stored;
  }
  // Remembered so that SaveConnection can remove this element if the profile is renamed before
  // saving.
  m_loadedName = m_connection;
  if (m_settings == nullptr)
    return;
  const Settings& s = *m_settings;
  const QString base = Base();
  // A missing profile makes every read below return its default, so values of a profile loaded
  // earlier do not carry over.
  m_ipAddress = s.ReadText(base + Q("/ipaddress"), QString());
  m_port = StoredNumber(s.ReadText(base + Q("/port"), QString()));
  m_userID = s.ReadText(base + Q("/userid"), QString());
  m_password = s.ReadText(base + Q("/password"), QString());
  m_passiveMode = s.ReadAttribute(base + Q("/passivemode"), Q("enabled"), false);
  m_boostMode = s.ReadAttribute(base + Q("/boostmode"), Q("enabled"), true);
  m_downloadIcons = s.ReadAttribute(base + Q("/downloadicons"), Q("enabled"), true);
  m_verifyMD5 = s.ReadAttribute(base + Q("/verifymd5"), Q("enabled"), false);
  m_autoDetectOnFail = s.ReadAttribute(base + Q("/autodetectonfail"), Q("enabled"), false);
  // The nickname is an attribute of the same autodetectonfail element that holds the enabled flag.
  m_nickname = s.ReadAttribute(base + Q("/autodetectonfail"), Q("nickname"), QString());
  m_layoutFolder = s.ReadText(base + Q("/layoutfolder"), QString());

  QStringList folders;
  // Stored order is kept, so the first accepted folder stays the default; refused entries are
  // dropped without notice.
  s.ReadTextSection(base + Q("/gamefolders"), Q("folder"), 0, folders);
  for (const QString& stored : folders) {
    const QString folder = AcceptedGameFolder(stored);
    if (!folder.isEmpty())
      m_gameFolders.append(folder);
  }

  QStringList names;
  s.ReadSectionNames(base + Q("/shortcuts"), Q("shortcut"), names);
  for (const QString& name : names) {
    // An unsafe name would be spliced into the shortcut predicate by ShortcutSection, so its entry
    // is skipped.
    if (!IsSafeProfileName(name))
      continue;
    const QString xbe = s.ReadText(base + Q("/shortcuts/") + ShortcutSection(name), QString());
    if (AcceptedShortcutXBE(xbe))
      m_shortcuts.append({name, xbe});
  }
}

bool ConnectionProfile::SaveConnection() {
  if (m_settings == nullptr || m_connection.isEmpty() || !IsSafeProfileName(m_connection)) {
    return false;
  }
  Settings& s = *m_settings;
  // A rename: the elements of the old name go first. Example: loaded as "Home" and renamed
  // "Office", both Home and any Office elements are removed; renamed "HOME", this step is skipped
  // because both are one key and the next line removes "Home".
  if (!m_loadedName.isEmpty() && !SameConnectionName(m_loadedName, m_connection))
    RemoveConnectionElements(s, m_loadedName);
  RemoveConnectionElements(s, m_connection);
  m_loadedName = m_connection;
  // A fresh connection element is created with its name attribute; Base() selects it from here on.
  s.WriteAttribute(Q("/ftp"), Q("connection"), Q("name"), m_connection, true);

  const QString base = Base();
  s.WriteText(base, Q("ipaddress"), m_ipAddress);
  // Port() stores the normalised value, 21 for anything outside 1 to 65535.
  s.WriteText(base, Q("port"), QString::number(Port()));
  s.WriteText(base, Q("userid"), UserID());
  s.WriteText(base, Q("password"), Password());
  s.WriteAttribute(base, Q("passivemode"), Q("enabled"), Flag(m_passiveMode));
  s.WriteAttribute(base, Q("boostmode"), Q("enabled"), Flag(m_boostMode));
  s.WriteAttribute(base, Q("downloadicons"), Q("enabled"), Flag(m_downloadIcons));
  s.WriteAttribute(base, Q("verifymd5"), Q("enabled"), Flag(m_verifyMD5));
  s.WriteAttribute(base, Q("autodetectonfail"), Q("enabled"), Flag(m_autoDetectOnFail));
  s.WriteAttribute(base, Q("autodetectonfail"), Q("nickname"), m_nickname);
  s.WriteText(base, Q("layoutfolder"), m_layoutFolder);
  // The folder list is written as an empty element first, then one folder child per entry, in list
  // order.
  s.WriteText(base, Q("gamefolders"), QString());
  for (const QString& folder : m_gameFolders) {
    s.WriteText(base + Q("/gamefolders"), Q("folder"), folder, true);
  }
  SaveShortcuts();
  return true;
}

void ConnectionProfile::SaveShortcuts() {
  if (m_settings == nullptr || !IsSafeProfileName(m_connection))
    return;
  Settings& s = *m_settings;
  const QString base = Base();
  // Deleting and recreating the element keeps shortcuts removed in memory from surviving in the
  // document.
  s.DeleteSection(base, Q("shortcuts"));
  s.WriteText(base, Q("shortcuts"), QString());
  const QString list = base + Q("/shortcuts");
  for (const Shortcut& shortcut : m_shortcuts) {
    // An unsafe name would break the predicate that finds its element again.
    if (!IsSafeProfileName(shortcut.name) || shortcut.name.isEmpty())
      continue;
    // Two steps: the element is created with its name attribute, then its text is written through
    // the predicate that names it.
    s.WriteAttribute(list, Q("shortcut"), Q("name"), shortcut.name, true);
    s.WriteText(list, ShortcutSection(shortcut.name), shortcut.xbe);
  }
}

void DeleteConnection(Settings& settings, const QString& name) {
  // Unlike RemoveConnectionElements, only an exact-case match is addressed.
  if (IsSafeProfileName(name))
    settings.DeleteSection(Q("/ftp"), ConnectionSection(name));
}

bool LoadActiveConnection(Settings& settings, ConnectionProfile& active) {
  QStringList names;
  // GetConnectionList returns the number of profiles; zero means there is nothing to load.
  if (settings.GetConnectionList(names) == 0)
    return false;
  const QString stored = settings.ReadAttribute(Q("/ftp/activeconnection"), Q("name"), QString());
  if (stored.isEmpty()) {
    settings.WriteAttribute(Q("/ftp"), Q("activeconnection"), Q("name"), names.first());
    active.LoadConnection(names.first());
    return true;
  }
  for (const QString& name : names) {
    if (SameConnectionName(name, stored)) {
      active.LoadConnection(name);
      return true;
    }
  }
  // A stored name that matches no profile leaves `active` untouched and the stored name unchanged.
  return false;
}

}  // namespace tolvar
