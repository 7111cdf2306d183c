// SPDX-License-Identifier: MIT
#pragma once
// What the layout tests share: a scripted host (catalogue texts, queued
// answers), game folders on disk and on the console, the real settings
// object on a copy of the shipped configuration, and the log's texts.
#include <QString>
#include <QStringList>

#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgressHost.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderView.h"
#include "gui/layout/LayoutContext.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutText.h"
#include "tests/support/TempDir.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << "[\n";
  for (const QString& s : list)
    *os << "  " << s.toStdString() << '\n';
  *os << ']';
}
QT_END_NAMESPACE

namespace tolvar::testing {

inline QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}
inline QString QPath(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

struct DialogCall {
  QString filter, defaultName, defaultExtension, initialFolder, title;
};

// The dialogs, questions and progress bar of the program around the layout
// tools. Answers are queued by the test; every question and dialog is
// recorded as the catalogue number and caller's text it showed.
class ScriptedHost : public IUserInterface, public ProgressHost {
 public:
  MsgResult MessageBox(QWidget*, const QString& text, const QString& title, MsgButtons buttons,
                       MsgIcon) override {
    if (buttons == MsgButtons::kOK) {
      shownErrors.push_back(ErrorNumberOf(text));
      return MsgResult::kOK;
    }
    confirmations.push_back(ConfirmationOf(text, title));
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty())
      answers.pop_front();
    return yes ? MsgResult::kYes : MsgResult::kNo;
  }
  QString BrowseForFolder(QWidget*, const QString&, const QString&) override { return NextFile(); }
  QString OpenFileDialog(QWidget*, const FileDialogRequest& r) override {
    dialogs.push_back({r.filter, QString(), QString(), r.initialFolder, r.title});
    return NextFile();
  }
  QString SaveFileDialog(QWidget*, const FileDialogRequest& r) override {
    dialogs.push_back({r.filter, r.defaultName, r.defaultExtension, r.initialFolder, r.title});
    return NextFile();
  }
  int ExecDialog(QDialog&) override { return 0; }

  void ShowLog() override { ++logShown; }
  void ProgressBar(qint32 status) override {
    if (status > 0)
      progressTotal = status;
    else
      ++progressSteps;
  }
  void ProgressBarClear(bool) override { ++progressCleared; }

  std::deque<bool> answers;   // for the confirmations; No when empty
  std::deque<QString> files;  // for the dialogs; cancelled when empty
  std::vector<std::pair<int, QString>> confirmations;
  std::vector<DialogCall> dialogs;
  std::vector<int> shownErrors;
  int logShown = 0;
  qint32 progressTotal = 0;
  qint32 progressSteps = 0;
  int progressCleared = 0;

 private:
  QString NextFile() {
    if (files.empty())
      return QString();
    QString f = files.front();
    files.pop_front();
    return f;
  }
  // The catalogue error whose text was shown; 0 for none.
  static int ErrorNumberOf(const QString& text) {
    for (int n = 1; n <= 33; ++n) {
      if (ErrorText(n) == text)
        return n;
    }
    return 0;
  }
  // The confirmation whose template the text fills, with the caller's part.
  static std::pair<int, QString> ConfirmationOf(const QString& text, const QString& title) {
    const QString mark = QStringLiteral("\x01");
    for (int n = 1; n <= 9; ++n) {
      const Confirmation c = ConfirmationFor(n, mark);
      if (c.title != title)
        continue;
      const qsizetype at = c.text.indexOf(mark);
      if (at < 0) {
        if (c.text == text)
          return {n, QString()};
        continue;
      }
      const QString head = c.text.left(at), tail = c.text.mid(at + mark.size());
      if (text.startsWith(head) && text.endsWith(tail) && text.size() >= head.size() + tail.size())
        return {n, text.mid(head.size(), text.size() - head.size() - tail.size())};
    }
    return {0, text};
  }
};

// A listing entry of a console game folder.
struct ConsoleItem {
  QString type;
  QString path;
  qint64 size = 0;
};

