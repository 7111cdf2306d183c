// SPDX-License-Identifier: MIT
#pragma once
// Whole reads over POSIX file descriptors.
#include <sys/types.h>

#include <cstdint>
#include <span>

namespace tolvar {

// Reads until `bytes` is full or the file ends, retrying interrupted and
// short reads: at `offset` when it is given (pread), else at the current
// position. Returns the count read, or -1 on a read error.
ssize_t ReadFully(int fd, std::span<unsigned char> bytes, int64_t offset = -1);

// Waits until what was written through fd is on the disk; false with errno
// set when the device reports a failure.
bool SyncToDisk(int fd);

}  // namespace tolvar
