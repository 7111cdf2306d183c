// SPDX-License-Identifier: MIT
#include "gui/console/WindowParts.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include "gui/console/SafeName.h"
#include "gui/widgets/FormGeometry.h"

namespace tolvar::console {

// The default corner is the centre of the parent's frame, or of the primary screen's free area,
// less half the window size. A 340x150 window around centre (800,450) gets corner (630,375),
// converted to twips. The window must already have its final size.
void RestorePosition(QWidget& window, const char* formName, QWidget* parent,
                     ProgramContext& context) {
  const QSize size = window.size();
  QRect around = parent != nullptr ? parent->frameGeometry()
                                   : QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint corner = around.center() - QPoint(size.width() / 2, size.height() / 2);
  LoadFormPosition(window, L(formName), false,
                   {context.TwipsX(corner.x()), context.TwipsY(corner.y()), 0, 0}, context);
}

void StorePosition(const QWidget& window, const char* formName, ProgramContext& context) {
  SaveFormPosition(window, L(formName), false, context);
}

// Only user typing (textEdited) is filtered, not setText. The cursor moves back by the number of
// characters removed and is clamped at 0. Example: typing '&' at position 3 of "ab" leaves "ab"
// with the cursor at 2.
void KeepSafeName(QLineEdit& box) {
  QObject::connect(&box, &QLineEdit::textEdited, &box, [&box](const QString& text) {
    const QString safe = SafeNameForm(text);
    if (safe != text) {
      const int cursor = box.cursorPosition() - int(text.size() - safe.size());
      box.setText(safe);
      box.setCursorPosition(qMax(0, cursor));
    }
  });
}

}  // namespace tolvar::console
