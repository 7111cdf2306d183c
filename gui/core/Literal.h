// SPDX-License-Identifier: MIT
#pragma once
// A literal of the program's source as a QString: the sources are UTF-8 and
// the texts they spell mostly ASCII.
#include <QString>

namespace tolvar {

inline QString L(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace tolvar
