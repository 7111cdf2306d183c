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

  // Loads the profile named sXbox, keeping only game folders and shortcuts
  // that are well formed. A missing profile loads the defaults.
  void LoadConnection(const QString& sXbox);
  // Writes the profile under its current name, replacing the element of the
  // name it was loaded or last saved under (a rename). False, with nothing
  // written, when the name is empty or not safe, or there are no settings.
  bool SaveConnection();
  // Rewrites only the shortcuts of the profile's element.
  void SaveShortcuts();

  // 2: no IP address; 1: no game folder; 0: both present.
  int VerifyGameFolderConnection() const;

  const QString& Connection() const { return m_sConnection; }
  void SetConnection(const QString& sValue) { m_sConnection = sValue; }
  const QString& LoadedName() const { return m_sLoadedName; }
  const QString& IPAddress() const { return m_sIPAddress; }
  void SetIPAddress(const QString& sValue) { m_sIPAddress = sValue; }
  // The stored port when it lies in 1 to 65535, else 21.
  qint32 Port() const;
  void SetPort(qint32 lValue) { m_lPort = lValue; }
  // The stored log-in, or the defaults while it is empty.
  QString UserID() const;
  void SetUserID(const QString& sValue) { m_sUserID = sValue; }
  QString Password() const;
  void SetPassword(const QString& sValue) { m_sPassword = sValue; }
  bool PassiveMode() const { return m_bPassiveMode; }
  void SetPassiveMode(bool bValue) { m_bPassiveMode = bValue; }
  bool BoostMode() const { return m_bBoostMode; }
  void SetBoostMode(bool bValue) { m_bBoostMode = bValue; }
  bool DownloadIcons() const { return m_bDownloadIcons; }
  void SetDownloadIcons(bool bValue) { m_bDownloadIcons = bValue; }
  bool VerifyMD5() const { return m_bVerifyMD5; }
  void SetVerifyMD5(bool bValue) { m_bVerifyMD5 = bValue; }
  // False whenever the nickname is empty: discovery finds a console by it.
  bool AutoDetectOnFail() const { return m_bAutoDetectOnFail && !m_sNickname.isEmpty(); }
  void SetAutoDetectOnFail(bool bValue) { m_bAutoDetectOnFail = bValue; }
  const QString& Nickname() const { return m_sNickname; }
  void SetNickname(const QString& sValue) { m_sNickname = sValue; }
  const QString& LayoutFolder() const { return m_sLayoutFolder; }
  void SetLayoutFolder(const QString& sValue) { m_sLayoutFolder = sValue; }

  // Game folders in drive-letter form, the default first; 1-based.
  QString GameFolder(int nIndex) const;
  int GameFolderCount() const { return int(m_sGameFolders.size()); }
  void AddGameFolder(const QString& sPath) { m_sGameFolders.append(sPath); }
  void ClearGameFolders() { m_sGameFolders.clear(); }

  // Launch shortcuts (name, XBE path); 1-based.
  QString ShortcutName(int nIndex) const;
  QString ShortcutXBE(int nIndex) const;
  int ShortcutCount() const { return int(m_shortcuts.size()); }
  void AddShortcut(const QString& sName, const QString& sXBE) { m_shortcuts.append({sName, sXBE}); }
  void ClearShortcuts() { m_shortcuts.clear(); }

 private:
  struct Shortcut {
    QString name;
    QString xbe;
  };
  QString Base() const;

  Settings* m_settings;
  remote::ConnectionDefaults m_defaults;

  qint32 m_lPort = 0;
  bool m_bPassiveMode = false;
  bool m_bBoostMode = true;
  bool m_bDownloadIcons = true;
  bool m_bVerifyMD5 = false;
  bool m_bAutoDetectOnFail = false;
  QString m_sNickname;
  QString m_sIPAddress;
  QString m_sUserID;
  QString m_sPassword;
  QString m_sLayoutFolder;
  QString m_sConnection;
  QString m_sLoadedName;
  QStringList m_sGameFolders;
  QVector<Shortcut> m_shortcuts;
};

// Loads the profile named by /ftp/activeconnection (letter case ignored)
// into `active`. With no name stored yet, the first profile becomes the
// active one and its name is written there. False when nothing was loaded:
// no profiles, or none of the stored name.
bool LoadActiveConnection(Settings& settings, ConnectionProfile& active);

// The form a stored game folder is accepted in (one trailing backslash
// removed first), or an empty string when it is refused.
QString AcceptedGameFolder(const QString& stored);
// Whether a stored shortcut's XBE path is accepted.
bool AcceptedShortcutXBE(const QString& stored);

}  // namespace tolvar
