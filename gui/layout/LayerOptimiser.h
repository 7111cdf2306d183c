// SPDX-License-Identifier: MIT
#pragma once
// Layer optimisation of a layout taken from a dual-layer disc: the layer 1
// entries first (Type 1 in their order, Type 2 reversed), then layer 0.
#include <QString>

#include "gui/layout/LayoutContext.h"

namespace tolvar {

enum OptType : int { kOptType1 = 1, kOptType2 = 2 };

// Writes the optimised layout of ctx.layout to file, replacing it. False
// when the layout has no layer 1 start or the file cannot be written.
bool CreateOptType(const LayoutContext& ctx, const QString& file, int type);

// The menu command: chooses the output name, logs, writes. Returns the
// written file, or "" when cancelled or failed (failure is logged and shown
// as error 11). The caller reopens the result.
QString ApplyOptType(const LayoutContext& ctx, int type);

}  // namespace tolvar
