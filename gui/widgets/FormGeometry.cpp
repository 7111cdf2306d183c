// SPDX-License-Identifier: MIT
#include "gui/widgets/FormGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tolvar {

QPoint ClampedFrameTopLeft(const QRect& frame, const QRect& area) {
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  return {x, y};
}

void ApplyFormPosition(QWidget& window, const FormPosition& position, bool all,
                       const ProgramContext& context) {
  QPoint frame(context.PixelsX(position.left), context.PixelsY(position.top));
  const QSize size = all ? QSize(context.PixelsX(position.width), context.PixelsY(position.height))
                         : window.size();
  const QSize frameMargins = window.frameGeometry().size() - window.geometry().size();
  const QScreen* screen = QGuiApplication::screenAt(frame);
  if (!screen)
    screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen)
    frame = ClampedFrameTopLeft(QRect(frame, size + frameMargins), screen->availableGeometry());
  if (window.isVisible()) {
    const QPoint inset = window.geometry().topLeft() - window.frameGeometry().topLeft();
    if (inset.isNull() && window.windowHandle()) {
      // Just shown, the window manager has not yet said how large the frame
      // is: a client area placed by the frame's corner would land a title
      // bar too high (and the window creep up with each restart). The frame
      // itself is placed instead, which the manager does before framing it.
      window.resize(size);
      window.windowHandle()->setFramePosition(frame);
      return;
    }
    // A known frame: the client area goes inside it at once.
    window.setGeometry(QRect(frame + inset, size));
    return;
  }
  window.move(frame);
  window.resize(size);
}

FormPosition CurrentFormPosition(const QWidget& window, const ProgramContext& context) {
  const QPoint topLeft = window.pos();
  return {context.TwipsX(topLeft.x()), context.TwipsY(topLeft.y()), context.TwipsX(window.width()),
          context.TwipsY(window.height())};
}

void LoadFormPosition(QWidget& window, const QString& formName, bool all,
                      const FormPosition& defaults, ProgramContext& context) {
  ApplyFormPosition(window, context.settings->LoadFormPosition(formName, all, defaults), all,
                    context);
}

void SaveFormPosition(const QWidget& window, const QString& formName, bool all,
                      ProgramContext& context) {
  context.settings->SaveFormPosition(formName, CurrentFormPosition(window, context), all);
}

}  // namespace tolvar
