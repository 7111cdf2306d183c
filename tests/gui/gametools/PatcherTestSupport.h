// SPDX-License-Identifier: MIT
#pragma once
// A configuration holding patch definitions, and the log read back as text.
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/core/LogModel.h"
#include "gui/core/Settings.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/support/TempDir.h"

namespace tolvar::testing {

// <patch name="..."><find>...</find><replace>...</replace></patch>
inline std::string PatchXml(const std::string& name, const std::string& find,
                            const std::string& replace) {
  // The values are pasted in without XML escaping. Tests rely on this to write empty or malformed
  // find and replace text.
  return "<patch name=\"" + name + "\"><find>" + find + "</find><replace>" + replace +
         "</replace></patch>";
}

// Settings over a document whose /preferences/patches holds `patches`.
class PatchConfiguration {
 public:
  // The given patch XML is wrapped in a whole configuration document, ending in CRLF. Settings are
  // opened on that file and on its folder.
  explicit PatchConfiguration(const std::string& patches) {
    const auto file = folder_.Write("<tolvargui ver=\"1.2.0\"><preferences><patches>" + patches +
                                    "</patches></preferences><forms><frmpatcher/></forms>"
                                    "</tolvargui>\r\n");
    settings = std::make_unique<Settings>(QPath(file), QPath(folder_.path()));
  }
  // Declared before settings, so the folder and its file outlive the Settings object during
  // destruction.
  ConfigFolder folder_;
  std::unique_ptr<Settings> settings;
};

// From `from` on, so a test can read only the entries added after a saved size.
inline QStringList LogTexts(const LogModel& log, size_t from = 0) {
  QStringList texts;
  for (size_t i = from; i < log.entries().size(); ++i)
    texts.append(log.entries()[i].text);
  return texts;
}

// Forwards to WriteText; std::string carries any byte, NUL included.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  WriteText(file, bytes);
}

}  // namespace tolvar::testing
