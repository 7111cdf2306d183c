// SPDX-License-Identifier: MIT
#pragma once
// The real dialogs and desktop hand-offs of the running program.
#include "gui/core/UserInterface.h"

class QFileDialog;

namespace tolvar {

// "Layout files (*.lyt)|*.lyt|All files (*.*)|*.*" in the form Qt's file
// dialogs take: "Layout files (*.lyt);;All files (*)".
QStringList QtNameFilters(const QString& filter);

// Sets `dialog` up as the request asks. A save dialog's default extension
// follows the chosen filter when that has one extension.
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save);

class QtUserInterface : public IUserInterface {
 public:
  MsgResult MessageBox(QWidget* owner, const QString& text, const QString& title,
                       MsgButtons buttons, MsgIcon icon) override;
  QString BrowseForFolder(QWidget* owner, const QString& title,
                          const QString& initialFolder) override;
  QString OpenFileDialog(QWidget* owner, const FileDialogRequest& request) override;
  QString SaveFileDialog(QWidget* owner, const FileDialogRequest& request) override;
  int ExecDialog(QDialog& dialog) override;
};

class QtDesktopShell : public IDesktopShell {
 public:
  bool ShellOpen(const QString& verb, const QString& target) override;
  bool StartProgram(const QString& program, const QStringList& arguments) override;
};

}  // namespace tolvar
