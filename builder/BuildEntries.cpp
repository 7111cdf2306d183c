// SPDX-License-Identifier: MIT
#include "builder/BuildEntries.h"

namespace ironloom {

xdvdfs::SourceEntry* BuildEntries::Add(xdvdfs::EntryKind kind, std::string path, bool withOrigin) {
  if (!withOrigin)
    return EntrySet::Add(kind, std::move(path));
  // A deque, unlike a vector, keeps earlier elements at their addresses as it grows, so pointers
  // handed out for earlier entries stay valid.
  return Adopt(withOrigin_.emplace_back(), kind, std::move(path));
}

// Only BuildEntries extends entries, always as EntryWithOrigin.
DataOrigin* OriginOf(xdvdfs::SourceEntry& e) {
  return e.Extended() ? &static_cast<BuildEntries::EntryWithOrigin&>(e).origin : nullptr;
}

const DataOrigin* OriginOf(const xdvdfs::SourceEntry& e) {
  return e.Extended() ? &static_cast<const BuildEntries::EntryWithOrigin&>(e).origin : nullptr;
}

}  // namespace ironloom
