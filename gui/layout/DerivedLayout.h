// SPDX-License-Identifier: MIT
#pragma once
// Shared by every tool that writes a layout derived from the loaded one:
// the choice of its file name and its header.
#include <QString>
#include <QStringList>

#include <functional>

#include "gui/layout/LayoutContext.h"

class QWidget;

namespace tolvar {

enum class LayoutTarget { kCancelled, kInUse, kChosen };

// The save dialog ("Save Layout File As") for a layout a tool writes, asking
// once: the dialog asks nothing itself; a file `inUse` names is refused (the
// caller reports error 13); another existing file is replaced only when the
// user agrees, or switched all other message boxes off. `chosen` is the path.
LayoutTarget AskLayoutTarget(IUserInterface& ui, const Settings& settings, const QString& filter,
                             const QString& defaultName,
                             const std::function<bool(const QString&)>& inUse, QWidget* owner,
                             QString& chosen);

// The file a derived layout is written to. A layout that is itself derived
// is overwritten; otherwise the user is asked (when AskFilename is on) or the
// loaded name + " OPT.lyt" is taken. "" when the user cancelled or chose the
// source layout (which is refused with error 13).
QString DerivedLayoutName(const LayoutContext& ctx);

// The key lines of a derived layout's header followed by the facts the
// loaded layout carries over. Title and title ID come from the game folder
// when it has a title, else from the layout's header.
QStringList DerivedHeader(const LayoutContext& ctx, const QString& optType,
                          const QString& optTypeEx);

}  // namespace tolvar
