// SPDX-License-Identifier: MIT
#include "ContainerWriter.h"

#include <algorithm>

#include "BlockCodec.h"
#include "SetAssembler.h"
#include "platform/InterruptCleanup.h"

namespace container {

namespace {

// Blocks a worker takes at once: large enough that handing over costs
// nothing, small enough that every worker has some of a small image.
constexpr size_t kBatchBlocks = 128;

}  // namespace

// 128 × 2048 = 262,144 bytes of image per batch.
constexpr size_t kBatchBytes = kBatchBlocks * kBlockBytes;

// The unit handed to a worker. A batch is recycled through spare_ rather than freed.
struct ContainerWriter::Batch {
  std::vector<unsigned char> input = std::vector<unsigned char>(kBatchBytes);
  size_t filled = 0;                  // bytes of `input` that hold the image, whole blocks when
                                      // handed to a worker
  std::vector<unsigned char> output;  // their stored forms, one after another
  // Block n's entry is its byte count in `output`, OR'd with kCompressedBit when Encode compressed
  // it.
  std::vector<uint32_t> stored;       // each block's stored size, kCompressedBit when LZ4
  bool done = false;                  // guarded by mutex_
};

// Bad options are stored instead of thrown; Start reports them at the first call that needs the
// set.
ContainerWriter::ContainerWriter(OutputSink& sink, uint64_t blocks, const WriterOptions& options)
    : sink_(sink) {
  // Refused at the first Write or Finish, so a caller has one place to hear it.
  if (options.format == Format::kNone) {
    failed_ = true;
    failure_ = "no container format given";
    return;
  }
  if (options.level < kMinLevel || options.level > kMaxLevel) {
    failed_ = true;
    failure_ = "compression level " + std::to_string(options.level) + " is not from " +
               std::to_string(kMinLevel) + " to " + std::to_string(kMaxLevel);
    return;
  }
  uint64_t splitBytes = 0;
  if (options.split)
    splitBytes = options.splitBytes != 0 ? options.splitBytes : SplitBytes(options.format);
  assembler_ = MakeSetAssembler(options.format, sink, blocks, splitBytes);
  unsigned workers = options.workers;
  if (workers == 0)
    workers = std::max(1u, std::thread::hardware_concurrency());
  // The bound on batches in flight is what caps memory. With 8 workers, 32 batches of 256 KiB
  // input can be queued or being compressed.
  maxInFlight_ = 4 * size_t{workers};
  for (unsigned i = 0; i < workers; ++i)
    encoders_.push_back(std::make_unique<BlockEncoder>(options.format, options.level));
  // Workers start with the interrupts held and keep them so: the caller
  // alone takes a signal, never while it is registering a new part.
  const tolvar::InterruptsHeld held;
  for (auto& encoder : encoders_)
    threads_.emplace_back([this, e = encoder.get()] { Work(*e); });
}

// stopping_ is set under the lock so no worker misses the wake-up. Workers return as soon as they
// see it, even with batches still queued. Joining before the members are destroyed keeps workers
// off freed batches.
ContainerWriter::~ContainerWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (auto& thread : threads_)
    thread.join();
  // Fail has already abandoned a failed set, so only an unfinished, unfailed one is abandoned
  // here.
  if (!finished_ && !failed_)
    sink_.Abandon();
}

// Each thread owns one encoder, so Encode runs without a lock. Only queue access and the done flag
// take mutex_.
void ContainerWriter::Work(BlockEncoder& encoder) {
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock lock(mutex_);
      workReady_.wait(lock, [this] { return stopping_ || !todo_.empty(); });
      if (stopping_)
        return;
      batch = todo_.front();
      todo_.pop_front();
    }
    batch->output.clear();
    batch->stored.clear();
    for (size_t at = 0; at < batch->filled; at += kBlockBytes) {
      const size_t before = batch->output.size();
      const std::span<const unsigned char, kBlockBytes> block(batch->input.data() + at,
                                                              kBlockBytes);
      const bool compressed = encoder.Encode(block, batch->output);
      batch->stored.push_back(static_cast<uint32_t>(batch->output.size() - before) |
                              (compressed ? kCompressedBit : 0));
    }
    {
      std::lock_guard lock(mutex_);
      // Set under mutex_ so that EmitOldest's wait predicate, checked under the same lock, cannot
      // miss it.
      batch->done = true;
    }
    batchDone_.notify_all();
  }
}

// Keeps the first failure. Every later call gets that message back, and the sink is abandoned only
// once.
bool ContainerWriter::Fail(std::string& error) {
  if (!failed_) {
    failed_ = true;
    failure_ = error;
    sink_.Abandon();
  }
  error = failure_;
  return false;
}

