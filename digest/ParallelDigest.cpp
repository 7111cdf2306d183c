// SPDX-License-Identifier: MIT
#include "ParallelDigest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "platform/FileIo.h"

namespace tolvar::digest {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;
// Files from this size are started first, largest first; smaller ones follow
// in walk order, so the results the caller waits for come soon after.
constexpr uint64_t kLargeFileBytes = 8u << 20;

struct EvpContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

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
// for a writer; only regular files are read. `st` describes the file opened.
int OpenRegularFile(const std::filesystem::path& path, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file still has the size and the change and write times it had
// when it was opened.
bool Unchanged(int fd, const struct stat& opened) {
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_size == opened.st_size &&
         SameTime(now.st_mtim, opened.st_mtim) && SameTime(now.st_ctim, opened.st_ctim);
}

}  // namespace

unsigned ParallelDigest::DefaultWorkers(std::size_t files) {
  // More readers than this only make a disk seek between files.
  constexpr unsigned kMaxWorkers = 8;
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
  return static_cast<unsigned>(std::clamp<std::size_t>(files, 1, cores));
}

ParallelDigest::ParallelDigest(const std::vector<WalkedFile>& files, unsigned workers)
    : files_(files), results_(files.size()) {
  std::vector<uint64_t> sizes(files.size(), 0);
  for (std::size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    if (::stat(files[i].hostPath.c_str(), &st) == 0)
      sizes[i] = static_cast<uint64_t>(st.st_size);
  }
  claimOrder_.resize(files.size());
  std::iota(claimOrder_.begin(), claimOrder_.end(), 0);
  std::stable_sort(claimOrder_.begin(), claimOrder_.end(), [&](std::size_t a, std::size_t b) {
    const bool largeA = sizes[a] >= kLargeFileBytes;
    const bool largeB = sizes[b] >= kLargeFileBytes;
    if (largeA != largeB)
      return largeA;
    return largeA && sizes[a] > sizes[b];
  });
  for (unsigned i = 0; i < std::max(1u, workers); ++i)
    threads_.emplace_back([this] { Work(); });
}

ParallelDigest::~ParallelDigest() {
  stopping_ = true;
  for (std::thread& t : threads_)
    t.join();
}

FileDigest ParallelDigest::Wait(std::size_t index) {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return results_[index].status != FileDigest::Status::kPending; });
  return results_[index];
}

void ParallelDigest::Work() {
  std::vector<unsigned char> buffer(kBufferBytes);
  while (!stopping_) {
    const std::size_t claim = nextClaim_++;
    if (claim >= claimOrder_.size())
      return;
    const std::size_t index = claimOrder_[claim];
    if (!files_[index].recordPath)
      continue;  // the caller stops there without its digest
    const FileDigest result = DigestFile(files_[index], buffer);
    {
      std::lock_guard lock(mutex_);
      results_[index] = result;
    }
    finished_.notify_all();
  }
}

FileDigest ParallelDigest::DigestFile(const WalkedFile& file, std::vector<unsigned char>& buffer) {
  FileDigest result;
  struct stat opened {};
  FileHandle handle(OpenRegularFile(file.hostPath, opened));
  if (handle.fd() < 0) {
    result.status = FileDigest::Status::kCannotOpen;
    return result;
  }
  std::unique_ptr<EVP_MD_CTX, EvpContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
    result.status = FileDigest::Status::kFailed;
    return result;
  }
  // Exactly the size the file had when opened: one that ends early, grows or
  // is written meanwhile has no true digest.
  for (auto remaining = static_cast<uint64_t>(opened.st_size); remaining > 0;) {
    if (stopping_) {
      result.status = FileDigest::Status::kFailed;
      return result;
    }
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(remaining, buffer.size()));
    const ssize_t n = tolvar::ReadFully(handle.fd(), {buffer.data(), want});
    if (n < 0) {
      result.status = FileDigest::Status::kReadError;
      return result;
    }
    if (static_cast<std::size_t>(n) < want) {
      result.status = FileDigest::Status::kChanged;
      return result;
    }
    if (EVP_DigestUpdate(context.get(), buffer.data(), want) != 1) {
      result.status = FileDigest::Status::kFailed;
      return result;
    }
    remaining -= want;
  }
  // A byte past that size means the file grew, or tells no true size.
  unsigned char past = 0;
  const ssize_t more = tolvar::ReadFully(handle.fd(), {&past, 1});
  if (more < 0) {
    result.status = FileDigest::Status::kReadError;
    return result;
  }
  if (more > 0 || !Unchanged(handle.fd(), opened)) {
    result.status = FileDigest::Status::kChanged;
    return result;
  }
  unsigned int length = 0;
  const bool done = EVP_DigestFinal_ex(context.get(), result.md5.data(), &length) == 1 &&
                    length == result.md5.size();
  result.status = done ? FileDigest::Status::kOk : FileDigest::Status::kFailed;
  return result;
}

}  // namespace tolvar::digest
