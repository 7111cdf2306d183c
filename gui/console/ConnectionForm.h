// SPDX-License-Identifier: MIT
#pragma once
// What the profile window edits, apart from its widgets: the fields, the
// game folders with their default, the layout folder, when saving is
// allowed, and how the result goes back into the profile.
#include <QString>
#include <QStringList>

namespace tolvar {

class ConnectionProfile;

struct ConnectionForm {
  static constexpr int kMaxName = 32;
  static constexpr int kMaxAddress = 128;
  static constexpr int kMaxPort = 5;
  static constexpr int kMaxLogin = 32;
  static constexpr int kMaxNickname = 32;

  QString name;
  QString ipAddress;
  QString portText;
  QString userID;
  QString password;
  bool passiveMode = false;
  bool boostMode = true;
  bool downloadIcons = true;
  bool verifyMD5 = false;
  bool autoDetectOnFail = false;
  QString nickname;
  QStringList gameFolders;  // in list order
  int defaultFolder = -1;   // index of the default entry; -1 when none is marked
  QString layoutFolder;

  // The profile as its property reads give it (port 21 and the default
  // log-in for a new one).
  static ConnectionForm FromProfile(const ConnectionProfile& profile);

  // Name and address given and the port in 1 to 65535.
  bool CanSave() const;
  // Whether `name` clashes, ignoring letter case, with one of `others`.
  bool NameTaken(const QStringList& others) const;

  // False when an entry of the same text is already listed.
  bool AddGameFolder(const QString& folder);
  void RemoveGameFolder(int index);
  void SetDefaultFolder(int index);
  bool IsDefault(int index) const { return index == defaultFolder; }

  // Copies every field into `profile`: the layout folder, and the game
  // folders with the default first and the others in list order.
  void ApplyTo(ConnectionProfile& profile) const;
};

}  // namespace tolvar
