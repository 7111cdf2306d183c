// SPDX-License-Identifier: MIT
// The configuration file the build places beside the desktop program.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/core/Hex.h"
#include "gui/core/Settings.h"
#include "tests/gui/core/ConfigTestSupport.h"
#include "tests/gui/core/SettingsCatalogue.h"
#include "tests/support/RunProgram.h"

namespace tolvar {
namespace {

using testing::QPath;
using testing::ReadAll;

// The template in the source tree, which every test places into its own temporary folder.
const std::filesystem::path kTemplate =
    std::filesystem::path(TOLVAR_SOURCE_DIR) / "gui/core/TolvarGUI.xml";
// The copy the build itself places beside the programs, checked only for existence in the last
// test.
const std::filesystem::path kPlaced = std::filesystem::path(TOLVAR_BIN_DIR) / "TolvarGUI.xml";

class ShippedConfiguration : public ::testing::Test {
 protected:
  // Runs the build's placing step for the template onto target.
  int Place(const std::filesystem::path& target) {
    // CMake is run in script mode with the template as SOURCE and the given path as TARGET, and
    // the exit status is returned, so 0 means the step succeeded.
    return testing::RunProgram(
               TOLVAR_CMAKE_COMMAND,
               {"-DSOURCE=" + kTemplate.string(), "-DTARGET=" + target.string(), "-P",
                std::string(TOLVAR_SOURCE_DIR) + "/gui/core/InstallConfigIfMissing.cmake"})
        .status;
  }
  // A fresh temporary folder for each test keeps one placement from affecting another.
  testing::TempDir dir_;
};

TEST_F(ShippedConfiguration, HoldsTheCatalogueDefaults) {
  const auto file = dir_ / "TolvarGUI.xml";
  ASSERT_EQ(Place(file), 0);
  Settings settings(QPath(file), QStringLiteral("/opt/tolvar"), QStringLiteral("/home/user/start"));
  ASSERT_TRUE(settings.ConfigurationLoaded()) << settings.ConfigurationError().toStdString();
  testing::ExpectCatalogue(settings, testing::CatalogueDefaults(), "in the shipped file");
}

// A probe attribute is written under each parent a later write will use, and each write must
// report success on the unedited shipped file.
TEST_F(ShippedConfiguration, HoldsEveryElementWritesNeed) {
  const auto file = dir_ / "TolvarGUI.xml";
  ASSERT_EQ(Place(file), 0);
  Settings settings(QPath(file), QStringLiteral("/opt/tolvar"), QString());
  ASSERT_TRUE(settings.ConfigurationLoaded());
  for (const char* parent :
       {"/preferences", "/preferences/popupmessages", "/folders", "/layoutmru", "/ftp",
        "/preferences/patches", "/forms/frmmain", "/forms/frmlog", "/forms/frmeditor",
        "/forms/frmpatcher", "/forms/frmbrowseftp", "/forms/frmmainftp", "/forms/frmmultigame"}) {
    EXPECT_TRUE(settings.WriteAttribute(testing::Q(parent), QStringLiteral("probe"),
                                        QStringLiteral("x"), QStringLiteral("1")))
        << parent;
  }
}

// The example patch is valid and harmless: it writes back the very bytes it
// finds, the mark every XBE begins with.
TEST_F(ShippedConfiguration, ExamplePatchWritesBackWhatItFinds) {
  const auto file = dir_ / "TolvarGUI.xml";
  ASSERT_EQ(Place(file), 0);
  Settings settings(QPath(file), QStringLiteral("/opt/tolvar"), QString());
  ASSERT_TRUE(settings.ConfigurationLoaded());
  QStringList names;
  ASSERT_EQ(settings.ReadSectionNames(QStringLiteral("/preferences/patches"),
                                      QStringLiteral("patch"), names),
            1);
  const QString patch =
      QStringLiteral("/preferences/patches/patch[@name=\"") + names[0] + QStringLiteral("\"]/");
  const QString find = settings.ReadText(patch + QStringLiteral("find"), QString());
  EXPECT_EQ(CheckHexString(find), 0);
  EXPECT_EQ(HexToBytes(find), QByteArray("XBEH"));
  EXPECT_EQ(settings.ReadText(patch + QStringLiteral("replace"), QString()), find);
  // The default of -1 cannot be confused with the shipped depth of 2, so a missing attribute fails
  // the check.
  EXPECT_EQ(settings.ReadAttribute(QStringLiteral("/preferences/patches/patchescan"),
                                   QStringLiteral("depth"), qint16{-1}),
            2);
}

TEST_F(ShippedConfiguration, IsPlacedWithCrLfAndNeverOverwritten) {
  const auto file = dir_ / "bin" / "TolvarGUI.xml";
  ASSERT_EQ(Place(file), 0);
  const std::string placed = ReadAll(file);
  // No CRLF pair follows another, so the placed file has no blank lines, and the first line feed
  // must come right after a carriage return.
  EXPECT_EQ(placed.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(placed.find("\n"), placed.find("\r\n") + 1);
  // After the user's own text is written, placing again must leave it unchanged and must leave no
  // second file in the folder.
  testing::WriteText(file, "a user's own settings");
  ASSERT_EQ(Place(file), 0);
  EXPECT_EQ(ReadAll(file), "a user's own settings");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(std::filesystem::exists(kPlaced)) << "the build places it beside the programs";
}

}  // namespace
}  // namespace tolvar
