// SPDX-License-Identifier: MIT
#include "gui/mainwindow/ModalWatch.h"

namespace tolvar {

// Counts one running window for the life of the call that runs it.
class ModalWatch::Call {
 public:
  // Each Call adds one to the depth for its lifetime. idle is emitted only when the count returns
  // to zero, so a message box opened from inside a running dialog yields one idle signal, when the
  // outer call returns. Copying is deleted so one call cannot be counted down twice.
  explicit Call(ModalWatch& watch) : m_watch(watch) { ++m_watch.m_depth; }
  ~Call() {
    if (--m_watch.m_depth == 0)
      emit m_watch.idle();
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  ModalWatch& m_watch;
};

ModalWatch::ModalWatch(IUserInterface& inner, QObject* parent) : QObject(parent), m_inner(inner) {}

// The Call lives across the inner call, and its destructor also runs if that call exits by an
// exception, so the count stays balanced.
MsgResult ModalWatch::MessageBox(QWidget* owner, const QString& text, const QString& title,
                                 MsgButtons buttons, MsgIcon icon) {
  const Call call(*this);
  return m_inner.MessageBox(owner, text, title, buttons, icon);
}

QString ModalWatch::BrowseForFolder(QWidget* owner, const QString& title,
                                    const QString& initialFolder) {
  const Call call(*this);
  return m_inner.BrowseForFolder(owner, title, initialFolder);
}

QString ModalWatch::OpenFileDialog(QWidget* owner, const FileDialogRequest& request) {
  const Call call(*this);
  return m_inner.OpenFileDialog(owner, request);
}

QString ModalWatch::SaveFileDialog(QWidget* owner, const FileDialogRequest& request) {
  const Call call(*this);
  return m_inner.SaveFileDialog(owner, request);
}

int ModalWatch::ExecDialog(QDialog& dialog) {
  const Call call(*this);
  return m_inner.ExecDialog(dialog);
}

}  // namespace tolvar
