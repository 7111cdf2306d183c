// SPDX-License-Identifier: MIT
#include "gui/core/ProfileName.h"

#include <algorithm>

namespace tolvar {

// True when every character is printable ASCII other than '"' and '&'; an empty name passes.
bool IsSafeProfileName(const QString& name) {
  return std::all_of(name.begin(), name.end(), [](QChar c) {
    const char16_t u = c.unicode();
    return u >= 32 && u <= 126 && u != u'"' && u != u'&';
  });
}

}  // namespace tolvar
