// SPDX-License-Identifier: MIT
#include "builder/LayoutFile.h"

#include <filesystem>

#include "builder/ImageSource.h"
#include "layoutfile/EntryLine.h"
#include "layoutfile/Header.h"
#include "layoutfile/LayoutFileIO.h"
#include "layoutfile/LayoutReader.h"
#include "layoutfile/Lines.h"
#include "platform/Cp1252.h"
#include "xdvdfs/NameOrder.h"

namespace ironloom {
namespace {

using layoutfile::Problem;

std::string Reason(const layoutfile::LineProblem& p) {
  switch (p.problem) {
    case Problem::kLeavesRoot:
      return "leaves the root directory";
    case Problem::kDotName:
      return "names a \".\" folder, which an image cannot hold";
    case Problem::kNulByte:
      return "holds a NUL byte, which an image cannot hold";
    case Problem::kDuplicate:
      return "lists again what line " + std::to_string(p.otherLine) +
             " lists (letter case ignored)";
    case Problem::kMissingParent:
      return "has no \"D\" line for its folder";
    case Problem::kNumberTooLarge:
      return "holds a number too large to read";
    default:
      return "cannot be used";
  }
}

// A "D" line for what is a file in the source would turn the file into an
// empty folder of the image.
bool FoldersAreFolders(const std::string& path, const layoutfile::Layout& layout,
                       tolvar::PathResolver& resolver, const ImageSource* image,
                       const Console& console) {
  bool ok = true;
  for (const layoutfile::Entry& e : layout.entries) {
    if (!e.IsDirectory())
      continue;
    if (image) {
      const ImageSource::Item* item = image->Find(e.path);
      if (item && !item->directory) {
        std::fprintf(console.out, "%s: Line %u is a \"D\" line for a file: %s\n", path.c_str(),
                     e.line, tolvar::Utf8FromCp1252(e.path).c_str());
        ok = false;
      }
      continue;
    }
    const auto host = resolver.Resolve(e.path);
    std::error_code error;
    if (host && std::filesystem::exists(*host, error) &&
        !std::filesystem::is_directory(*host, error)) {
      std::fprintf(console.out, "%s: Line %u is a \"D\" line for a file: %s\n", path.c_str(),
                   e.line, tolvar::Utf8FromCp1252(e.path).c_str());
      ok = false;
    }
  }
  return ok;
}

// Whether the first line that is not a comment reads as a new-format entry
// ("D,\..." or "F,\..."): read in the old format it would name no file.
bool LooksLikeNewFormat(std::string_view text) {
  for (std::string_view line : layoutfile::SplitLines(text)) {
    if (line.empty() || line.front() == '#' || line.front() == ' ')
      continue;
    return line.size() > 2 && (line[0] == 'D' || line[0] == 'F') && line[1] == ',' &&
           (line[2] == '\\' || line[2] == '/');
  }
  return false;
}

// Whether the layout, read with `rules`, lists exactly `scanned`: kind, path
// and order. Read a slice of lines at a time, so that no second list of a
// whole large folder is held beside the scan's.
bool ListsExactly(std::string_view text, layoutfile::ReadOptions rules,
                  const xdvdfs::EntryList& scanned) {
  // A scan's entries form a tree an image can hold: nothing for these
  // checks to find, and they need the whole layout at once.
  rules.checkTree = false;
  constexpr size_t kSliceLines = 4096;
  size_t next = 0;
  while (!text.empty()) {
    // A line's end never straddles a cut made just after a LF.
    size_t cut = 0;
    for (size_t lines = 0; lines < kSliceLines && cut != std::string_view::npos; ++lines) {
      cut = text.find('\n', cut);
      if (cut != std::string_view::npos)
        ++cut;
    }
    if (cut == std::string_view::npos)
      cut = text.size();
    const layoutfile::Layout slice = layoutfile::ReadLayout(text.substr(0, cut), rules);
    if (!slice.problems.empty() || slice.tooManyProblems ||
        slice.entries.size() > scanned.size() - next) {
      return false;
    }
    for (const layoutfile::Entry& e : slice.entries) {
      const xdvdfs::SourceEntry& s = *scanned[next++];
      if (e.IsDirectory() != s.IsDirectory() || e.path != s.path)
        return false;
    }
    text.remove_prefix(cut);
  }
  return next == scanned.size();
}

}  // namespace

void PrintLayoutProblems(const std::string& path, const layoutfile::Layout& layout,
                         const Console& console) {
  for (const layoutfile::LineProblem& p : layout.problems) {
    std::fprintf(console.out, "%s: Line %u %s: %s\n", path.c_str(), p.line, Reason(p).c_str(),
                 tolvar::Utf8FromCp1252(p.text).c_str());
  }
  if (layout.tooManyProblems) {
    std::fprintf(console.out, "%s: More lines cannot be used; the first %zu are shown.\n",
                 path.c_str(), layout.problems.size());
  }
}

LayoutReadResult ReadLayout(const std::string& path, bool newFormat, BuildEntries& entries,
                            tolvar::PathResolver& resolver, const ImageSource* image,
                            const Console& console, const xdvdfs::EntryList* scanned) {
  std::string text;
  std::string error;
  if (!layoutfile::ReadLayoutFile(path, text, error))
    return LayoutReadResult::kCannotOpen;
  if (!newFormat && LooksLikeNewFormat(text)) {
    std::fprintf(console.out,
                 "%s: the layout looks like the new format; give -newlayoutformat to read it so.\n",
                 path.c_str());
  }
  const layoutfile::ReadOptions rules =
      layoutfile::BuilderRules(newFormat ? layoutfile::Syntax::kNew : layoutfile::Syntax::kOld);
  if (scanned && ListsExactly(text, rules, *scanned))
    return LayoutReadResult::kAsScanned;
  layoutfile::Layout layout = layoutfile::ReadLayout(text, rules);
  std::string().swap(text);  // the entries hold what is needed from here
  if (!layout.problems.empty()) {
    PrintLayoutProblems(path, layout, console);
    return LayoutReadResult::kRefused;
  }
  if (!FoldersAreFolders(path, layout, resolver, image, console))
    return LayoutReadResult::kRefused;
  for (layoutfile::Entry& e : layout.entries) {
    xdvdfs::SourceEntry* added =
        entries.Add(e.IsDirectory() ? xdvdfs::EntryKind::kDirectory : xdvdfs::EntryKind::kFile,
                    std::move(e.path), !e.IsDirectory());
    entries.discOrder.Add(added);
    // A file the image lacks is named when sizing looks for it.
    if (image && !added->IsDirectory())
      image->Attach(*added);
  }
  xdvdfs::SortByName(entries.byName);
  return LayoutReadResult::kOk;
}

namespace {

std::string GeneratedLayoutHeader() {
  std::string text;
  for (std::string_view line : {
           "# OPTMIZATION TYPE : No Optimization has been applied. This file was auto generated "
           "based",
           "#                    on the supplied root directory structure. The purpose of this "
           "file is",
           "#                    to provide a base layout order file which can be manually "
           "optimized by",
           "#                    the user.",
           "#",
       }) {
    layoutfile::AppendLine(text, line);
  }
  layoutfile::AppendLine(text, layoutfile::kLayer0FilesStart);
  layoutfile::AppendLine(text, "#");
  return text;
}

}  // namespace

bool WriteImageLayout(const std::string& path, const ImageSource& image) {
  std::string text = GeneratedLayoutHeader();
  for (const ImageSource::Item& item : image.DiscOrder()) {
    const bool dir = item.directory;
    layoutfile::AppendLine(
        text, layoutfile::EntryLine(dir ? 'D' : 'F', item.path, dir ? 0 : item.size, item.sector));
  }
  std::string error;
  return layoutfile::WriteLayoutFile(path, text, error);
}

bool WriteGeneratedLayout(const std::string& path, const xdvdfs::EntryList& discOrder) {
  std::string text = GeneratedLayoutHeader();
  for (const xdvdfs::SourceEntry* e : discOrder)
    layoutfile::AppendLine(text,
                           layoutfile::EntryLine(e->IsDirectory() ? 'D' : 'F', e->path, 0, 0));
  std::string error;
  return layoutfile::WriteLayoutFile(path, text, error);
}

}  // namespace ironloom
