// SPDX-License-Identifier: MIT
// The guide's pages open in the help window and read without gaps; every
// link they hold leads somewhere: a page of the guide that exists, shown in
// the same window, or anything else handed to the desktop.
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "gui/core/LogModel.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/help/HelpWindow.h"
#include "tests/gui/support/AccessibilityReading.h"
#include "tests/gui/support/GuiTestSupport.h"
#include "tests/gui/support/QtPrinting.h"
#include "tests/support/TempDir.h"

namespace tolvar {
namespace {

namespace fs = std::filesystem;
using testing::QPath;

// TOLVAR_SOURCE_DIR is given by the build, so the pages are read from the source tree rather than
// from an installed copy.
const fs::path kPages = fs::path(TOLVAR_SOURCE_DIR) / "docs/help";

class HelpWindowTest : public ::testing::Test {
 protected:
  // Each test copies the shipped configuration into its own temp folder, so Settings writes only
  // to that copy.
  void SetUp() override {
    const fs::path config = dir.path() / "TolvarGUI.xml";
    fs::copy_file(fs::path(TOLVAR_SOURCE_DIR) / "gui/core/TolvarGUI.xml", config);
    settings = std::make_unique<Settings>(QPath(config), QPath(dir.path()), QPath(dir.path()));
    // The context holds plain pointers to the fixture's members. help is declared last and is
    // therefore destroyed first, before anything it points to goes away.
    context.installFolder = context.docFolder = context.userFolder = QPath(dir.path());
    context.settings = settings.get();
    context.log = &log;
    context.ui = &ui;
    context.shell = &shell;
    help = std::make_unique<HelpWindow>(context, nullptr);
  }

  testing::TempDir dir;
  LogModel log;
  testing::ScriptedUserInterface ui;
  testing::RecordingShell shell;
  std::unique_ptr<Settings> settings;
  ProgramContext context;
  std::unique_ptr<HelpWindow> help;
};

// The whole page is read and each href value is collected in page order. A page that cannot be
// opened yields empty text and so an empty list, which the link test flags.
QStringList LinksOf(const fs::path& page) {
  std::ifstream in(page);
  std::stringstream text;
  text << in.rdbuf();
  QStringList links;
  static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
  for (const auto& match : href.globalMatch(QString::fromStdString(text.str())))
    links << match.captured(1);
  return links;
}

TEST_F(HelpWindowTest, EachPageOpensAndReadsWithoutGaps) {
  const struct {
    const char* page;
    const char* text;  // a heading of the page
  } cases[] = {
      {"TolvarGUI Getting Started.html", "Make an image from a game folder"},
      {"TolvarGUI Help.html", "How jobs run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    // Showing a page also raises the window; Page() reports the path it holds.
    help->ShowPage(QPath(kPages / c.page));
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Page(), QPath(kPages / c.page));
    EXPECT_TRUE(help->Browser().toPlainText().contains(QLatin1String(c.text)));
    EXPECT_EQ(testing::AccessibilityProblems(help.get()), QStringList());
  }
  // Opening guide pages must hand nothing to the desktop.
  EXPECT_TRUE(shell.opened.empty());
}

TEST_F(HelpWindowTest, EveryLinkOfTheGuideLeadsToAPageOrTheDesktop) {
  for (const char* page : {"TolvarGUI Getting Started.html", "TolvarGUI Help.html"}) {
    const QStringList links = LinksOf(kPages / page);
    EXPECT_FALSE(links.isEmpty()) << page;
    for (const QString& link : links) {
      SCOPED_TRACE(std::string(page) + " -> " + link.toStdString());
      // The page is loaded again before each click, so every link resolves from the page that
      // holds it, even after an earlier link moved the window elsewhere.
      help->ShowPage(QPath(kPages / page));
      // The count before the click tells whether this click handed out exactly one item or none.
      const size_t handedOut = shell.opened.size();
      emit help->Browser().anchorClicked(QUrl(link));
      // A relative link resolves against the page's file URL just as the browser resolves it. A
      // bare "#part" or "other.html" therefore stays a local file.
      const QUrl target = QUrl::fromLocalFile(QPath(kPages / page)).resolved(QUrl(link));
      if (target.isLocalFile()) {
        EXPECT_EQ(shell.opened.size(), handedOut);
        EXPECT_EQ(help->Page(), target.toLocalFile());
        EXPECT_TRUE(fs::is_regular_file(target.toLocalFile().toStdString()));
        EXPECT_FALSE(help->Browser().toPlainText().isEmpty());
      } else {
        // A target that is not a local file goes out to the desktop unchanged, and the window
        // stays on the guide page.
        ASSERT_EQ(shell.opened.size(), handedOut + 1);
        EXPECT_EQ(shell.opened.back().second, target.toString());
        EXPECT_EQ(help->Page(), QPath(kPages / page));
      }
    }
  }
}

TEST_F(HelpWindowTest, ALinkAwayFromTheGuideGoesToTheDesktop) {
  help->ShowPage(QPath(kPages / "TolvarGUI Help.html"));
  // Both a web link and a mail link go out with the "open" verb, exactly as written, and the
  // window stays on its page.
  for (const char* link : {"https://example.org/guide", "mailto:someone@example.org"}) {
    emit help->Browser().anchorClicked(QUrl(QLatin1String(link)));
    ASSERT_FALSE(shell.opened.empty());
    EXPECT_EQ(shell.opened.back(),
              std::make_pair(QStringLiteral("open"), QString::fromLatin1(link)));
    EXPECT_EQ(help->Page(), QPath(kPages / "TolvarGUI Help.html"));
  }
}

}  // namespace
}  // namespace tolvar
