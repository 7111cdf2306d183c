#include "SafeName.h"

#include <algorithm>
#include <iterator>

namespace tolvar::remote {
namespace {

bool SafeChar(QChar c) {
  const char16_t u = c.unicode();
  return u >= 32 && u <= 126 && u != u'"' && u != u'&';
}

}  // namespace

bool IsSafeName(const QString& name) {
  return std::all_of(name.begin(), name.end(), SafeChar);
}

QString SafeForm(const QString& name) {
  QString safe;
  std::copy_if(name.begin(), name.end(), std::back_inserter(safe), SafeChar);
  return safe;
}

}  // namespace tolvar::remote