// A game folder on this computer (a real folder) or on the console (a
// listing), or none.
class TestGameFolder : public GameFolderView {
 public:
  bool FolderIsSet() const override { return set; }
  bool FolderIsLocalPath() const override { return local; }
  QString Folder() const override { return folder; }
  QString DiscTitle() const override { return title; }
  QString DiscTitleID() const override { return titleId; }
  bool DefaultXBEExists() const override {
    if (!local)
      return ConsoleFileExists(QStringLiteral("\\default.xbe"));
    return std::filesystem::is_regular_file(std::filesystem::path(folder.toStdString()) /
                                            "default.xbe");
  }
  qint32 ConsoleEntryCount() const override { return static_cast<qint32>(listing.size()); }
  QString ConsoleEntryType(qint32 l) const override { return listing[l - 1].type; }
  QString ConsoleEntryPath(qint32 l) const override { return listing[l - 1].path; }
  qint64 ConsoleEntrySize(qint32 l) const override { return listing[l - 1].size; }
  bool ConsoleFileExists(const QString& s) const override { return Find(u"F", s); }
  bool ConsoleFolderExists(const QString& s) const override { return Find(u"D", s); }

  void SetLocal(const std::filesystem::path& path) {
    set = true;
    local = true;
    folder = QPath(path);
  }
  void SetConsole(const QString& consoleFolder, std::vector<ConsoleItem> items) {
    set = true;
    local = false;
    folder = consoleFolder;
    listing = {{QStringLiteral("D"), QStringLiteral("\\"), 0}};
    listing.insert(listing.end(), items.begin(), items.end());
  }

  bool set = false;
  bool local = true;
  QString folder;
  QString title = QStringLiteral("Tolvar Demo");
  QString titleId = QStringLiteral("4D530004");
  std::vector<ConsoleItem> listing;

 private:
  bool Find(QStringView type, const QString& s) const {
    for (const ConsoleItem& item : listing) {
      if (item.type == type && item.path.compare(s, Qt::CaseInsensitive) == 0)
        return true;
    }
    return false;
  }
};

class RecordingEditor : public EditorHandOver {
 public:
  void HandOver(int mode, const std::vector<qint32>& fileList, const QString& message) override {
    calls.push_back({mode, fileList, message});
  }
  struct Call {
    int mode;
    std::vector<qint32> list;
    QString message;
  };
  std::vector<Call> calls;
};

// The main window's objects for one test, in a fresh folder.
class LayoutWorld {
 public:
  LayoutWorld() {
    const auto config = dir / "install/TolvarGUI.xml";
    std::filesystem::create_directories(config.parent_path());
    std::filesystem::copy_file(std::filesystem::path(TOLVAR_SOURCE_DIR) / "gui/core/TolvarGUI.xml",
                               config);
    settings =
        std::make_unique<Settings>(QPath(config), QPath(config.parent_path()), QPath(dir.path()));
  }

  LayoutContext Context() { return {layout, gameFolder, *settings, host, host, log}; }

  // Writes text (Windows-1252 bytes as given) and returns its path.
  QString Write(const std::string& name, const std::string& text) {
    WriteText(dir / name, text);
    return QPath(dir / name);
  }
  bool Load(const std::string& text, const std::string& name = "Game.lyt") {
    return layout.LoadLayout(Write(name, text));
  }
  QStringList LogTexts() const {
    QStringList texts;
    for (const LogEntry& e : log.entries())
      texts << e.text;
    return texts;
  }
  // The log from the first entry with this text on.
  QStringList LogFrom(const QString& first) const {
    const QStringList all = LogTexts();
    const qsizetype at = all.indexOf(first);
    return at < 0 ? QStringList() : all.mid(at);
  }
  bool Logged(const QString& text) const { return LogTexts().contains(text); }

  TempDir dir;
  LogModel log;
  ScriptedHost host;
  TestGameFolder gameFolder;
  std::unique_ptr<Settings> settings;
  LayoutFile layout{log, host};
};

// "D,\,0,0"-style lines joined with CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines)
    text += l + "\r\n";
  return text;
}

}  // namespace tolvar::testing
