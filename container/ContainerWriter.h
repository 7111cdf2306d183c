// SPDX-License-Identifier: MIT
#pragma once
// Compresses an XDVDFS image into a CSO or CCI set. The image's blocks come
// in order (pushed in batches through Write, or pulled by WriteContainer);
// worker threads compress them with LZ4 HC and the set's bytes leave through
// the sink in block order. The caller's thread does all the sink calls.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Format.h"
#include "OutputSink.h"

namespace container {

class BlockEncoder;
class SetAssembler;

// The level written when none is asked for (bench/container_bench.sh): on
// an image of executables about 0.15% larger than level 12 at nearly five
// times its speed; levels 10 to 12 cost three to five times the time for
// under 0.2%, and level 12 crawls over runs of zeros.
inline constexpr int kDefaultLevel = 7;

struct WriterOptions {
  Format format = Format::kCso;
  int level = kDefaultLevel;  // LZ4 HC, 1 to 12
  unsigned workers = 0;       // compression threads; 0 for one per core
  bool split = false;         // parts for FATX drives
  uint64_t splitBytes = 0;    // with split: 0 for the format's own size
};

class ContainerWriter {
 public:
  // `blocks` is the image's length in 2,048-byte blocks: a CSO index comes
  // before the data, so its size must be known first. Options out of range
  // (no format, a level outside 1 to 12) fail the first Write or Finish.
  ContainerWriter(OutputSink& sink, uint64_t blocks, const WriterOptions& options);
  // Abandons the sink's set unless Finish succeeded.
  ~ContainerWriter();
  ContainerWriter(const ContainerWriter&) = delete;
  ContainerWriter& operator=(const ContainerWriter&) = delete;

  // The next bytes of the image, whole blocks. False with `error` set once
  // anything has failed; the set is then abandoned.
  bool Write(std::span<const unsigned char> bytes, std::string& error);
  // Room in the writer's own buffer for the image's next bytes, so that a
  // caller can read them straight into it: fill a prefix of the room, then
  // Commit that many bytes (any number; the image as a whole is whole
  // blocks). Empty with `error` set once anything has failed.
  std::span<unsigned char> Room(std::string& error);
  bool Commit(size_t bytes, std::string& error);
  // After the last block.
  bool Finish(std::string& error);

  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

 private:
  struct Batch;

  void Work(BlockEncoder& encoder);
  bool Start(std::string& error);
  bool Submit(std::string& error);
  bool EmitOldest(std::string& error);
  bool Fail(std::string& error);

  OutputSink& sink_;
  std::unique_ptr<SetAssembler> assembler_;
  std::vector<std::unique_ptr<BlockEncoder>> encoders_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable batchDone_;
  std::deque<Batch*> todo_;  // guarded by mutex_
  bool stopping_ = false;    // guarded by mutex_

  // The caller's thread only.
  std::unique_ptr<Batch> filling_;
  std::deque<std::unique_ptr<Batch>> inFlight_;  // in block order
  std::vector<std::unique_ptr<Batch>> spare_;
  size_t maxInFlight_;
  bool begun_ = false;
  bool failed_ = false;
  bool finished_ = false;
  std::string failure_;
};

// Fills its span with the next bytes of the image; false with the error set.
using ImageReadFn = std::function<bool(std::span<unsigned char> bytes, std::string& error)>;

// Pulls the image's `blocks` blocks through `read` and writes the whole set.
bool WriteContainer(OutputSink& sink, uint64_t blocks, const WriterOptions& options,
                    const ImageReadFn& read, std::string& error);

}  // namespace container
