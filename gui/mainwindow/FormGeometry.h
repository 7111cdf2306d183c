#pragma once
// Window places in twips (as the configuration keeps them) <-> the widget's
// frame position and client size in pixels.
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"

class QWidget;

namespace tolvar {

// Moves the window's frame to the position; with all also sizes its client
// area.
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
