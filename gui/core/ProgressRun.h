#pragma once
// Counting for the main window's progress bar: a run of `total` items moves
// the bar about fifty times, whatever the total.
#include <QtGlobal>

namespace tolvar {

class ProgressRun {
 public:
  static constexpr qint32 kFullWidthTwips = 3975;
  static constexpr qint32 kStartWidthTwips = 15;

  void Start(qint32 lTotal);
  // Counts one item; true when the bar should move (and events run).
  bool Count();
  qint32 WidthTwips() const { return m_lWidth; }
  qint32 Step() const { return m_lStep; }

 private:
  qint32 m_lTotal = 0;
  qint32 m_lCount = 0;
  qint32 m_lStep = 1;
  qint32 m_lWidth = kStartWidthTwips;
};

}  // namespace tolvar
