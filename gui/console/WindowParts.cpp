#include "gui/console/WindowParts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "gui/widgets/FormGeometry.h"

namespace tolvar::console {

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

}  // namespace tolvar::console
