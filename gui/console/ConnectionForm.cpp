// SPDX-License-Identifier: MIT
#include "gui/console/ConnectionForm.h"

#include "gui/remote/ConnectionProfile.h"

namespace tolvar {

ConnectionForm ConnectionForm::FromProfile(const ConnectionProfile& profile) {
  ConnectionForm form;
  form.name = profile.Connection();
  form.ipAddress = profile.IPAddress();
  form.portText = QString::number(profile.Port());
  form.userID = profile.UserID();
  form.password = profile.Password();
  form.passiveMode = profile.PassiveMode();
  form.boostMode = profile.BoostMode();
  form.downloadIcons = profile.DownloadIcons();
  form.verifyMD5 = profile.VerifyMD5();
  form.autoDetectOnFail = profile.AutoDetectOnFail();
  form.nickname = profile.Nickname();
  // The profile numbers its game folders from 1; the form's list is 0-based.
  for (int i = 1; i <= profile.GameFolderCount(); ++i)
    form.gameFolders << profile.GameFolder(i);
  // The first folder is marked as the default, because ApplyTo stores the default first. Example:
  // default 2 of [a, b, c] is saved as [c, a, b] and reads back with default 0.
  form.defaultFolder = form.gameFolders.isEmpty() ? -1 : 0;
  form.layoutFolder = profile.LayoutFolder();
  return form;
}

bool ConnectionForm::CanSave() const {
  bool ok = false;
  // toInt fails on "" or on non-digits. Out-of-range text such as "70000" parses but fails the
  // range test.
  const int port = portText.toInt(&ok);
  return !name.isEmpty() && !ipAddress.isEmpty() && ok && port >= 1 && port <= 65535;
}

bool ConnectionForm::NameTaken(const QStringList& others) const {
  for (const QString& other : others) {
    if (SameConnectionName(other, name))
      return true;
  }
  return false;
}

bool ConnectionForm::AddGameFolder(const QString& folder) {
  // Empty text is refused, and duplicates are found case-sensitively. "D:\Games" and "d:\games"
  // are both kept.
  if (folder.isEmpty() || gameFolders.contains(folder))
    return false;
  gameFolders << folder;
  return true;
}

void ConnectionForm::RemoveGameFolder(int index) {
  if (index < 0 || index >= gameFolders.size())
    return;
  gameFolders.removeAt(index);
  // The mark stays with its entry: none when that entry went.
  if (defaultFolder == index)
    defaultFolder = -1;
  else if (defaultFolder > index)
    --defaultFolder;
}

void ConnectionForm::SetDefaultFolder(int index) {
  // An index out of range leaves the current mark as it was.
  if (index >= 0 && index < gameFolders.size())
    defaultFolder = index;
}

void ConnectionForm::ApplyTo(ConnectionProfile& profile) const {
  profile.SetConnection(name);
  profile.SetIPAddress(ipAddress);
  // Text that is not a number becomes 0 here; Save checks CanSave before calling this.
  profile.SetPort(portText.toInt());
  profile.SetUserID(userID);
  profile.SetPassword(password);
  profile.SetPassiveMode(passiveMode);
  profile.SetBoostMode(boostMode);
  profile.SetDownloadIcons(downloadIcons);
  profile.SetVerifyMD5(verifyMD5);
  profile.SetAutoDetectOnFail(autoDetectOnFail);
  profile.SetNickname(nickname);
  profile.SetLayoutFolder(layoutFolder);
  // Cleared and re-added so the stored order is rebuilt, default first, rather than appended to.
  profile.ClearGameFolders();
  if (defaultFolder >= 0)
    profile.AddGameFolder(gameFolders[defaultFolder]);
  for (int i = 0; i < gameFolders.size(); ++i) {
    if (i != defaultFolder)
      profile.AddGameFolder(gameFolders[i]);
  }
}

}  // namespace tolvar
