// SPDX-License-Identifier: MIT
#pragma once
// Writes the files of a boost stream on a thread of its own, so taking bytes
// off the socket and putting them on disk overlap. Calls queue work that is
// done in call order; a caller that queues more than kMaxQueuedBytes ahead
// of the disk waits, so memory stays bounded.
//
// Each file is a remote::PartFile: it takes its name only once committed, and
// one left uncommitted (a failure, Discard, destruction) is removed.
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvar::download {

class StreamWriter {
 public:
  static constexpr qint64 kMaxQueuedBytes = 8 * 1048576;

  // `beforeWrite`, when given, runs on the writing thread before each write
  // step: tests make the disk slow with it.
  explicit StreamWriter(std::function<void()> beforeWrite = {});
  ~StreamWriter();  // drops what is queued, committed or not
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  void Open(const QString& path);
  // `size` bytes of `block` from `offset`; the block is shared, not copied.
  void Write(const QByteArray& block, qint64 offset, qint64 size);
  void Commit();

  // A buffer for the next block: one the writer is done with, when there
  // is one, so blocks are not allocated afresh.
  QByteArray TakeFreeBuffer();

  // Waits until everything queued is done; false when something failed.
  bool Drain();
  // Finishes the files queued whole, drops the rest and removes the file in
  // hand; returns when that is done.
  void Discard();

  // Without waiting: the first failure, if any.
  bool Failed() const;
  QString FailedPath() const;
  QString FailureText() const;

  // The most bytes ever queued ahead of the disk, and how often a caller
  // waited for room: what shows that memory stays bounded.
  qint64 PeakQueuedBytes() const;
  int RoomWaits() const;

 private:
  struct Step {
    enum Kind { kOpen, kWrite, kCommit } kind;
    QString path;
    QByteArray block;
    qint64 offset = 0;
    qint64 size = 0;
  };
  void Queue(Step step);
  void Run();

  mutable std::mutex m_mutex;
  std::condition_variable m_work;  // the thread waits for steps
  std::condition_variable m_done;  // callers wait for room, a drain or a discard
  std::deque<Step> m_steps;
  std::vector<QByteArray> m_free;
  qint64 m_queuedBytes = 0;
  qint64 m_peakQueuedBytes = 0;
  int m_roomWaits = 0;
  std::function<void()> m_beforeWrite;
  bool m_busy = false;  // the thread holds a batch of steps
  bool m_stopping = false;
  bool m_discard = false;
  bool m_failed = false;
  QString m_failedPath;
  QString m_failureText;
  std::thread m_thread;
};

}  // namespace tolvar::download