// Begin runs lazily, once, at the first Write, Room, Commit or Finish. This is also where an
// option error from the constructor surfaces.
bool ContainerWriter::Start(std::string& error) {
  if (failed_ || finished_) {
    error = failed_ ? failure_ : "the set is already finished";
    return false;
  }
  if (!begun_) {
    begun_ = true;
    if (!assembler_->Begin(error))
      return Fail(error);
  }
  return true;
}

bool ContainerWriter::Write(std::span<const unsigned char> bytes, std::string& error) {
  // Checked before Start, and only while the writer is still live, so that an earlier failure or
  // finish is what gets reported.
  if (bytes.size() % kBlockBytes != 0 && !failed_ && !finished_) {
    error = "the image's bytes come in whole blocks of 2048";
    return Fail(error);
  }
  if (!Start(error))
    return false;
  while (!bytes.empty()) {
    const std::span<unsigned char> room = Room(error);
    if (room.empty())
      return false;
    const size_t take = std::min(bytes.size(), room.size());
    std::copy_n(bytes.begin(), take, room.begin());
    bytes = bytes.subspan(take);
    if (!Commit(take, error))
      return false;
  }
  return true;
}

// Reuses a spare batch when there is one. The returned room is the batch's unfilled tail, up to
// 256 KiB.
std::span<unsigned char> ContainerWriter::Room(std::string& error) {
  if (!Start(error))
    return {};
  if (!filling_) {
    if (spare_.empty()) {
      filling_ = std::make_unique<Batch>();
    } else {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
    filling_->filled = 0;
  }
  return std::span(filling_->input).subspan(filling_->filled);
}

bool ContainerWriter::Commit(size_t bytes, std::string& error) {
  if (!Start(error))
    return false;
  // A partial block may be committed and completed by a later commit. Only Finish insists that the
  // total is whole blocks.
  if (!filling_ || bytes > kBatchBytes - filling_->filled) {
    error = "more bytes committed than there was room for";
    return Fail(error);
  }
  filling_->filled += bytes;
  // A full batch is submitted at once, which leaves filling_ empty for the next Room.
  return filling_->filled < kBatchBytes || Submit(error);
}

// Batches are emitted strictly oldest first: a finished newer batch waits behind a slower older
// one. This keeps the sink's bytes in block order.
bool ContainerWriter::Submit(std::string& error) {
  {
    std::lock_guard lock(mutex_);
    filling_->done = false;
    todo_.push_back(filling_.get());
  }
  inFlight_.push_back(std::move(filling_));
  workReady_.notify_one();
  while (inFlight_.size() >= maxInFlight_) {
    if (!EmitOldest(error))
      return false;
  }
  return true;
}

bool ContainerWriter::EmitOldest(std::string& error) {
  Batch& batch = *inFlight_.front();
  {
    std::unique_lock lock(mutex_);
    // Waits with the lock held only inside wait. The batch is read afterwards without the lock,
    // since its worker no longer touches it.
    batchDone_.wait(lock, [&batch] { return batch.done; });
  }
  if (!assembler_->Add(batch.output, batch.stored, error))
    return Fail(error);
  spare_.push_back(std::move(inFlight_.front()));
  inFlight_.pop_front();
  return true;
}

// The last, partial batch is submitted, every batch is drained in order, and only then is the set
// closed.
bool ContainerWriter::Finish(std::string& error) {
  if (!Start(error))
    return false;
  if (filling_ && filling_->filled % kBlockBytes != 0) {
    error = "the image's bytes come in whole blocks of 2048";
    return Fail(error);
  }
  if (filling_ && filling_->filled != 0 && !Submit(error))
    return false;
  while (!inFlight_.empty()) {
    if (!EmitOldest(error))
      return false;
  }
  if (!assembler_->Finish(error))
    return Fail(error);
  finished_ = true;
  return true;
}

bool WriteContainer(OutputSink& sink, uint64_t blocks, const WriterOptions& options,
                    const ImageReadFn& read, std::string& error) {
  ContainerWriter writer(sink, blocks, options);
  // 512 blocks, 1 MiB per read. The last read is shorter: 1000 blocks come as 512, then 488.
  std::vector<unsigned char> buffer(512 * size_t{kBlockBytes});
  for (uint64_t done = 0; done < blocks;) {
    const uint64_t take = std::min<uint64_t>(blocks - done, buffer.size() / kBlockBytes);
    const std::span<unsigned char> bytes(buffer.data(), take * kBlockBytes);
    // An early return leaves Finish uncalled, so the writer's destructor abandons the set.
    if (!read(bytes, error))
      return false;
    if (!writer.Write(bytes, error))
      return false;
    done += take;
  }
  return writer.Finish(error);
}

}  // namespace container
