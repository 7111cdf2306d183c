// SPDX-License-Identifier: MIT
#pragma once
// Digests the walked files on every core: worker threads each read and
// digest whole files, the largest first so the cores finish together, while
// the caller takes the results in walk order.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "DigestRecord.h"
#include "FolderWalk.h"

namespace tolvar::digest {

struct FileDigest {
  enum class Status {
    kPending,
    kOk,
    kCannotOpen,  // the file cannot be opened or is not a regular file
    kReadError,   // reading failed part-way
    kChanged,     // the file ended early, grew or was written while it was read
    kFailed,      // the digest itself failed
  };
  Status status = Status::kPending;
  Md5 md5{};
};

class ParallelDigest {
 public:
  // Starts `workers` threads at once (at least one). Files without a record
  // path are not read. `files` must outlive this.
  ParallelDigest(const std::vector<WalkedFile>& files, unsigned workers);
  ~ParallelDigest();  // stops the workers and waits for them
  ParallelDigest(const ParallelDigest&) = delete;
  ParallelDigest& operator=(const ParallelDigest&) = delete;

  // The result of file `index`; blocks until it is digested.
  FileDigest Wait(std::size_t index);

  // One worker per core (at most 8), at most one per file.
  static unsigned DefaultWorkers(std::size_t files);

 private:
  void Work();
  FileDigest DigestFile(const WalkedFile& file, std::vector<unsigned char>& buffer);

  const std::vector<WalkedFile>& files_;
  std::vector<std::size_t> claimOrder_;
  std::atomic<std::size_t> nextClaim_{0};
  std::atomic<bool> stopping_{false};

  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<FileDigest> results_;  // guarded by mutex_
  std::vector<std::thread> threads_;
};

}  // namespace tolvar::digest
