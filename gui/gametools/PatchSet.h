// SPDX-License-Identifier: MIT
#pragma once
// The patch definitions kept in the configuration: each a name with "find"
// and "replace" byte strings of equal length, written as hexadecimal text.
#include <QByteArray>
#include <QString>

#include <vector>

namespace tolvar {

class LogModel;
class Settings;

struct Patch {
  QString name;
  QByteArray find;
  QByteArray replace;  // as long as find
};

// Levels of sub-folders searched below the game folder; 2 when not set.
int PatchSearchDepth(const Settings& settings);

// The valid patches in configuration order. Each invalid one is logged with
// the error of its first failing check and left out; a summary follows
// when something was wrong or nothing is defined.
std::vector<Patch> LoadPatches(const Settings& settings, LogModel& log);

// An empty entry, then every patch with its bytes in upper-case hex, or
// "No patches available".
void LogPatchTable(const std::vector<Patch>& patches, LogModel& log);

}  // namespace tolvar
