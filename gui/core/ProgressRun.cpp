// SPDX-License-Identifier: MIT
#include "gui/core/ProgressRun.h"

#include <algorithm>
#include <cmath>

namespace tolvar {

void ProgressRun::Start(qint32 total) {
  m_total = std::max<qint32>(total, 1);
  m_count = 0;
  // The step is 2% of the total, at least 1: 1000 items give a step of 20 and fifty moves, while
  // 30 items give a step of 1.
  m_step = std::max<qint32>(1, qint32(std::lround(m_total * 0.02)));
  m_width = kStartWidthTwips;
}

bool ProgressRun::Count() {
  ++m_count;
  if (m_count % m_step != 0)
    return false;
  // Clamped, so counting past the total keeps the bar at full width.
  const double fraction = std::min(1.0, double(m_count) / double(m_total));
  m_width = qint32(std::lround(fraction * kFullWidthTwips));
  return true;
}

}  // namespace tolvar
