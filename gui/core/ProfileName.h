#pragma once
// Profile and shortcut names are embedded in configuration path predicates,
// so they may hold only printable ASCII other than '"' and '&'.
#include <QString>

namespace tolvar::remote {

bool IsSafeName(const QString& name);
// The name with every character a safe name may not hold removed.
QString SafeForm(const QString& name);

}  // namespace tolvar::remote
