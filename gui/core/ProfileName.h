// SPDX-License-Identifier: MIT
#pragma once
// Profile and shortcut names are embedded in configuration path predicates,
// so they may hold only printable ASCII other than '"' and '&'.
#include <QString>

namespace tolvar {

bool IsSafeProfileName(const QString& name);

}  // namespace tolvar
