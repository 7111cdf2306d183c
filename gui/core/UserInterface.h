// SPDX-License-Identifier: MIT
#pragma once
// Everything the user must answer goes through IUserInterface: message boxes,
// folder pickers, open and save dialogs and modal windows. The program runs
// with QtUserInterface; tests hand in a scripted one and queue the answers,
// so no modal loop ever blocks a test.
//
// IDesktopShell is the other way out of the program: opening a document,
// folder or address with the desktop, and starting another program with an
// argument list (never through a shell).
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace tolvar {

enum class MsgButtons { kOK, kYesNo, kYesNoCancel };
enum class MsgIcon { kInformation, kExclamation, kCritical, kQuestion };
enum class MsgResult { kOK, kYes, kNo, kCancel };

struct FileDialogRequest {
  // Description and pattern pairs separated by "|":
  // "Layout files (*.lyt)|*.lyt|All files (*.*)|*.*".
  QString filter;
  QString defaultName;
  QString defaultExtension;  // without the dot
  QString initialFolder;
  QString title;
  bool mustExist = true;         // open dialogs
  bool confirmOverwrite = true;  // save dialogs
};

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;

  // text may hold CR LF line breaks.
  virtual MsgResult MessageBox(QWidget* owner, const QString& text, const QString& title,
                               MsgButtons buttons, MsgIcon icon) = 0;
  // The chosen folder, or empty when cancelled.
  virtual QString BrowseForFolder(QWidget* owner, const QString& title,
                                  const QString& initialFolder) = 0;
  // The chosen file, or empty when cancelled.
  virtual QString OpenFileDialog(QWidget* owner, const FileDialogRequest& request) = 0;
  virtual QString SaveFileDialog(QWidget* owner, const FileDialogRequest& request) = 0;
  // Runs a modal window; the QDialog::DialogCode it ended with.
  virtual int ExecDialog(QDialog& dialog) = 0;
};

class IDesktopShell {
 public:
  virtual ~IDesktopShell() = default;

  // verb "open" (a document or address) or "explore" (a folder). False when
  // the desktop refused.
  virtual bool ShellOpen(const QString& verb, const QString& target) = 0;
  // Starts program detached with exactly these arguments.
  virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
};

}  // namespace tolvar
