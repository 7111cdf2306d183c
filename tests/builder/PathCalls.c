// SPDX-License-Identifier: MIT
/* Loaded with LD_PRELOAD: every open and every stat by path whose path holds
   the text in TOLVAR_CALLS_MATCH appends "open PATH" or "stat PATH" to the
   file named by TOLVAR_CALLS_LOG, so a test can count how often a program
   looks a file up. Calls by descriptor (fstat) are not logged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static void Note(const char* call, const char* path) {
  const char* match = getenv("TOLVAR_CALLS_MATCH");
  const char* log = getenv("TOLVAR_CALLS_LOG");
  if (!match || !log || !path || !strstr(path, match))
    return;
  /* Straight to the kernel: the log's own open is not one of the program's. */
  const int fd =
      (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  char line[4200];
  const size_t callBytes = strlen(call);
  size_t pathBytes = strlen(path);
  if (pathBytes > sizeof line - callBytes - 2)
    pathBytes = sizeof line - callBytes - 2;
  memcpy(line, call, callBytes);
  line[callBytes] = ' ';
  memcpy(line + callBytes + 1, path, pathBytes);
  line[callBytes + 1 + pathBytes] = '\n';
  (void)!write(fd, line, callBytes + pathBytes + 2);
  close(fd);
}

/* Through an integer: ISO C has no cast from object to function pointer. */
#define NEXT(name) ((__typeof__(&name))(uintptr_t)dlsym(RTLD_NEXT, #name))

static mode_t ModeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

/* The mode argument is there only when the flags ask to create. */
#define OPEN_LOGGED(name, params, args)      \
  int name params {                          \
    va_list rest;                            \
    va_start(rest, flags);                   \
    const mode_t mode = ModeOf(flags, rest); \
    va_end(rest);                            \
    Note("open", path);                      \
    return NEXT(name) args;                  \
  }

OPEN_LOGGED(open, (const char* path, int flags, ...), (path, flags, mode))
OPEN_LOGGED(open64, (const char* path, int flags, ...), (path, flags, mode))
OPEN_LOGGED(openat, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
OPEN_LOGGED(openat64, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))

#define STAT_LOGGED(name, params, args) \
  int name params {                     \
    Note("stat", path);                 \
    return NEXT(name) args;             \
  }

STAT_LOGGED(stat, (const char* path, struct stat* st), (path, st))
STAT_LOGGED(stat64, (const char* path, struct stat64* st), (path, st))
STAT_LOGGED(lstat, (const char* path, struct stat* st), (path, st))
STAT_LOGGED(lstat64, (const char* path, struct stat64* st), (path, st))
STAT_LOGGED(fstatat, (int dir, const char* path, struct stat* st, int flags),
            (dir, path, st, flags))
STAT_LOGGED(fstatat64, (int dir, const char* path, struct stat64* st, int flags),
            (dir, path, st, flags))
STAT_LOGGED(statx, (int dir, const char* path, int flags, unsigned int mask, struct statx* st),
            (dir, path, flags, mask, st))
