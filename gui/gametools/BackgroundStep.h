// SPDX-License-Identifier: MIT
#pragma once
// One piece of work at a time on a thread of its own, its result handed
// back on the owner's thread through the event loop, so a window stays
// responsive while a large file is read or written.
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace tolvar {

class BackgroundStep : public QObject {
  Q_OBJECT
 public:
  explicit BackgroundStep(QObject* parent = nullptr) : QObject(parent) {}
  // Waits for the work in hand; its result is dropped.
  ~BackgroundStep() override {
    if (m_thread) {
      m_thread->wait();
      delete m_thread;
    }
  }

  bool Running() const { return m_thread != nullptr; }

  // Runs work on its own thread, then done(result) here. Work must own or
  // copy whatever it reads. One step at a time: false while one runs.
  template <class Result>
  bool Start(std::function<Result()> work, std::function<void(Result)> done) {
    if (m_thread)
      return false;
    auto result = std::make_shared<Result>();
    m_thread = QThread::create([work = std::move(work), result] { *result = work(); });
    connect(m_thread, &QThread::finished, this, [this, result, done = std::move(done)] {
      m_thread->deleteLater();
      m_thread = nullptr;
      done(std::move(*result));
    });
    m_thread->start();
    return true;
  }

 private:
  QThread* m_thread = nullptr;
};

}  // namespace tolvar
