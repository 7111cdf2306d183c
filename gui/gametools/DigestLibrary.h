// SPDX-License-Identifier: MIT
#pragma once
// The folder digest library, bound by name at its first use from the
// program's own folder, and the one digest run the program allows at a time
// (the library's progress callback is a plain function).
#include <QString>

#include <functional>

namespace tolvar {

// Result of a run that could not start: the library is missing or lacks
// its export.
inline constexpr int kDigestLibraryMissing = -1;

struct DigestRunResult {
  int result = 0;       // CreateMD5FromPath's result, or kDigestLibraryMissing
  QString loadProblem;  // why the library could not be used
};

// Writes the digest file of `folder` to `outputFile` with the library found
// in `libraryFolder`. Runs on the calling thread (a worker); `progress`
// gets (0, total) and (1, done) there, and the run stops with result 6 once
// `cancelled` returns true. Only one run at a time: a second caller waits.
DigestRunResult RunFolderDigest(const QString& libraryFolder, const QString& outputFile,
                                const QString& folder,
                                const std::function<void(int kind, int value)>& progress,
                                const std::function<bool()>& cancelled);

}  // namespace tolvar
