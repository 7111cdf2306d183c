#include "builder/LayoutFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "builder/LayoutLines.h"
#include "platform/Cp1252.h"
#include "platform/PathResolver.h"
#include "xdvdfs/NameOrder.h"

namespace ironloom {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

LayoutReadResult ReadLayout(const std::string& path, bool newFormat, xdvdfs::EntrySet& entries,
                            const Console& console) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file)
    return LayoutReadResult::kCannotOpen;
  LineReader reader(file.get());
  std::string_view raw;
  std::string line;
  while (reader.Next(raw)) {
    line.assign(StripLineEnd(raw));
    if (line.empty())
      break;
    std::replace(line.begin(), line.end(), '/', '\\');
    if (IsSkippedLine(line))
      continue;
    LayoutLine entry = ParseEntryLine(line, newFormat);
    // A layout must not pull files from outside the root folder.
    if (tolvar::HasParentComponent(entry.path)) {
      std::fprintf(console.out, "%s: Line %u leaves the root directory: %s\n", path.c_str(),
                   reader.lineNumber(), tolvar::Utf8FromCp1252(entry.path).c_str());
      return LayoutReadResult::kLeavesRoot;
    }
    entries.discOrder.Add(entries.Add(entry.kind, std::move(entry.path)));
  }
  xdvdfs::SortByName(entries.byName);
  return LayoutReadResult::kOk;
}

bool WriteGeneratedLayout(const std::string& path, const xdvdfs::EntryList& discOrder) {
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file)
    return false;
  static const char* const kHeader[] = {
      "# OPTMIZATION TYPE : No Optimization has been applied. This file was auto generated based",
      "#                    on the supplied root directory structure. The purpose of this file is",
      "#                    to provide a base layout order file which can be manually optimized by",
      "#                    the user.",
      "#",
      "# <<<<< LAYER 0 FILES START HERE >>>>>",
      "#",
  };
  for (const char* line : kHeader)
    std::fprintf(file.get(), "%s%s", line, kLineEnd);
  for (const xdvdfs::SourceEntry* e : discOrder) {
    std::fprintf(file.get(), "%c,%s,%d,%d%s", e->IsDirectory() ? 'D' : 'F', e->path.c_str(), 0, 0,
                 kLineEnd);
  }
  return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

}  // namespace ironloom
