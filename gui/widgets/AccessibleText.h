// SPDX-License-Identifier: MIT
#pragma once
#include <QAccessibleInterface>
#include <QString>

namespace tolvar {

// The read-only text interface of a control whose whole text is one string,
// so assistive technology can read what is shown, not only the name.
class PlainAccessibleText : public QAccessibleTextInterface {
 public:
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return Shown().mid(start, end - start); }
  int characterCount() const override { return int(Shown().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 protected:
  virtual QString Shown() const = 0;
};

}  // namespace tolvar
