#include "ReadAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileIo.h"

namespace tolvar::digest {
namespace {

// Enough for a buffer of small files; a buffer full of empty files is simply
// handed over early.
constexpr std::size_t kMaxPiecesPerSlot = 1024;

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Non-blocking open, so that a pipe in the tree is refused instead of waiting
// for a writer; only regular files are read.
int OpenRegularFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

}  // namespace

ReadAhead::ReadAhead(const std::vector<WalkedFile>& files, std::size_t bufferBytes,
                     std::size_t bufferCount)
    : files_(files), slots_(bufferCount), maxPieces_(kMaxPiecesPerSlot) {
  for (Slot& slot : slots_) {
    slot.buffer.resize(bufferBytes);
    slot.pieces.reserve(maxPieces_);  // the reader thread never allocates
  }
  thread_ = std::thread([this] { ReadAll(); });
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

Piece ReadAhead::Next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return published_ > released_; });
  return slots_[released_ % slots_.size()].pieces[nextPiece_];
}

void ReadAhead::Release() {
  if (++nextPiece_ < slots_[released_ % slots_.size()].pieces.size())
    return;
  nextPiece_ = 0;
  {
    std::lock_guard lock(mutex_);
    ++released_;
  }
  changed_.notify_all();
}

void ReadAhead::ReadAll() {
  if (!NextSlot())
    return;
  for (std::size_t i = 0; i < files_.size() && files_[i].recordPath; ++i) {
    if (!ReadFile(i))
      return;
  }
  if (!filling_->pieces.empty())
    Publish();
}

// False when reading must stop: the file failed, or the reader is stopping.
bool ReadAhead::ReadFile(std::size_t index) {
  FileHandle file(OpenRegularFile(files_[index].hostPath));
  if (file.fd() < 0) {
    if (!MakeRoom(false))
      return false;
    filling_->pieces.push_back(Piece{Piece::Kind::kCannotOpen, {}, false});
    Publish();
    return false;
  }
  for (;;) {
    if (!MakeRoom(true))
      return false;
    const std::span<unsigned char> space = std::span(filling_->buffer).subspan(filling_->used);
    const ssize_t n = tolvar::ReadFully(file.fd(), space);
    if (n < 0) {
      filling_->pieces.push_back(Piece{Piece::Kind::kReadError, {}, false});
      Publish();
      return false;
    }
    const auto length = static_cast<std::size_t>(n);
    filling_->used += length;
    // Only the end of the file leaves space unfilled; a file that ends exactly
    // at the end of the space gets an empty last piece next time round.
    const bool last = length < space.size();
    filling_->pieces.push_back(Piece{Piece::Kind::kData, space.first(length), last});
    if (last)
      return true;
  }
}

// Hands the slot over and starts filling the next one when the slot has no
// room for another piece (or, with `needBytes`, for more bytes). False when
// the reader is stopping.
bool ReadAhead::MakeRoom(bool needBytes) {
  const bool full = filling_->pieces.size() == maxPieces_ ||
                    (needBytes && filling_->used == filling_->buffer.size());
  if (!full)
    return true;
  Publish();
  return NextSlot();
}

// Waits for a free slot and starts filling it. False when the reader is
// stopping.
bool ReadAhead::NextSlot() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || published_ - released_ < slots_.size(); });
  if (stopping_)
    return false;
  filling_ = &slots_[published_ % slots_.size()];
  filling_->used = 0;
  filling_->pieces.clear();
  return true;
}

void ReadAhead::Publish() {
  {
    std::lock_guard lock(mutex_);
    ++published_;
  }
  changed_.notify_all();
}

}  // namespace tolvar::digest
