// SPDX-License-Identifier: MIT
#pragma once
// Calls libtolvarmd5 the way the desktop program does: loaded by name from the
// bin folder, the export bound through the public header's type. Records every
// callback and can cancel at a chosen call.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "digest/tolvarmd5.h"

namespace tolvar::testing {

using DigestCall = std::pair<int32_t, int32_t>;  // kind, value

struct DigestRun {
  int32_t result = -1;
  std::vector<DigestCall> calls;
  bool allCallsOnCallerThread = true;
  std::string folderAfterCall;  // the caller's folder string after the call
};

// Runs CreateMD5FromPath; the callback returns 1 at `cancelAt`, else 0.
// A null `output` or `folder` is passed as a null pointer.
DigestRun RunDigest(const char* output, const char* folder,
                    std::optional<DigestCall> cancelAt = std::nullopt);
DigestRun RunDigest(const std::filesystem::path& output, const std::filesystem::path& folder,
                    std::optional<DigestCall> cancelAt = std::nullopt);

struct DigestRecord {
  std::string md5Hex;
  std::string path;  // Windows-1252, backslashes
  bool operator==(const DigestRecord&) const = default;
};

// The records of a digest file; empty when the bytes are not whole records.
std::optional<std::vector<DigestRecord>> ParseDigestFile(const std::string& bytes);

// (0, total), (1, 1) ... (1, done).
std::vector<DigestCall> ProgressCalls(int32_t total, int32_t done);

// The files below `folder` depth first in listing order, as relative host
// paths ("a/b.bin"); directory links are not followed.
std::vector<std::string> FilesInWalkOrder(const std::filesystem::path& folder);

// "a/b.bin" as a record path: "\a\b.bin" in Windows-1252.
std::string RecordPathOf(const std::string& relative);

// md5sum's digests of the files, in the given order.
std::vector<std::string> Md5sumOf(const std::vector<std::filesystem::path>& files);

}  // namespace tolvar::testing
