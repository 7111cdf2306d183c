// SPDX-License-Identifier: MIT
#include "builder/SourceScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Cp1252.h"
#include "xdvdfs/Children.h"
#include "xdvdfs/FolderOrder.h"
#include "xdvdfs/NameOrder.h"

namespace ironloom {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

class Scanner {
 public:
  Scanner(BuildEntries& entries, const Console& console, const OutputPlaces& outputs)
      : entries_(entries), console_(console), outputs_(outputs) {}

  // Name order of what was scanned, and each folder's children in it.
  void SortByName(std::optional<xdvdfs::ChildIndex>& children) {
    children.emplace();
    if (!tree_.Sort(entries_.byName, *children)) {
      xdvdfs::SortByName(entries_.byName);
      children.emplace(entries_.byName);
    }
    tree_ = {};
  }

  // Returns false when the scan must stop. `listed` tells whether the folder
  // could be listed and held anything; only the root may fail to list, as
  // the caller reports that itself.
  bool ScanDirectory(const std::string& hostPath, std::string imagePath, bool& listed) {
    const bool isRoot = imagePath == "\\";
    entries_.Add(xdvdfs::EntryKind::kDirectory, imagePath);
    const uint32_t folder = tree_.BeginFolder(entries_.byName.size() - 1);
    listed = false;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(hostPath.c_str()));
    if (!dir) {
      // A folder left out would silently be an empty folder of the image.
      if (isRoot)
        return true;
      return Unreadable(hostPath);
    }
    struct stat self;
    if (::fstat(::dirfd(dir.get()), &self) == 0)
      ancestors_.emplace_back(self.st_dev, self.st_ino);
    const std::string prefix = isRoot ? imagePath : imagePath + "\\";
    // Folded name -> host name: an image finds names ignoring letter case.
    std::unordered_map<std::string, std::string> names;
    bool ok = true;
    while (ok) {
      errno = 0;
      const dirent* d = ::readdir(dir.get());
      if (!d) {
        if (errno != 0)
          ok = Unreadable(hostPath);
        break;
      }
      const std::string_view name = d->d_name;
      if (name == "." || name == "..")
        continue;
      listed = true;
      ok = AddChild(::dirfd(dir.get()), hostPath + "/" + d->d_name, prefix, name, d->d_type, names);
    }
    tree_.EndFolder(folder, entries_.byName.size());
    if (!ancestors_.empty())
      ancestors_.pop_back();
    return ok;
  }

 private:
  bool Unreadable(const std::string& hostPath) {
    std::fprintf(console_.out, "%s: Can't read directory (%s) ! Aborting...\n", hostPath.c_str(),
                 std::strerror(errno));
    return false;
  }

  bool AddChild(int dirFd, const std::string& hostPath, const std::string& prefix,
                std::string_view name, unsigned char type,
                std::unordered_map<std::string, std::string>& names) {
    const auto cp1252 = tolvar::Cp1252FromUtf8(name);
    if (!cp1252) {
      std::fprintf(console_.out, "%s: Name cannot be stored in an image (not Windows-1252) !\n",
                   hostPath.c_str());
      return false;
    }
    if (cp1252->find('\\') != std::string::npos) {
      std::fprintf(console_.out, "%s: Name cannot be stored in an image (holds \"\\\") !\n",
                   hostPath.c_str());
      return false;
    }
    const auto [other, added] = names.try_emplace(tolvar::Cp1252Folded(*cp1252), name);
    if (!added) {
      std::fprintf(console_.out, "%s: Names differ only in letter case: %s and %s !\n",
                   hostPath.substr(0, hostPath.size() - name.size() - 1).c_str(),
                   other->second.c_str(), std::string(name).c_str());
      return false;
    }
    bool isDirectory = type == DT_DIR;
    // Relative to the open folder: the one look-up that also sizes a file.
    // `name` is the entry's own, NUL-terminated name.
    struct stat st {};
    const bool known = ::fstatat(dirFd, name.data(), &st, 0) == 0;
    if (known) {
      if (!outputs_.Allows(st, hostPath, console_))
        return false;
      isDirectory = S_ISDIR(st.st_mode);
      type = S_ISREG(st.st_mode) || isDirectory ? DT_REG : DT_FIFO;
    }
    if (type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK) {
      // Opening one would block or read without end.
      std::fprintf(console_.out, "%s: Not a regular file (FIFO, socket or device) ! Aborting...\n",
                   hostPath.c_str());
      return false;
    }
    std::string imagePath = prefix + *cp1252;
    if (!isDirectory) {
      xdvdfs::SourceEntry* e = entries_.Add(xdvdfs::EntryKind::kFile, std::move(imagePath), !known);
      // Not found now: sizing looks it up again and reports it.
      if (known)
        e->SetHostSize(static_cast<uint64_t>(st.st_size));
      return true;
    }
    // A link back to a folder being scanned would never end.
    for (const auto& [dev, ino] : ancestors_) {
      if (dev == st.st_dev && ino == st.st_ino) {
        std::fprintf(console_.out, "%s: Folder links back to a parent folder !\n",
                     hostPath.c_str());
        return false;
      }
    }
    bool listed;
    return ScanDirectory(hostPath, std::move(imagePath), listed);
  }

  BuildEntries& entries_;
  xdvdfs::FolderTree tree_;
  const Console& console_;
  const OutputPlaces& outputs_;
  std::vector<std::pair<dev_t, ino_t>> ancestors_;
};

}  // namespace

ScanResult ScanFolder(const std::string& root, BuildEntries& entries,
                      std::optional<xdvdfs::ChildIndex>& children, const Console& console,
                      const OutputPlaces& outputs) {
  Scanner scanner(entries, console, outputs);
  bool listed = false;
  if (!scanner.ScanDirectory(root.empty() ? "." : root, "\\", listed))
    return ScanResult::kRefused;
  if (!listed)
    return ScanResult::kRootUnreadable;
  scanner.SortByName(children);
  xdvdfs::AppendDiscOrder(*children, entries.byName[0], entries.discOrder);
  return ScanResult::kOk;
}

}  // namespace ironloom
