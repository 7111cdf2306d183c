// SPDX-License-Identifier: MIT
#pragma once
// Counting for the main window's progress bar: a run of `total` items moves
// the bar about fifty times, whatever the total.
#include <QtGlobal>

namespace tolvar {

class ProgressRun {
 public:
  static constexpr qint32 kFullWidthTwips = 3975;
  static constexpr qint32 kStartWidthTwips = 15;

  void Start(qint32 total);
  // Counts one item; true when the bar should move (and events run).
  bool Count();
  qint32 WidthTwips() const { return m_width; }
  qint32 Step() const { return m_step; }

 private:
  qint32 m_total = 0;
  qint32 m_count = 0;
  qint32 m_step = 1;
  qint32 m_width = kStartWidthTwips;
};

}  // namespace tolvar
