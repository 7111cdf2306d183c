// SPDX-License-Identifier: MIT
#pragma once
#include <filesystem>

#include "builder/Console.h"
#include "builder/OutputPlaces.h"
#include "platform/PathResolver.h"
#include "xdvdfs/Children.h"
#include "xdvdfs/SourceEntry.h"

namespace ironloom {

// Sizes every entry of the name-ordered list: files from the file system,
// directories from their tables. Refuses, with a message, what the format
// cannot hold: files of 4 GiB or more, names over 255 bytes, tables over
// 262,140 bytes, and a file looked up that is one of `outputs`. Returns false
// after printing why.
bool SizeEntries(xdvdfs::EntryList& byName, const xdvdfs::ChildIndex& children,
                 tolvar::PathResolver& resolver, const Console& console,
                 const OutputPlaces& outputs = {});

// Whether every file of a folder scan still has the type and size the scan
// found, so that its sizes can be used again (after -ordercreate's pause,
// when the user may have changed files as well as the layout).
bool ScannedSizesHold(const xdvdfs::EntryList& discOrder, const std::filesystem::path& root);

// Name lengths of a directory's children, in name order.
std::vector<uint32_t> ChildNameLengths(std::span<xdvdfs::SourceEntry* const> children);

}  // namespace ironloom
