// SPDX-License-Identifier: MIT
#pragma once
// Window places in twips (as the configuration keeps them) <-> the widget's
// frame position and client size in pixels.
#include <QPoint>
#include <QRect>

#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"

class QWidget;

namespace tolvar {

// Where a frame of `frame`'s size may stand so that it lies inside `area`,
// as near to `frame`'s place as it can; a frame larger than the area keeps
// its top-left corner in it.
QPoint ClampedFrameTopLeft(const QRect& frame, const QRect& area);

// Moves the window's frame to the position, kept inside the available area
// of the screen it lands on (a place saved on a larger screen, or a window
// aligned past the screen's edge, comes back into view); with all also sizes
// its client area. The frame's corner is what CurrentFormPosition gives
// back, so a place saved and restored stays where it was.
void ApplyFormPosition(QWidget& window, const FormPosition& position, bool all,
                       const ProgramContext& context);
// The frame's top-left corner and the client area's size.
FormPosition CurrentFormPosition(const QWidget& window, const ProgramContext& context);

// LoadFormPosition and SaveFormPosition of the settings, applied to a window.
void LoadFormPosition(QWidget& window, const QString& formName, bool all,
                      const FormPosition& defaults, ProgramContext& context);
void SaveFormPosition(const QWidget& window, const QString& formName, bool all,
                      ProgramContext& context);

}  // namespace tolvar
