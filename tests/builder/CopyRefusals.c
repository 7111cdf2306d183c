// SPDX-License-Identifier: MIT
/* Loaded with LD_PRELOAD by the copy fallback tests: splice always fails
   with EINVAL, as on a kernel or file system without it, and copy_file_range
   fails too with the errno named by TOLVAR_REFUSE_COPY_FILE_RANGE ("EXDEV" or
   "ENOSYS"). Each refused call appends its name to the file named by
   TOLVAR_REFUSALS_LOG, so a test knows the fallback really ran. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

static void Note(const char* call) {
  const char* log = getenv("TOLVAR_REFUSALS_LOG");
  if (!log)
    return;
  const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  (void)!write(fd, call, strlen(call));
  (void)!write(fd, "\n", 1);
  close(fd);
}

ssize_t splice(int in, loff_t* inOff, int out, loff_t* outOff, size_t length, unsigned int flags) {
  (void)in, (void)inOff, (void)out, (void)outOff, (void)length, (void)flags;
  Note("splice");
  errno = EINVAL;
  return -1;
}

ssize_t copy_file_range(int in, loff_t* inOff, int out, loff_t* outOff, size_t length,
                        unsigned int flags) {
  const char* refuse = getenv("TOLVAR_REFUSE_COPY_FILE_RANGE");
  if (refuse && (strcmp(refuse, "EXDEV") == 0 || strcmp(refuse, "ENOSYS") == 0)) {
    Note("copy_file_range");
    errno = strcmp(refuse, "EXDEV") == 0 ? EXDEV : ENOSYS;
    return -1;
  }
  return syscall(SYS_copy_file_range, in, inOff, out, outOff, length, flags);
}
