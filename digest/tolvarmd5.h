// SPDX-License-Identifier: MIT
#ifndef TOLVARMD5_H
#define TOLVARMD5_H
/*
 * libtolvarmd5: the MD5 digest file of a folder tree.
 *
 * Digest file: a plain sequence of records, no header, count or terminator.
 * Each record is
 *   16 bytes   MD5 of the file's contents (RFC 1321 byte order)
 *    1 byte    N, the length of the relative path (1..255)
 *    N bytes   relative path, Windows-1252, no terminator; it begins with a
 *              backslash and separates folders with backslashes on every
 *              platform (for example "\media\intro.bik")
 * Records follow the walk: depth first, each folder in the order the file
 * system lists it, a sub-folder walked completely before the next name.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define TOLVARMD5_CALL __stdcall
#ifdef TOLVARMD5_BUILDING
#define TOLVARMD5_API __declspec(dllexport)
#else
#define TOLVARMD5_API __declspec(dllimport)
#endif
#else
#define TOLVARMD5_CALL
#define TOLVARMD5_API __attribute__((visibility("default")))
#endif

/* Callback kinds. */
enum {
  kDigestTotal = 0,   /* value: the number of files that will be processed */
  kDigestFileDone = 1 /* value: files finished so far, 1..total */
};

/*
 * Called on the caller's thread: once with (kDigestTotal, total) after the walk
 * and after the output file is open, before any file is read; then with
 * (kDigestFileDone, done) after each record is written. A non-zero return
 * cancels the run. This is also where a windowed caller lets its pending
 * events run, since the library never touches the caller's event loop.
 */
typedef int32_t(TOLVARMD5_CALL* DigestCallback)(int32_t kind, int32_t value);

/* Results of CreateMD5FromPath. */
enum {
  kDigestOk = 0,
  kDigestNoFolder = 1,          /* the folder string is empty (tested first) */
  kDigestNoOutputFile = 2,      /* the output file string is empty */
  kDigestCannotWriteOutput = 3, /* the output file cannot be created, opened or written */
  kDigestCannotGetSize = 4,     /* a file cannot be opened, or its path cannot be recorded */
  kDigestCannotReadFile = 5,    /* reading a file's data failed, or it changed meanwhile */
  kDigestCancelled = 6,         /* the callback returned non-zero */
  kDigestInternalError = 7      /* out of memory or no thread for reading */
};

/*
 * Writes the digest file `outputFile` for every file below `folder`.
 *
 * Both strings are host paths in the platform's narrow encoding (UTF-8 here),
 * NUL-terminated, owned by the caller. One trailing path separator is removed
 * from `folder` in place. The output is written as a new file beside the
 * output path and renamed over it, so an existing output file (or a hard link
 * to one) is replaced, never written through; on every return after it was
 * created (success, error or cancel) it holds exactly the records written.
 * When the output file lies inside `folder`, the file already there (the
 * same device and inode) is left out of the walk, and the new one is made
 * after the walk, so the digest never records itself. A folder that does not
 * exist, or holds no files, gives an empty digest file and kDigestOk.
 * `callback` may be null.
 *
 * A file is refused with kDigestCannotGetSize when it cannot be opened or is
 * not a regular file, and also when its relative path cannot be recorded:
 * longer than 255 bytes in Windows-1252, a name that Windows-1252 cannot
 * represent, or a name holding a backslash. The run stops there and the output
 * holds the records of the files before it. A read error stops the run with
 * kDigestCannotReadFile rather than recording a wrong digest, and so does a
 * file that changes while it is read: one that ends before the size it had
 * when opened, or whose size, change time or write time differs after the
 * read. Files of any size are digested whole.
 *
 * A folder below `folder` that cannot be listed, or whose path passes the
 * system's path limit, stops the run with kDigestCannotGetSize before any
 * progress call, rather than leaving its files out; the result names no path.
 *
 * Directory links are followed, but each real folder (device and inode) is
 * walked once per call: a later link to a folder already walked, or to one
 * being walked, is passed over.
 *
 * Threads: a call that gets as far as reading files starts worker threads of
 * its own, one per core (at most 8, at most one per file, at least one), and
 * joins them before it returns, also after an error or a cancel. Each worker
 * reads and digests whole files: those of 8 MiB or more first, largest first,
 * then the rest in walk order. The caller's thread walks the folder, waits
 * for the digests in walk order, writes every record and makes every
 * callback; it digests nothing itself. Each call owns all its state, so calls
 * on different threads do not disturb each other.
 */
TOLVARMD5_API int32_t TOLVARMD5_CALL CreateMD5FromPath(const char* outputFile, char* folder,
                                                       DigestCallback callback);

/* The export's type, for callers that bind it by name (dlsym, QLibrary). */
typedef int32_t(TOLVARMD5_CALL* CreateMD5FromPathFunction)(const char* outputFile, char* folder,
                                                           DigestCallback callback);

#ifdef __cplusplus
}
#endif

#endif /* TOLVARMD5_H */
