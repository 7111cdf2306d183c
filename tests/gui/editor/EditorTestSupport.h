// SPDX-License-Identifier: MIT
#pragma once
// A layout editor session over a layout on disk, with the reopened result
// recorded, for the editor's tests.
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "gui/editor/EditorSession.h"
#include "gui/layout/LayoutText.h"
#include "tests/gui/layout/LayoutTestSupport.h"

namespace tolvar::testing {

// Ten entries: the root, the executable, five files of \media in a row and
// a subfolder with one file.
inline std::string TenEntryLayout() {
  return Lines({"# DISC TITLE  : Demo", "# VIDEO MODE  : NTSC", "D,\\,0,0", "F,\\default.xbe,100,0",
                "D,\\media,0,0", "F,\\media\\a.bik,10,0", "F,\\media\\b.bik,20,0",
                "F,\\media\\c.bik,30,0", "F,\\media\\d.bik,40,0", "F,\\media\\e.bik,50,0",
                "D,\\media\\sub,0,0", "F,\\media\\sub\\x.bin,5,0"});
}

class EditorWorld : public LayoutWorld {
 public:
  EditorWorld() { settings->SetAskFilename(false); }

  // Loads the layout text and opens a session on it.
  EditorSession& Open(const std::string& text = TenEntryLayout()) {
    EXPECT_TRUE(Load(text));
    layout.SetFilenameOriginal(layout.Filename());
    session = std::make_unique<EditorSession>(Context(),
                                              [this](const QString& file) { reopened << file; });
    return *session;
  }

  // The entry lines of a written layout, without the header.
  static QStringList EntryLines(const QString& file) {
    std::string bytes;
    QString error;
    QStringList lines;
    if (!ReadLayoutBytes(file, bytes, &error))
      return lines;
    for (const QString& line : FromLayoutBytes(bytes).split(QStringLiteral("\r\n"))) {
      if (line.startsWith(u'F') || line.startsWith(u'D'))
        lines << line;
    }
    return lines;
  }
  // The entry lines of the loaded layout in this order of indices.
  QStringList LinesOf(const std::vector<qint32>& order) const {
    QStringList lines;
    for (qint32 e : order)
      lines << layout.GetLine(e);
    return lines;
  }
  QString Output() const { return QPath(dir / "Game OPT.lyt"); }

  std::unique_ptr<EditorSession> session;
  QStringList reopened;
};

}  // namespace tolvar::testing
