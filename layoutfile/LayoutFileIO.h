// SPDX-License-Identifier: MIT
#pragma once
// Layout files on disk, as bytes: the thin edge around the format code.
#include <string>

namespace layoutfile {

// The whole file. On failure `error` holds the system's reason.
bool ReadLayoutFile(const std::string& path, std::string& bytes, std::string& error);

// Replaces the file with `bytes` once they are all written (a new file
// renamed over the old one, so a hard link to it is never written through).
bool WriteLayoutFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace layoutfile
