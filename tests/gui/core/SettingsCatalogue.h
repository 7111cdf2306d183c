// SPDX-License-Identifier: MIT
#pragma once
// Every value of the settings catalogue as text, so tables of expected values
// can compare a whole settings object at once.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>

#include "gui/core/Settings.h"

namespace tolvar::testing {

// One catalogue value as text, so a table can hold every kind.
struct Key {
  // The name must match a key of every expected map; get reads that value from a Settings and
  // turns it into text.
  const char* name;
  std::function<QString(const Settings&)> get;
};

// Slots 0 to 4 joined by "|".
inline QString RecentLayouts(const Settings& settings) {
  QStringList entries;
  // All five slots are read, empty ones included, so an empty list shows as "||||".
  for (int i = 0; i < 5; ++i)
    entries << settings.LayoutFileMRU(i);
  return entries.join(QLatin1Char('|'));
}

// Turns a bool into "1" or "0".
inline QString B(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}
// Upper-case hex without a prefix or leading zeros: 0x00FFFFFF gives "FFFFFF" and 0x000000FF gives
// "FF".
inline QString H(quint32 value) {
  return QString::number(value, 16).toUpper();
}

// ExpectCatalogue checks values in this order. A setting added to Settings is covered only once it
// has a row here and an entry in every expected map.
inline const Key kCatalogue[] = {
    {"Optimizer", [](const Settings& s) { return s.Optimizer(); }},
    {"VerifyGameFolder", [](const Settings& s) { return B(s.VerifyGameFolder()); }},
    {"ClearLogOnNew", [](const Settings& s) { return B(s.ClearLogOnNew()); }},
    {"AskFilename", [](const Settings& s) { return B(s.AskFilename()); }},
    {"OpenToViewer", [](const Settings& s) { return B(s.OpenToViewer()); }},
    {"LedgerView", [](const Settings& s) { return B(s.LedgerView()); }},
    {"Popups",
     [](const Settings& s) {
       QString bits;
       // Switches 1 to 6 become one digit each, so "010011" means 2, 5 and 6 are off.
       for (int n = 1; n <= 6; ++n)
         bits += B(s.DisableMessage(n));
       return bits;
     }},
    {"ListViewForeColor", [](const Settings& s) { return H(s.ListViewForeColor()); }},
    {"ListViewBackColor", [](const Settings& s) { return H(s.ListViewBackColor()); }},
    {"LedgerFirstColor", [](const Settings& s) { return H(s.LedgerFirstColor()); }},
    {"LedgerSecondColor", [](const Settings& s) { return H(s.LedgerSecondColor()); }},
    {"ExternalEditor", [](const Settings& s) { return B(s.ExternalEditor()); }},
    {"ExternalEditorName", [](const Settings& s) { return s.ExternalEditorName(); }},
    {"ExternalEditorPath", [](const Settings& s) { return s.ExternalEditorPath(); }},
    {"ExternalEditorParams", [](const Settings& s) { return s.ExternalEditorParams(); }},
    {"MakerEXE", [](const Settings& s) { return s.MakerEXE(); }},
    {"ExtractEXE", [](const Settings& s) { return s.ExtractEXE(); }},
    {"DownloadLink", [](const Settings& s) { return s.DownloadLink(); }},
    {"PreviousGameFolder", [](const Settings& s) { return s.PreviousGameFolder(); }},
    {"PreviousLayoutFolder", [](const Settings& s) { return s.PreviousLayoutFolder(); }},
    {"PreviousISOFolder", [](const Settings& s) { return s.PreviousISOFolder(); }},
    {"PreviousExtractFolder", [](const Settings& s) { return s.PreviousExtractFolder(); }},
    {"PreviousACLFolder", [](const Settings& s) { return s.PreviousACLFolder(); }},
    {"PreviousDownloadFolder", [](const Settings& s) { return s.PreviousDownloadFolder(); }},
    {"LayoutFileMRU", [](const Settings& s) { return RecentLayouts(s); }},
};

inline void ExpectCatalogue(const Settings& settings,
                            const std::map<std::string, QString>& expected, const char* when) {
  for (const Key& key : kCatalogue) {
    // map::at throws std::out_of_range for a name the expected map lacks, so each map must list
    // every catalogue key. `when` tells apart the failures of several checks in one test.
    EXPECT_EQ(key.get(settings), expected.at(key.name)) << key.name << " " << when;
  }
}

// Catalogue defaults with the program in /opt/tolvar, started in /home/user/start/.
inline std::map<std::string, QString> CatalogueDefaults() {
  // Each colour default is the H text of its stored number. The previous folders take the start
  // folder without its trailing separator.
  return {{"Optimizer", ""},
          {"VerifyGameFolder", "1"},
          {"ClearLogOnNew", "1"},
          {"AskFilename", "1"},
          {"OpenToViewer", "1"},
          {"LedgerView", "1"},
          {"Popups", "000000"},
          {"ListViewForeColor", "80000008"},
          {"ListViewBackColor", "80000005"},
          {"LedgerFirstColor", "FFFFFF"},
          {"LedgerSecondColor", "F7F7F7"},
          {"ExternalEditor", "0"},
          {"ExternalEditorName", ""},
          {"ExternalEditorPath", ""},
          {"ExternalEditorParams", ""},
          {"MakerEXE", "/opt/tolvar/ironloom"},
          {"ExtractEXE", "/opt/tolvar/unloom"},
          {"DownloadLink", "http://layout-download-address-not-set.invalid/"},
          {"PreviousGameFolder", "/home/user/start"},
          {"PreviousLayoutFolder", "/home/user/start"},
          {"PreviousISOFolder", "/home/user/start"},
          {"PreviousExtractFolder", "/home/user/start"},
          {"PreviousACLFolder", "/home/user/start"},
          {"PreviousDownloadFolder", "/home/user/start"},
          {"LayoutFileMRU", "||||"}};
}

}  // namespace tolvar::testing
