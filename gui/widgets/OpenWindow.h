// SPDX-License-Identifier: MIT
#pragma once
// A window without a parent that deletes itself when closed, held by the
// object that opened it: while still open, it goes when the holder goes, so
// it never outlives what it was given. Declare the holder after whatever the
// window uses.
#include <QPointer>

namespace tolvar {

template <class Window>
class OpenWindow {
 public:
  OpenWindow() = default;
  ~OpenWindow() { delete m_window.data(); }
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;

  // Holds window from now on; one held before is left to close itself.
  void Hold(Window* window) { m_window = window; }
  // Null once the window is gone.
  Window* Get() const { return m_window.data(); }

 private:
  QPointer<Window> m_window;
};

}  // namespace tolvar
