// SPDX-License-Identifier: MIT
#include "builder/Sizing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "builder/BuildEntries.h"
#include "builder/HostPath.h"
#include "platform/Cp1252.h"
#include "platform/FileIo.h"
#include "xdvdfs/Constants.h"
#include "xdvdfs/DirectoryTable.h"

namespace ironloom {
namespace {

using xdvdfs::SourceEntry;

// The host type and size of a file the scan did not find: layout entries are
// looked up here, once.
bool LookUpFile(SourceEntry& e, tolvar::PathResolver& resolver, const Console& console,
                const OutputPlaces& outputs) {
  // An empty result means the path was not found on the host, which `cause` then reports as
  // ENOENT.
  const auto host = resolver.Resolve(e.path);
  // Not blocking, so that a FIFO is refused instead of waited on.
  const tolvar::FileDescriptor file(host ? ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                                         : -1);
  struct stat st {};
  const bool known = file && ::fstat(file.get(), &st) == 0;
  // Read straight after open and fstat, before any other call can change errno. EISDIR is only
  // printed for a directory, since other non-regular types are refused below.
  const int cause = !host ? ENOENT : known ? EISDIR : errno;  // EISDIR: not a regular file below
  if (known && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    std::fprintf(console.out, "%s: Not a regular file (FIFO, socket or device) ! Aborting...\n",
                 host->c_str());
    return false;
  }
  // The check uses the opened file's own identity, so a link to a file the run writes is caught.
  if (known && !outputs.Allows(st, host->string(), console))
    return false;
  // A directory or an unopened path ends here and is named by its literal source path.
  if (!known || !S_ISREG(st.st_mode)) {
    const std::string literal = resolver.Literal(e.path);
    std::fprintf(console.out, "%s: Can't open file ! Aborting...\n%s: %s.\n", literal.c_str(),
                 literal.c_str(), std::strerror(cause));
    return false;
  }
  // Entries added without a known size have room for it.
  if (DataOrigin* origin = OriginOf(e))
    origin->hostPath = host->string();
  // SetHostSize may leave kTooLarge, which SizeFile checks next.
  e.SetHostSize(static_cast<uint64_t>(st.st_size));
  return true;
}

bool SizeFile(SourceEntry& e, tolvar::PathResolver& resolver, const Console& console,
              const OutputPlaces& outputs) {
  // Only entries the scan left unsized are looked up; sizes the scan already knows skip the file
  // system.
  if (e.hostSize == SourceEntry::HostSize::kUnknown && !LookUpFile(e, resolver, console, outputs))
    return false;
  if (e.hostSize == SourceEntry::HostSize::kTooLarge) {
    std::fprintf(console.out,
                 "%s: File is 4 GiB or larger, which an image cannot hold ! Aborting...\n",
                 HostPathOf(e, resolver.root()).c_str());
    return false;
  }
  e.sectorCount = static_cast<uint32_t>(xdvdfs::SectorsFor(e.byteSize));
  return true;
}

bool SizeDirectory(SourceEntry& e, const xdvdfs::ChildIndex& index, tolvar::PathResolver& resolver,
                   const Console& console) {
  const auto children = index.ChildrenOf(e);
  for (const SourceEntry* c : children) {
    // Names are checked before the table is laid out, because LayoutTable only takes their
    // lengths.
    if (xdvdfs::LeafName(c->path).size() > xdvdfs::kMaxNameBytes) {
      std::fprintf(console.out, "%s: Name is longer than 255 bytes ! Aborting...\n",
                   resolver.Literal(c->path).c_str());
      return false;
    }
  }
  const auto lengths = ChildNameLengths(children);
  const auto layout = xdvdfs::LayoutTable(lengths);
  // kMaxTableBytes is the 262,140 bytes the message prints.
  if (layout.byteSize > xdvdfs::kMaxTableBytes) {
    std::fprintf(console.out,
                 "%s: Directory holds too many entries for one table (%u bytes, at most "
                 "262140) ! Aborting...\n",
                 resolver.Literal(e.path).c_str(), layout.byteSize);
    return false;
  }
  e.byteSize = layout.byteSize;
  e.sectorCount = static_cast<uint32_t>(xdvdfs::SectorsFor(e.byteSize));
  return true;
}

}  // namespace

// Directories are skipped. The result is false as soon as a folder cannot be opened, a file is
// missing or not regular, a size differs, or a size was never known to the scan.
bool ScannedSizesHold(const xdvdfs::EntryList& discOrder, const std::filesystem::path& root) {
  // Each file is looked up in its folder, held open while its files follow
  // one another, so a path is walked once per folder rather than per file.
  std::string_view folder;
  tolvar::FileDescriptor folderFd;
  for (const SourceEntry* e : discOrder) {
    if (e->IsDirectory())
      continue;
    const std::string_view path = e->path;
    const std::string_view leaf = xdvdfs::LeafName(path);
    // `parent` keeps its trailing backslash. For "\a\b.xbe" it is "\a\", which becomes "/a/", so
    // root "src" gives "src/a/" and the top folder "\" gives "src/".
    const std::string_view parent = path.substr(0, path.size() - leaf.size());
    // The folder is reopened only when the parent changes; the disc order lists a folder's files
    // together.
    if (!folderFd || parent != folder) {
      std::string host = root.empty() ? std::string(".") : root.string();
      std::string below = tolvar::Utf8FromCp1252(parent);
      std::replace(below.begin(), below.end(), '\\', '/');
      folderFd = tolvar::FileDescriptor(
          ::open((host + below).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      folder = parent;
      if (!folderFd)
        return false;
    }
    struct stat st {};
    const std::string name = tolvar::Utf8FromCp1252(leaf);
    // Flags 0 follow links, as the scan's own fstatat did.
    if (::fstatat(folderFd.get(), name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode))
      return false;
    const auto size = static_cast<uint64_t>(st.st_size);
    if (e->hostSize != SourceEntry::HostSize::kKnown || size != e->byteSize)
      return false;
  }
  return true;
}

std::vector<uint32_t> ChildNameLengths(std::span<SourceEntry* const> children) {
  std::vector<uint32_t> lengths;
  lengths.reserve(children.size());
  for (const SourceEntry* c : children) {
    // Byte lengths of the stored Windows-1252 names, the form in which the scan builds image
    // paths.
    lengths.push_back(static_cast<uint32_t>(xdvdfs::LeafName(c->path).size()));
  }
  return lengths;
}

bool SizeEntries(xdvdfs::EntryList& byName, const xdvdfs::ChildIndex& children,
                 tolvar::PathResolver& resolver, const Console& console,
                 const OutputPlaces& outputs) {
  // The order between files and directories does not matter, because a directory's table depends
  // only on its children's names. The first refusal stops the loop.
  for (SourceEntry* e : byName) {
    const bool ok = e->IsDirectory() ? SizeDirectory(*e, children, resolver, console)
                                     : SizeFile(*e, resolver, console, outputs);
    if (!ok)
      return false;
  }
  return true;
}

}  // namespace ironloom
