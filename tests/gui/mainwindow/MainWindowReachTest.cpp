// SPDX-License-Identifier: MIT
// The parts of the main window are handed what they use (the workspace,
// their panel, the menus, the layout controller), never the window itself:
// only the window and the program's start may see its header.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(MainWindowReach, OnlyTheWindowAndTheProgramStartIncludeItsHeader) {
  const QString root = QStringLiteral(TOLVAR_SOURCE_DIR);
  const QRegularExpression include(
      QStringLiteral(R"(^\s*#\s*include\s*["<]gui/mainwindow/MainWindow\.h[">])"),
      QRegularExpression::MultilineOption);
  QStringList includers;
  QDirIterator files(root + QStringLiteral("/gui"),
                     {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    if (include.match(QString::fromUtf8(file.readAll())).hasMatch())
      includers << path.mid(root.size() + 1);
  }
  includers.sort();
  EXPECT_EQ(includers, (QStringList{QStringLiteral("gui/app/TolvarApplication.h"),
                                    QStringLiteral("gui/mainwindow/MainWindow.cpp")}))
      << includers.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
