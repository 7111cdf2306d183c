#include "gui/core/ProgressRun.h"

#include <algorithm>
#include <cmath>

namespace tolvar {

void ProgressRun::Start(qint32 lTotal) {
  m_lTotal = std::max<qint32>(lTotal, 1);
  m_lCount = 0;
  m_lStep = std::max<qint32>(1, qint32(std::lround(m_lTotal * 0.02)));
  m_lWidth = kStartWidthTwips;
}

bool ProgressRun::Count() {
  ++m_lCount;
  if (m_lCount % m_lStep != 0)
    return false;
  const double fraction = std::min(1.0, double(m_lCount) / double(m_lTotal));
  m_lWidth = qint32(std::lround(fraction * kFullWidthTwips));
  return true;
}

}  // namespace tolvar
