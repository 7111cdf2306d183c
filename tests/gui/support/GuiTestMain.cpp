// SPDX-License-Identifier: MIT
// Windows need an application object; every case runs on the offscreen
// platform with a fixed locale so that numbers format the same everywhere.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include "gui/widgets/WindowAccessibility.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  tolvar::InstallWindowAccessibility();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
