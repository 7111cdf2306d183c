// SPDX-License-Identifier: MIT
#pragma once
// The digest record and the path it carries; format code, no I/O.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvar::digest {

inline constexpr std::size_t kMd5Size = 16;
inline constexpr std::size_t kMaxRecordPathBytes = 255;

using Md5 = std::array<unsigned char, kMd5Size>;

// A host name (UTF-8) as one component of a record path: Windows-1252 bytes.
// Empty when Windows-1252 cannot represent it or it holds a backslash, which
// would read as a folder separator.
std::optional<std::string> RecordNameOf(std::string_view hostName);

// `parent` is a record path ("" for the walked folder itself); the result is
// parent + "\" + name, or empty when either cannot be recorded or the result
// no longer fits a record.
std::optional<std::string> JoinRecordPath(const std::optional<std::string>& parent,
                                          std::string_view hostName);

// 16 digest bytes, the length byte, the path. `recordPath` holds 1..255 bytes.
std::string EncodeRecord(const Md5& md5, std::string_view recordPath);

}  // namespace tolvar::digest
