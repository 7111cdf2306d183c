// SPDX-License-Identifier: MIT
#pragma once
// The one window a step-by-step flow (options, checks, progress) shows at a
// time, application-modal. It goes once its finished signal has returned, or
// with its holder; showing the next one replaces it.
#include <QDialog>
#include <QObject>

#include <functional>
#include <memory>

namespace tolvar {

class FlowWindow {
 public:
  QDialog* Current() const { return m_window.get(); }

  // Takes `window`; `closed` runs, with `context` alive, when it finishes.
  void Show(QObject* context, QDialog* window, const std::function<void(QDialog*)>& closed) {
    m_window.reset(window);
    window->setWindowModality(Qt::ApplicationModal);
    QObject::connect(window, &QDialog::finished, context, [this, window, closed] {
      // Still inside the window's own signal: it goes once that has returned.
      if (m_window.get() == window)
        m_window.release()->deleteLater();
      closed(window);
    });
    window->show();
  }

 private:
  std::unique_ptr<QDialog> m_window;
};

}  // namespace tolvar
