// SPDX-License-Identifier: MIT
#pragma once
// The program's own small icon set, drawn in code so that it scales to any
// screen: the log entry icons by number and the pictures of the main
// window's buttons.
#include <QIcon>

namespace tolvar {

// Icon of log entry kind icon (LogIcon numbers); a null icon for 0 and for
// numbers without a picture.
QIcon LogIconFor(int icon);
// Whether LogIconFor(icon) draws something.
bool HasLogIcon(int icon);

enum class ButtonPicture {
  kProgram,       // the window icon
  kGetLayouts,    // a page coming down
  kWizard,        // a wand
  kXbox,          // a console
  kBrowseFolder,  // an open folder
  kMakeISO,       // a disc being written
  kExtractISO,    // a disc being read
};
QIcon ButtonIcon(ButtonPicture picture);

}  // namespace tolvar
