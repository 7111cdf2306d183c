// SPDX-License-Identifier: MIT
#pragma once
// Writes the files of a download on a thread of its own, so taking bytes off
// the network and putting them on disk overlap and a slow disk never holds
// the window thread. Calls queue work that is done in call order and return
// at once. Memory stays bounded by the caller: once more than the queue's
// limit waits for the disk, HasRoom turns false, and a caller that finds it
// so takes no more bytes off the network until room() comes.
//
// Each file is a remote::PartFile: it takes its name only once committed, and
// one left uncommitted (a failure, Discard, destruction) is removed.
//
// The signals come from the writing thread; a receiver on the window thread
// gets them queued.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvar::download {

class StreamWriter : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxQueuedBytes = 8 * 1048576;

  // `beforeWrite`, when given, runs on the writing thread before each write
  // step: tests make the disk slow with it, and the queue short.
  explicit StreamWriter(std::function<void()> beforeWrite = {},
                        qint64 maxQueuedBytes = kMaxQueuedBytes);
  ~StreamWriter() override;  // drops what is queued, committed or not
  StreamWriter(const StreamWriter&) = delete;
  StreamWriter& operator=(const StreamWriter&) = delete;

  void Open(const QString& path);
  // `size` bytes of `block` from `offset`; the block is shared, not copied.
  void Write(const QByteArray& block, qint64 offset, qint64 size);
  void Commit();

  // False while more than the limit waits for the disk; each such answer
  // counts in RoomWaits and is followed by room() once there is room again
  // (or the writing failed).
  bool HasRoom();
  // Everything queued is done (or something failed); drained() follows
  // each time the queue runs empty.
  bool Idle() const;

  // A buffer for the next block: one the writer is done with, when there
  // is one, so blocks are not allocated afresh.
  QByteArray TakeFreeBuffer();

  // Waits until everything queued is done; false when something failed.
  // Blocks: not for the window thread.
  bool Drain();
  // Finishes the files queued whole, drops the rest and removes the file in
  // hand; returns when that is done.
  void Discard();

  // Without waiting: the first failure, if any: the file and the system's
  // reason.
  bool Failed() const;
  QString FailedPath() const;
  QString FailureText() const;

  // Bytes on disk so far: a disk that still writes is not a stalled transfer.
  qint64 WrittenBytes() const { return m_writtenBytes.load(); }
  // The most bytes ever queued ahead of the disk, and how often a caller
  // found no room: what shows that memory stays bounded.
  qint64 PeakQueuedBytes() const;
  int RoomWaits() const;

 signals:
  void room();
  void drained();
  void failed();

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
  // Writes one batch; steps after its last commit are left once a discard
  // or the end is asked for. False on the first failure.
  bool WriteBatch(std::deque<Step>& batch, QString* path, QString* failure);

  mutable std::mutex m_mutex;
  std::condition_variable m_work;  // the thread waits for steps
  std::condition_variable m_done;  // Drain and Discard wait for the thread
  std::deque<Step> m_steps;
  std::vector<QByteArray> m_free;
  qint64 m_queuedBytes = 0;
  qint64 m_peakQueuedBytes = 0;
  int m_roomWaits = 0;
  bool m_roomWanted = false;
  std::function<void()> m_beforeWrite;
  const qint64 m_maxQueuedBytes;
  bool m_busy = false;  // the thread holds a batch of steps
  bool m_stopping = false;
  bool m_discard = false;
  std::atomic<bool> m_leaveBatch{false};  // Discard or the end asked: the file in hand goes
  std::atomic<qint64> m_writtenBytes{0};
  bool m_failed = false;
  QString m_failedPath;
  QString m_failureText;
  std::thread m_thread;
};

}  // namespace tolvar::download
