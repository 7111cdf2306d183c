// SPDX-License-Identifier: MIT
#pragma once
// A connection profile: how to reach and log in to one console's FTP
// server, its transfer options, its game and layout folders and its launch
// shortcuts. Profiles live in the configuration document below /ftp, keyed
// by name; the desktop program keeps one of them loaded as the active
// connection.
#include <QString>
#include <QStringList>
#include <QVector>

#include "gui/remote/RemoteSettings.h"

namespace tolvar {

class Settings;

class ConnectionProfile {
 public:
  // Reads the default log-in from `settings`; without settings the
  // profile cannot be loaded or saved and uses ConnectionDefaults as given.
  explicit ConnectionProfile(Settings* settings = nullptr);
  ConnectionProfile(Settings* settings, const remote::ConnectionDefaults& defaults);

  // Loads the profile named xbox (letter case ignored; the name becomes the
  // stored one), keeping only game folders and shortcuts that are well
  // formed. A missing profile loads the defaults.
  void LoadConnection(const QString& xbox);
  // Writes the profile under its current name, replacing every element of
  // that name and of the name it was loaded or last saved under (a rename),
  // letter case ignored, so one profile remains. False, with nothing
  // written, when the name is empty or not safe, or there are no settings.
  bool SaveConnection();
  // Rewrites only the shortcuts of the profile's element.
  void SaveShortcuts();

  // Whether game folders on the console can be reached through the profile.
  enum GameFolderReach : int { kGameFoldersReady = 0, kNoGameFolder = 1, kNoAddress = 2 };
  GameFolderReach VerifyGameFolderConnection() const;

  const QString& Connection() const { return m_connection; }
  void SetConnection(const QString& value) { m_connection = value; }
  const QString& LoadedName() const { return m_loadedName; }
  const QString& IPAddress() const { return m_ipAddress; }
  void SetIPAddress(const QString& value) { m_ipAddress = value; }
  // The stored port when it lies in 1 to 65535, else 21.
  qint32 Port() const;
  void SetPort(qint32 value) { m_port = value; }
  // The stored log-in, or the defaults while it is empty.
  QString UserID() const;
  void SetUserID(const QString& value) { m_userID = value; }
  QString Password() const;
  void SetPassword(const QString& value) { m_password = value; }
  bool PassiveMode() const { return m_passiveMode; }
  void SetPassiveMode(bool value) { m_passiveMode = value; }
  bool BoostMode() const { return m_boostMode; }
  void SetBoostMode(bool value) { m_boostMode = value; }
  bool DownloadIcons() const { return m_downloadIcons; }
  void SetDownloadIcons(bool value) { m_downloadIcons = value; }
  bool VerifyMD5() const { return m_verifyMD5; }
  void SetVerifyMD5(bool value) { m_verifyMD5 = value; }
  // False whenever the nickname is empty: discovery finds a console by it.
  bool AutoDetectOnFail() const { return m_autoDetectOnFail && !m_nickname.isEmpty(); }
  void SetAutoDetectOnFail(bool value) { m_autoDetectOnFail = value; }
  const QString& Nickname() const { return m_nickname; }
  void SetNickname(const QString& value) { m_nickname = value; }
  const QString& LayoutFolder() const { return m_layoutFolder; }
  void SetLayoutFolder(const QString& value) { m_layoutFolder = value; }

  // Game folders in drive-letter form, the default first; 1-based.
  QString GameFolder(int index) const;
  int GameFolderCount() const { return int(m_gameFolders.size()); }
  void AddGameFolder(const QString& path) { m_gameFolders.append(path); }
  void ClearGameFolders() { m_gameFolders.clear(); }

  // Launch shortcuts (name, XBE path); 1-based.
  QString ShortcutName(int index) const;
  QString ShortcutXBE(int index) const;
  int ShortcutCount() const { return int(m_shortcuts.size()); }
  void AddShortcut(const QString& name, const QString& xbe) { m_shortcuts.append({name, xbe}); }
  void ClearShortcuts() { m_shortcuts.clear(); }

 private:
  struct Shortcut {
    QString name;
    QString xbe;
  };
  QString Base() const;

  Settings* m_settings;
  remote::ConnectionDefaults m_defaults;

  qint32 m_port = 0;
  bool m_passiveMode = false;
  bool m_boostMode = true;
  bool m_downloadIcons = true;
  bool m_verifyMD5 = false;
  bool m_autoDetectOnFail = false;
  QString m_nickname;
  QString m_ipAddress;
  QString m_userID;
  QString m_password;
  QString m_layoutFolder;
  QString m_connection;
  QString m_loadedName;
  QStringList m_gameFolders;
  QVector<Shortcut> m_shortcuts;
};

// Profile names are one key whatever their letter case, as the document's
// list of profiles keeps only the first of names that differ in case alone.
bool SameConnectionName(const QString& a, const QString& b);
// The stored name `name` stands for (the first profile in document order
// whose name equals it ignoring letter case), or "" when there is none.
QString StoredConnectionName(const Settings& settings, const QString& name);

// Loads the profile named by /ftp/activeconnection (letter case ignored)
// into `active`. With no name stored yet, the first profile becomes the
// active one and its name is written there. False when nothing was loaded:
// no profiles, or none of the stored name.
bool LoadActiveConnection(Settings& settings, ConnectionProfile& active);

// Removes the profile named `name` (exact letter case) from the document.
void DeleteConnection(Settings& settings, const QString& name);

// The form a stored game folder is accepted in (one trailing backslash
// removed first), or an empty string when it is refused.
QString AcceptedGameFolder(const QString& stored);
// Whether a stored shortcut's XBE path is accepted.
bool AcceptedShortcutXBE(const QString& stored);

}  // namespace tolvar
