// SPDX-License-Identifier: MIT
#include "gui/console/SafeName.h"

namespace tolvar {

// Keeps only characters with codes 32 to 126, except '"' and '&', so "A&B\t" becomes "AB".
QString SafeNameForm(const QString& text) {
  QString safe;
  safe.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 32 && u <= 126 && u != u'"' && u != u'&')
      safe.append(c);
  }
  return safe;
}

}  // namespace tolvar
