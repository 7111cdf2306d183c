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
  const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                              0644);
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

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Note("open", path);
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Note("open", path);
  return NEXT(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Note("open", path);
  return NEXT(openat)(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  Note("open", path);
  return NEXT(openat64)(dir, path, flags, mode);
}

int stat(const char* path, struct stat* st) {
  Note("stat", path);
  return NEXT(stat)(path, st);
}

int stat64(const char* path, struct stat64* st) {
  Note("stat", path);
  return NEXT(stat64)(path, st);
}

int lstat(const char* path, struct stat* st) {
  Note("stat", path);
  return NEXT(lstat)(path, st);
}

int lstat64(const char* path, struct stat64* st) {
  Note("stat", path);
  return NEXT(lstat64)(path, st);
}

int fstatat(int dir, const char* path, struct stat* st, int flags) {
  Note("stat", path);
  return NEXT(fstatat)(dir, path, st, flags);
}

int fstatat64(int dir, const char* path, struct stat64* st, int flags) {
  Note("stat", path);
  return NEXT(fstatat64)(dir, path, st, flags);
}

int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* st) {
  Note("stat", path);
  return NEXT(statx)(dir, path, flags, mask, st);
}
