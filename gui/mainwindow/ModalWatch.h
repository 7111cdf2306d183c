// SPDX-License-Identifier: MIT
#pragma once
// The program's user interface with a count of the modal windows, questions
// and dialogs it is running. While one runs, the call that opened it is
// still on the stack and uses the work in hand: the main window does not
// unload under it, and ends the program once every such call has returned.
#include <QObject>

#include "gui/core/UserInterface.h"

namespace tolvar {

class ModalWatch : public QObject, public IUserInterface {
  Q_OBJECT
 public:
  // `inner` shows the windows; it must outlive the watch.
  explicit ModalWatch(IUserInterface& inner, QObject* parent = nullptr);

  // How many modal windows, questions and dialogs are running.
  int Depth() const { return m_depth; }

  MsgResult MessageBox(QWidget* owner, const QString& text, const QString& title,
                       MsgButtons buttons, MsgIcon icon) override;
  QString BrowseForFolder(QWidget* owner, const QString& title,
                          const QString& initialFolder) override;
  QString OpenFileDialog(QWidget* owner, const FileDialogRequest& request) override;
  QString SaveFileDialog(QWidget* owner, const FileDialogRequest& request) override;
  int ExecDialog(QDialog& dialog) override;

 signals:
  // The last of them has returned to its caller.
  void idle();

 private:
  class Call;

  IUserInterface& m_inner;
  int m_depth = 0;
};

}  // namespace tolvar
