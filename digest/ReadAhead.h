#pragma once
// Reads the walked files, in order, on a helper thread into a small ring of
// large buffers, so the next piece is ready while the caller's thread digests
// the current one. Small files share a buffer, so the reader stays many files
// ahead and the two threads hand over rarely.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "FolderWalk.h"

namespace tolvar::digest {

struct Piece {
  enum class Kind {
    kData,        // `bytes` of the current file; `last` marks its final piece
    kCannotOpen,  // the file cannot be opened or is not a regular file
    kReadError,   // reading failed part-way
  };
  Kind kind = Kind::kData;
  std::span<const unsigned char> bytes;
  bool last = false;
};

class ReadAhead {
 public:
  // Reading starts at once and stops before the first file whose path cannot
  // be recorded, or after a file that failed. `files` must outlive this.
  ReadAhead(const std::vector<WalkedFile>& files, std::size_t bufferBytes, std::size_t bufferCount);
  ~ReadAhead();  // stops the helper thread and waits for it
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next piece, in file order; blocks until it is read. Its bytes stay
  // valid until Release().
  Piece Next();
  void Release();

 private:
  struct Slot {
    std::vector<unsigned char> buffer;
    std::size_t used = 0;
    std::vector<Piece> pieces;
  };

  void ReadAll();
  bool ReadFile(std::size_t index);
  bool MakeRoom(bool needBytes);
  bool NextSlot();
  void Publish();

  const std::vector<WalkedFile>& files_;
  std::vector<Slot> slots_;
  std::size_t maxPieces_;

  // Reader side: the slot being filled, or null once the reader stopped.
  Slot* filling_ = nullptr;
  // Caller side: the next piece of the oldest published slot.
  std::size_t nextPiece_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t published_ = 0;  // slots handed to the caller
  std::size_t released_ = 0;   // slots given back
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tolvar::digest
