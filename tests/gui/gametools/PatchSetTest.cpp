// SPDX-License-Identifier: MIT
// Patch definitions from the configuration: the hex checks in their order,
// what is logged for each invalid patch, duplicate names, and the table
// shown by View Patches.
#include <gtest/gtest.h>

#include "gui/gametools/PatchSet.h"
#include "tests/gui/gametools/PatcherTestSupport.h"

namespace tolvar {
namespace {

using testing::LogTexts;
using testing::PatchConfiguration;
using testing::PatchXml;

// The four log lines for one refused patch: the error, then the name, find and replace values,
// each under a label padded to the same width.
QStringList Rejected(const char* error, const char* name, const char* find, const char* replace) {
  return {QString::fromLatin1(error), QStringLiteral("Patch   : ") + QString::fromLatin1(name),
          QStringLiteral("Find    : ") + QString::fromLatin1(find),
          QStringLiteral("Replace : ") + QString::fromLatin1(replace)};
}

// A valid "Good" patch always comes first, so refusing "Test" leaves exactly one patch. The cases
// also show the check order. "EBx" and "EB 05" fail pairing before their bad characters or length
// are looked at, empty values fail before anything else, and the length check comes last.
// Lowercase hex is refused.
TEST(LoadPatches, EachInvalidPatchIsLoggedWithItsFirstFailingCheck) {
  const struct {
    const char* find;
    const char* replace;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"eb05", "9090", "[ERR_HEXINVALIDHEX] Hex value contains invalid characters"},
      {"EB05", "9090", nullptr},
      {"EB 05", "909090", "[ERR_HEXNOTPAIRED] Hex value not paired"},
      {"EBx", "9090", "[ERR_HEXNOTPAIRED] Hex value not paired"},
      {"", "9090", "[ERR_HEXEMPTY] Patch hex value not specified"},
      {"EB05", "", "[ERR_HEXEMPTY] Patch hex value not specified"},
      {"EB05", "90G0", "[ERR_HEXINVALIDHEX] Hex value contains invalid characters"},
      {"EB05", "909090", "[ERR_HEXLENGTHMISMATCH] Length of hex values do not match"},
  };
  for (const auto& c : cases) {
    PatchConfiguration config(PatchXml("Good", "AB", "CD") + PatchXml("Test", c.find, c.replace));
    LogModel log;
    const std::vector<Patch> patches = LoadPatches(*config.settings, log);
    if (!c.error) {
      ASSERT_EQ(patches.size(), 2u) << c.find;
      // The accepted find value is kept as decoded bytes, not as text.
      EXPECT_EQ(patches[1].find, QByteArray::fromHex(c.find));
      EXPECT_TRUE(LogTexts(log).isEmpty());
      continue;
    }
    ASSERT_EQ(patches.size(), 1u) << c.find;
    EXPECT_EQ(patches[0].name, QStringLiteral("Good"));
    // A failed load logs a heading, one block per refused patch, then a summary.
    QStringList expected{QStringLiteral("Loading Patches...")};
    expected << Rejected(c.error, "Test", c.find, c.replace)
             << QStringLiteral("Some errors were found in the configuration file.");
    EXPECT_EQ(LogTexts(log), expected) << c.find << "/" << c.replace;
    // Only the first entry is checked for style: icon 9 and bold, then icon 10 for the next entry.
    EXPECT_EQ(log.entries()[0].icon, 9);
    EXPECT_TRUE(log.entries()[0].bold);
    EXPECT_EQ(log.entries()[1].icon, 10);
  }
}

TEST(LoadPatches, SummaryWhenNothingIsUsable) {
  {
    PatchConfiguration config("<patchescan depth=\"1\"/>");
    LogModel log;
    // With no patch elements at all, only the "none found" line is logged, with no heading and no
    // summary.
    EXPECT_TRUE(LoadPatches(*config.settings, log).empty());
    EXPECT_EQ(LogTexts(log),
              QStringList{QStringLiteral("No patches found in the configuration file.")});
    // The depth comes from the patchescan attribute.
    EXPECT_EQ(PatchSearchDepth(*config.settings), 1);
  }
  {
    PatchConfiguration config(PatchXml("A", "ab", "CD") + PatchXml("B", "", "CD"));
    LogModel log;
    EXPECT_TRUE(LoadPatches(*config.settings, log).empty());
    // When every patch is refused, a blank line and "No patches available." follow the error
    // summary.
    QStringList expected{QStringLiteral("Loading Patches...")};
    expected << Rejected("[ERR_HEXINVALIDHEX] Hex value contains invalid characters", "A", "ab",
                         "CD")
             << Rejected("[ERR_HEXEMPTY] Patch hex value not specified", "B", "", "CD")
             << QStringLiteral("Some errors were found in the configuration file.") << QString()
             << QStringLiteral("No patches available.");
    EXPECT_EQ(LogTexts(log), expected);
    // Without a patchescan element the depth is 2.
    EXPECT_EQ(PatchSearchDepth(*config.settings), 2);
  }
}

// Names are compared without regard to case. The second "Skip Intro" and the patch with an empty
// name are both dropped without a log line.
TEST(LoadPatches, ADuplicateNameIsSkippedAndTheFirstKeepsItsOwnBytes) {
  PatchConfiguration config(PatchXml("Skip Intro", "0A0B", "0C0D") +
                            PatchXml("SKIP INTRO", "1111", "2222") + "<patch name=\"\"/>" +
                            PatchXml("Other", "FF", "00"));
  LogModel log;
  const std::vector<Patch> patches = LoadPatches(*config.settings, log);
  ASSERT_EQ(patches.size(), 2u);
  EXPECT_EQ(patches[0].name, QStringLiteral("Skip Intro"));
  EXPECT_EQ(patches[0].find, QByteArray::fromHex("0A0B"));
  EXPECT_EQ(patches[0].replace, QByteArray::fromHex("0C0D"));
  EXPECT_EQ(patches[1].name, QStringLiteral("Other"));
  EXPECT_TRUE(LogTexts(log).isEmpty());

  // The table starts with a blank line, and the bytes are shown as uppercase hex.
  LogPatchTable(patches, log);
  EXPECT_EQ(LogTexts(log),
            (QStringList{"", "Patch   : Skip Intro", "Find    : 0A0B", "Replace : 0C0D",
                         "Patch   : Other", "Find    : FF", "Replace : 00"}));
  LogModel none;
  // With an empty list the table says so, and that line has no final period.
  LogPatchTable({}, none);
  EXPECT_EQ(LogTexts(none), (QStringList{"", "No patches available"}));
}

}  // namespace
}  // namespace tolvar
