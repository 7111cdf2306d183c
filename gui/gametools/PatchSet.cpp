// SPDX-License-Identifier: MIT
#include "gui/gametools/PatchSet.h"

#include <QStringList>

#include "gui/core/Hex.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"

namespace tolvar {
namespace {

const QString kPatches = QStringLiteral("/preferences/patches");

// Name "abc" and child "find" give /preferences/patches/patch[@name="abc"]/find; the name is
// inserted as it stands.
QString PatchPath(const QString& name, const char* child) {
  return kPatches + QStringLiteral("/patch[@name=\"") + name + QStringLiteral("\"]/") +
         QLatin1String(child);
}

// Checks run in order (find's hex, replace's hex, then equal text length), and the first nonzero
// code is returned; unequal lengths give 28, which ErrorText turns into the message.
int PatchError(const QString& find, const QString& replace) {
  if (const int code = CheckHexString(find))
    return code;
  if (const int code = CheckHexString(replace))
    return code;
  return find.size() != replace.size() ? 28 : 0;
}

}  // namespace

int PatchSearchDepth(const Settings& settings) {
  // Read as a 16-bit value with 2 as the default.
  return settings.ReadAttribute(kPatches + QStringLiteral("/patchescan"), QStringLiteral("depth"),
                                qint16{2});
}

std::vector<Patch> LoadPatches(const Settings& settings, LogModel& log) {
  QStringList names;
  // The names come back in configuration order, which sets the patch order the search applies.
  settings.ReadSectionNames(kPatches, QStringLiteral("patch"), names);
  std::vector<Patch> patches;
  int errors = 0;
  for (const QString& name : names) {
    const QString find = settings.ReadText(PatchPath(name, "find"), QString());
    const QString replace = settings.ReadText(PatchPath(name, "replace"), QString());
    const int code = PatchError(find, replace);
    if (code == 0) {
      patches.push_back({name, HexToBytes(find), HexToBytes(replace)});
      continue;
    }
    // The heading is logged once, before the first invalid patch only.
    if (errors++ == 0)
      log.Comment(QStringLiteral("Loading Patches..."), kIconSearch,
                  CommentStyle().Bold().Separator());
    log.Comment(ErrorText(code), kIconPatchError);
    log.Comment(QStringLiteral("Patch   : ") + name, kIconTreeBranch);
    log.Comment(QStringLiteral("Find    : ") + find, kIconTreeBranch);
    log.Comment(QStringLiteral("Replace : ") + replace, kIconTreeEnd);
  }
  // After errors the summary says so and adds "No patches available." when none survived; with no
  // errors, an empty list gets its own message.
  if (errors > 0) {
    log.Comment(QStringLiteral("Some errors were found in the configuration file."),
                kIconCancelled);
    if (patches.empty())
      log.Comment(QStringLiteral("No patches available."), kIconCancelled,
                  CommentStyle().Bold().Separator());
  } else if (patches.empty()) {
    log.Comment(QStringLiteral("No patches found in the configuration file."), kIconCancelled,
                CommentStyle().Bold().Separator());
  }
  return patches;
}

void LogPatchTable(const std::vector<Patch>& patches, LogModel& log) {
  // An empty entry separates the table from what the log held before.
  log.Comment(QString());
  if (patches.empty()) {
    log.Comment(QStringLiteral("No patches available"), kIconCancelled, CommentStyle().Bold());
    return;
  }
  for (const Patch& patch : patches) {
    log.Comment(QStringLiteral("Patch   : ") + patch.name, kIconBatchFile, CommentStyle().Bold());
    log.Comment(QStringLiteral("Find    : ") + BytesToHex(patch.find), kIconTreeBranch);
    log.Comment(QStringLiteral("Replace : ") + BytesToHex(patch.replace), kIconTreeEnd);
  }
}

}  // namespace tolvar
