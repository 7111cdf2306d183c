// SPDX-License-Identifier: MIT
#pragma once
// Test doubles for the desktop program: a user interface that answers from
// queues and records what it was asked, a desktop that records what it was
// told to open or start, and a program started from a temporary
// installation folder.
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/TolvarApplication.h"
#include "gui/core/UserInterface.h"
#include "tests/support/TempDir.h"

class QWidget;

namespace tolvar::testing {

class ScriptedUserInterface : public IUserInterface {
 public:
  struct Message {
    QString text;
    QString title;
    MsgButtons buttons;
    MsgIcon icon;
  };

  // Answers handed out in order; without one, a message box gives OK, No or
  // Cancel (the safe answer) and a dialog gives "" or Rejected.
  std::deque<MsgResult> answers;
  std::deque<QString> paths;
  std::deque<int> dialogResults;
  // When set, runs each modal window instead of the queue (a test drives
  // the window and returns its result; nested windows come here too).
  std::function<int(QDialog&)> onDialog;

  std::vector<Message> messages;
  std::vector<FileDialogRequest> fileDialogs;
  std::vector<std::pair<QString, QString>> folderPickers;  // title, initial folder
  std::vector<QString> dialogs;                            // object names of modal windows

  MsgResult MessageBox(QWidget* owner, const QString& text, const QString& title,
                       MsgButtons buttons, MsgIcon icon) override;
  QString BrowseForFolder(QWidget* owner, const QString& title,
                          const QString& initialFolder) override;
  QString OpenFileDialog(QWidget* owner, const FileDialogRequest& request) override;
  QString SaveFileDialog(QWidget* owner, const FileDialogRequest& request) override;
  int ExecDialog(QDialog& dialog) override;

 private:
  QString NextPath();
};

class RecordingShell : public IDesktopShell {
 public:
  struct Started {
    QString program;
    QStringList arguments;
  };
  std::vector<std::pair<QString, QString>> opened;  // verb, target
  std::vector<Started> started;
  bool refuses = false;  // as a desktop without a program for the target

  bool ShellOpen(const QString& verb, const QString& target) override;
  bool StartProgram(const QString& program, const QStringList& arguments) override;
};

QString QPath(const std::filesystem::path& path);

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const QString& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_name;
  QByteArray m_saved;
};

// The shipped configuration file's text.
std::string ShippedConfiguration();
// `text` with `replace` substituted for the first `find` (which must occur).
std::string ReplaceOnce(std::string text, const std::string& find, const std::string& replace);
// The shipped configuration with one substitution.
std::string ShippedConfigurationWith(const std::string& find, const std::string& replace);

// A program installed in a temporary folder (its configuration beside a
// TolvarGUI that need not exist) with its own lock folder.
class ProgramFixture {
 public:
  explicit ProgramFixture(const std::string& configuration = ShippedConfiguration());
  ~ProgramFixture();

  StartupOutcome Start(const QStringList& arguments = {});
  // A second program object on the same installation and lock folder.
  std::unique_ptr<TolvarApplication> StartAnother(ScriptedUserInterface& ui,
                                                  StartupOutcome& outcome);

  MainWindow& Main() { return *program->Window(); }
  ProgramContext& Context() { return program->Context(); }
  std::filesystem::path InstallFolder() const { return dir / "install"; }
  std::filesystem::path ConfigFile() const { return InstallFolder() / "TolvarGUI.xml"; }
  StartupRequest Request(const QStringList& arguments) const;
  // Closes the main window (the settings are saved) and returns the file.
  std::string CloseAndReadConfiguration();

  TempDir dir;
  ScriptedUserInterface ui;
  RecordingShell shell;
  std::unique_ptr<TolvarApplication> program;
};

// Saves the widget as drawn to $TOLVAR_SCREENSHOT_DIR/<name>.png when that
// names a folder, so a run can be looked at; false when the drawing is empty.
bool KeepScreenshot(QWidget& widget, const QString& name);

}  // namespace tolvar::testing
