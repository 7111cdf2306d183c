// SPDX-License-Identifier: MIT
#include "gui/mainwindow/WindowClosing.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace tolvar {
namespace {

bool IsOtherWindow(const QWidget* window, const QWidget& main, const QList<const QWidget*>& keep) {
  if (window == nullptr || window == &main || keep.contains(window) || !window->isVisible())
    return false;
  // Menus and tips go by themselves.
  const Qt::WindowType type = window->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

QWidget* NextWindow(const QWidget& main, const QList<const QWidget*>& keep) {
  if (QWidget* modal = QApplication::activeModalWidget(); IsOtherWindow(modal, main, keep))
    return modal;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (IsOtherWindow(window, main, keep))
      return window;
  }
  return nullptr;
}

}  // namespace

bool CloseOtherWindows(const QWidget& main, const QList<const QWidget*>& keep) {
  // A window that closes may open the next step of its work; that one is
  // asked too. Each window gets one request.
  QList<QPointer<QWidget>> asked;
  while (QWidget* window = NextWindow(main, keep)) {
    if (asked.contains(window))
      return false;
    asked.append(window);
    const QPointer<QWidget> guard(window);
    if (!window->close() && guard && guard->isVisible())
      return false;
  }
  return true;
}

}  // namespace tolvar
