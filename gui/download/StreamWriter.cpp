// SPDX-License-Identifier: MIT
#include "gui/download/StreamWriter.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "gui/remote/PartFile.h"

namespace tolvar::download {

namespace {
// Enough spare buffers to keep the queue full without allocating.
constexpr size_t kMaxFreeBuffers = 12;
}  // namespace

StreamWriter::StreamWriter(std::function<void()> beforeWrite, qint64 maxQueuedBytes)
    : m_beforeWrite(std::move(beforeWrite)),
      m_maxQueuedBytes(maxQueuedBytes),
      m_thread([this] { Run(); }) {}

StreamWriter::~StreamWriter() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_discard = true;
    m_steps.clear();
  }
  m_leaveBatch = true;
  m_work.notify_one();
  m_thread.join();
}

void StreamWriter::Queue(Step step) {
  std::lock_guard lock(m_mutex);
  if (m_failed)
    return;  // nothing more is written after a failure
  // A thread at work takes new steps when it looks again; only an idle one
  // needs waking.
  const bool idle = m_steps.empty() && !m_busy;
  m_queuedBytes += step.size;
  m_peakQueuedBytes = std::max(m_peakQueuedBytes, m_queuedBytes);
  m_steps.push_back(std::move(step));
  if (idle)
    m_work.notify_one();
}

void StreamWriter::Open(const QString& path) {
  Queue({Step::kOpen, path, {}, 0, 0});
}

void StreamWriter::Write(const QByteArray& block, qint64 offset, qint64 size) {
  Queue({Step::kWrite, {}, block, offset, size});
}

void StreamWriter::Commit() {
  Queue({Step::kCommit, {}, {}, 0, 0});
}

bool StreamWriter::HasRoom() {
  std::lock_guard lock(m_mutex);
  if (m_failed || m_queuedBytes <= m_maxQueuedBytes)
    return true;
  ++m_roomWaits;
  m_roomWanted = true;
  return false;
}

bool StreamWriter::Idle() const {
  std::lock_guard lock(m_mutex);
  return (m_steps.empty() && !m_busy) || m_failed;
}

QByteArray StreamWriter::TakeFreeBuffer() {
  std::lock_guard lock(m_mutex);
  if (m_free.empty())
    return QByteArray();
  QByteArray buffer = std::move(m_free.back());
  m_free.pop_back();
  return buffer;
}

bool StreamWriter::Drain() {
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [this] { return (m_steps.empty() && !m_busy) || m_failed; });
  return !m_failed;
}

void StreamWriter::Discard() {
  std::unique_lock lock(m_mutex);
  // Files that arrived whole still take their names; only the one in hand
  // goes.
  auto keep = m_steps.end();
  while (keep != m_steps.begin() && std::prev(keep)->kind != Step::kCommit)
    --keep;
  for (auto it = keep; it != m_steps.end(); ++it)
    m_queuedBytes -= it->size;
  m_steps.erase(keep, m_steps.end());
  // With nothing whole left behind it, the file in hand is in the batch the
  // thread holds: it need not be written out first.
  if (m_steps.empty())
    m_leaveBatch = true;
  m_discard = true;
  m_work.notify_one();
  m_done.wait(lock, [this] { return !m_discard; });
}

bool StreamWriter::Failed() const {
  std::lock_guard lock(m_mutex);
  return m_failed;
}

QString StreamWriter::FailedPath() const {
  std::lock_guard lock(m_mutex);
  return m_failedPath;
}

QString StreamWriter::FailureText() const {
  std::lock_guard lock(m_mutex);
  return m_failureText;
}

qint64 StreamWriter::PeakQueuedBytes() const {
  std::lock_guard lock(m_mutex);
  return m_peakQueuedBytes;
}

int StreamWriter::RoomWaits() const {
  std::lock_guard lock(m_mutex);
  return m_roomWaits;
}

void StreamWriter::Run() {
  std::unique_ptr<remote::PartFile> file;
  QString path;
  std::deque<Step> batch;
  std::vector<QByteArray> freed;
  std::unique_lock lock(m_mutex);
  while (true) {
    m_work.wait(lock, [this] { return m_stopping || m_discard || !m_steps.empty(); });
    if (m_stopping)
      return;
    if (m_steps.empty()) {
      file.reset();  // an incomplete file never takes its name
      m_discard = false;
      m_leaveBatch = false;
      m_done.notify_all();
      continue;
    }
    // Everything queued so far in one go: one hand-over per batch, not per
    // step, keeps small files cheap.
    batch.swap(m_steps);
    m_busy = true;
    lock.unlock();

    size_t lastCommit = 0;
    for (size_t i = 0; i < batch.size(); ++i)
      if (batch[i].kind == Step::kCommit)
        lastCommit = i + 1;
    bool ok = true;
    QString failure;
    qint64 bytes = 0;
    for (size_t i = 0; i < batch.size(); ++i) {
      Step& step = batch[i];
      bytes += step.size;
      if (ok && !(i >= lastCommit && m_leaveBatch)) {
        switch (step.kind) {
          case Step::kOpen:
            path = step.path;
            file = std::make_unique<remote::PartFile>();
            ok = file->Open(path);
            break;
          case Step::kWrite:
            if (m_beforeWrite)
              m_beforeWrite();
            ok = file && file->Write(step.block.constData() + step.offset, step.size);
            if (ok)
              m_writtenBytes += step.size;
            break;
          case Step::kCommit:
            ok = file && file->Commit();
            if (ok)
              file.reset();
            break;
        }
        if (!ok) {
          failure = file ? file->ErrorText() : QString();
          file.reset();
        }
      }
      // The buffer comes back for the next block once nothing else holds it.
      if (step.kind == Step::kWrite && step.block.isDetached())
        freed.push_back(std::move(step.block));
    }
    batch.clear();

    lock.lock();
    m_busy = false;
    m_queuedBytes -= bytes;
    bool failedNow = false;
    if (!ok && !m_failed) {
      failedNow = true;
      m_failed = true;
      m_failedPath = path;
      m_failureText = failure;
      m_steps.clear();
      m_queuedBytes = 0;
    }
    for (QByteArray& buffer : freed) {
      if (m_free.size() < kMaxFreeBuffers)
        m_free.push_back(std::move(buffer));
    }
    freed.clear();
    const bool roomAgain = m_roomWanted && (m_failed || m_queuedBytes <= m_maxQueuedBytes);
    if (roomAgain)
      m_roomWanted = false;
    const bool empty = m_steps.empty();
    m_done.notify_all();
    if (m_stopping)
      return;
    lock.unlock();
    if (failedNow)
      emit failed();
    if (roomAgain)
      emit room();
    if (empty)
      emit drained();
    lock.lock();
  }
}

}  // namespace tolvar::download
