/*
 * Converts window places between twips, as the settings store them, and pixels, using the program
 * context's conversions, and moves windows accordingly. LoadFormPosition reads a place from the
 * settings and applies it. SaveFormPosition measures the window and writes the place back.
 */
#include "gui/mainwindow/FormGeometry.h"

#include <QWidget>

namespace tolvar {

void ApplyFormPosition(QWidget& window, const FormPosition& position, bool bAll,
                       const ProgramContext& context) {
  const QPoint frame(context.PixelsX(position.lLeft), context.PixelsY(position.lTop));
  // Without bAll the window keeps its current size and only moves.
  const QSize size =
      bAll ? QSize(context.PixelsX(position.lWidth), context.PixelsY(position.lHeight))
           : window.size();
  if (window.isVisible()) {
    // A shown window knows its frame: place the client area inside it.
    const QPoint inset = window.geometry().topLeft() - window.frameGeometry().topLeft();
    window.setGeometry(QRect(frame + inset, size));
    return;
  }
  window.move(frame);
  window.resize(size);
}

FormPosition CurrentFormPosition(const QWidget& window, const ProgramContext& context) {
  // pos() is the frame's top-left corner, while width() and height() are the client size.
  const QPoint topLeft = window.pos();
  return {context.TwipsX(topLeft.x()), context.TwipsY(topLeft.y()), context.TwipsX(window.width()),
          context.TwipsY(window.height())};
}

void LoadFormPosition(QWidget& window, const QString& sFormName, bool bAll,
                      const FormPosition& defaults, ProgramContext& context) {
  ApplyFormPosition(window, context.settings->LoadFormPosition(sFormName, bAll, defaults), bAll,
                    context);
}

void SaveFormPosition(const QWidget& window, const QString& sFormName, bool bAll,
                      ProgramContext& context) {
  context.settings->SaveFormPosition(sFormName, CurrentFormPosition(window, context), bAll);
}

}  // namespace tolvar
