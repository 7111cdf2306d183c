// SPDX-License-Identifier: MIT
#include "layoutfile/LayoutReader.h"

#include <unordered_map>
#include <unordered_set>

#include "layoutfile/Fields.h"
#include "layoutfile/Lines.h"
#include "layoutfile/Number.h"
#include "platform/Cp1252.h"

namespace layoutfile {
namespace {

// FNV-1a over the bytes as letter case is ignored.
uint64_t FoldedHash(std::string_view path) {
  // Starting from the FNV-1a offset basis and multiplying by its prime below, each byte is folded
  // before it is mixed in, so names that differ only in letter case, such as "\A" and "\a", give
  // one hash.
  uint64_t hash = 14695981039346656037ull;
  for (char c : path) {
    hash ^= tolvar::Cp1252FoldCase(static_cast<unsigned char>(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

class Reader {
 public:
  // options_ keeps a reference, so the ReadOptions passed in must outlive the Reader; ReadLayout's
  // temporary Reader ends within the same call.
  explicit Reader(const ReadOptions& options) : options_(options) {}

  Layout Read(std::string_view text) {
    // One entry per line at most: reserving spares the copies of a growing
    // vector, which would double the peak for a large layout.
    LineCursor counter(text);
    // This first pass only counts lines: afterwards lineNumber() is the count, e.g. 3 for both
    // "a\nb\nc" and "a\nb\nc\n".
    for (std::string_view line; counter.Next(line);) {
    }
    layout_.entries.reserve(counter.lineNumber());
    LineCursor cursor(text);
    std::string_view line;
    // The loop ends at the first Report that finds the problem limit reached, and the lines after
    // it are not read at all.
    while (!layout_.tooManyProblems && cursor.Next(line))
      ReadLine(line, cursor.lineNumber());
    // With the limit reached, the whole-layout checks are skipped, since they would judge a layout
    // that was read only in part.
    if (layout_.tooManyProblems)
      return std::move(layout_);
    if (options_.strictFields && folders_ == 0)
      Report(Problem::kNoFolders, 0, {});
    if (options_.checkTree)
      CheckParents();
    return std::move(layout_);
  }

 private:
  // False once reading must stop.
  bool Report(Problem problem, uint32_t line, std::string_view text, uint32_t otherLine = 0) {
    // The problem that meets the limit is not stored: with maxProblems 20, twenty problems are
    // kept and the twenty-first sets tooManyProblems instead.
    if (options_.maxProblems != 0 && layout_.problems.size() >= options_.maxProblems) {
      layout_.tooManyProblems = true;
      return false;
    }
    layout_.problems.push_back({problem, line, std::string(text), otherLine});
    return true;
  }

  void ReadLine(std::string_view line, uint32_t number) {
    if (options_.maxLineBytes != 0 && line.size() > options_.maxLineBytes) {
      // Only the first kLongLineShownBytes bytes go into the problem, so a huge line is not copied
      // whole.
      Report(Problem::kLineTooLong, number, line.substr(0, kLongLineShownBytes));
      return;
    }
    if (line.empty()) {
      if (!options_.skipEmptyLines)
        Report(Problem::kUnrecognizedLine, number, line);
      return;
    }
    // The line is not empty here, so line[0] is in range.
    if (line[0] == '#' || (options_.blankStartsComment && line[0] == ' '))
      return;
    Entry entry;
    entry.line = number;
    if (options_.strictFields ? !ReadStrict(line, entry) : !ReadLoose(line, entry))
      return;
    // CheckEntry must be the last test before push_back, because it records the entry's index as
    // entries.size(), which is only right if the entry is appended next.
    if (options_.checkTree && !CheckEntry(entry))
      return;
    layout_.entries.push_back(std::move(entry));
  }

  bool ReadLoose(std::string_view line, Entry& entry) {
    if (options_.syntax == Syntax::kOld) {
      // In the old syntax the folder path is the text between the first and last characters, e.g.
      // "<\Data>" gives "\Data"; a line of one or two characters gives an empty path.
      const bool folder = line[0] == '<';
      entry.kind = folder ? 'D' : 'F';
      entry.path = folder ? line.substr(1, line.size() >= 2 ? line.size() - 2 : 0) : line;
    } else {
      // The new syntax keeps the first character as the kind, whatever it is; only 'D' makes
      // IsDirectory true.
      entry.kind = line[0];
      entry.path = FieldAt(line, 1);
    }
    UseBackslashes(entry.path);
    // Without readNumbers the number fields are never looked at, and bytes and sector stay 0.
    return !options_.readNumbers || ReadNumbers(FieldAt(line, 2), FieldAt(line, 3), entry);
  }

  bool ReadStrict(std::string_view line, Entry& entry) {
    if (line[0] != 'D' && line[0] != 'F') {
      Report(Problem::kUnrecognizedLine, entry.line, line);
      return false;
    }
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.size() != 4) {
      Report(Problem::kBadArguments, entry.line, line);
      return false;
    }
    entry.kind = line[0];
    entry.path = fields[1];
    UseBackslashes(entry.path);
    // Counting problems from here lets one line collect several: each check runs while Report
    // still accepts problems, and any problem at all refuses the line.
    const size_t before = layout_.problems.size();
    bool going = true;
    // The whole first field is compared, so a field such as "DIR" passes the first-character test
    // above but is reported as kUnrecognizedCommand; a "D" line is counted even when a later check
    // refuses it.
    if (fields[0] == "D")
      ++folders_;
    else if (fields[0] != "F")
      going = Report(Problem::kUnrecognizedCommand, entry.line, line);
    if (going && (entry.path.empty() || entry.path[0] != '\\'))
      going = Report(Problem::kBadFileName, entry.line, line);
    if (going && fields[2].empty())
      going = Report(Problem::kNoFileSize, entry.line, line);
    if (going && fields[3].empty())
      going = Report(Problem::kNoSector, entry.line, line);
    if (!going || layout_.problems.size() != before)
      return false;
    return !options_.readNumbers || ReadNumbers(fields[2], fields[3], entry);
  }

  bool ReadNumbers(std::string_view bytes, std::string_view sector, Entry& entry) {
    const Number b = ParseNumber(bytes);
    const Number s = ParseNumber(sector);
    // Only one overflow is reported per line, that of the bytes field when both are too large.
    if (b.overflow || s.overflow) {
      Report(Problem::kNumberTooLarge, entry.line, b.overflow ? bytes : sector);
      return false;
    }
    entry.bytes = b.value;
    entry.sector = s.value;
    return true;
  }

  bool CheckEntry(Entry& entry) {
    std::string& path = entry.path;
    if (entry.IsDirectory()) {
      // Trailing backslashes are stripped from folders before any comparison, so "\Data\" and
      // "\Data" are one path; the size > 1 bound leaves the root "\" as it is.
      while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    }
    if (path.find('\0') != std::string::npos)
      return Refuse(Problem::kNulByte, entry);
    // The <= bound also visits the last component, and an empty one after a trailing backslash;
    // e.g. "\a\..\b" splits into "", "a", "..", "b" and is refused at "..".
    for (size_t start = 0; start <= path.size();) {
      size_t end = path.find('\\', start);
      if (end == std::string::npos)
        end = path.size();
      const std::string_view part = std::string_view(path).substr(start, end - start);
      if (part == "..")
        return Refuse(Problem::kLeavesRoot, entry);
      if (part == ".")
        return Refuse(Problem::kDotName, entry);
      start = end + 1;
    }
    const uint64_t hash = FoldedHash(path);
    // Equal hashes only narrow the search: the byte comparison that ignores case decides, so two
    // different paths sharing a hash are both kept.
    for (auto [it, end] = byHash_.equal_range(hash); it != end; ++it) {
      const Entry& earlier = layout_.entries[it->second];
      if (tolvar::Cp1252EqualsIgnoreCase(earlier.path, path)) {
        Report(Problem::kDuplicate, entry.line, path, earlier.line);
        return false;
      }
    }
    // Only the index is stored, and the path is read back from entries when a later line is
    // compared.
    byHash_.emplace(hash, static_cast<uint32_t>(layout_.entries.size()));
    if (entry.IsDirectory())
      folderPaths_.insert(path);
    return true;
  }

  bool Refuse(Problem problem, const Entry& entry) {
    Report(problem, entry.line, entry.path);
    return false;
  }

  // Tables hold their children by exact path, so the parent must be listed
  // with exactly the bytes its children use.
  void CheckParents() {
    for (const Entry& entry : layout_.entries) {
      if (entry.path.empty() || entry.path[0] != '\\' || entry.path == "\\")
        continue;  // not placeable at all; the build refuses it later
      if (!folderPaths_.count(std::string(ParentPath(entry.path)))) {
        // This stops as soon as the problem limit is reached; Read then returns with
        // tooManyProblems set.
        if (!Report(Problem::kMissingParent, entry.line, entry.path))
          return;
      }
    }
  }

  const ReadOptions& options_;
  Layout layout_;
  size_t folders_ = 0;
  // Folded-path hash -> index of the entry; a layout of 100,000 entries
  // keeps no second copy of its paths here.
  std::unordered_multimap<uint64_t, uint32_t> byHash_;
  std::unordered_set<std::string> folderPaths_;
};

}  // namespace

ReadOptions BuilderRules(Syntax syntax) {
  ReadOptions o;
  // Numbers stay unread and strictFields stays off, so lines are taken in the loose form.
  o.syntax = syntax;
  o.checkTree = true;
  o.maxProblems = 20;
  return o;
}

ReadOptions OptimiserRules() {
  ReadOptions o;
  o.readNumbers = true;
  o.maxProblems = 20;
  return o;
}

ReadOptions DesktopRules() {
  ReadOptions o;
  // Lines starting with a blank, and empty lines, then reach the checks and are reported as
  // kUnrecognizedLine.
  o.blankStartsComment = false;
  o.skipEmptyLines = false;
  o.strictFields = true;
  o.readNumbers = true;
  o.maxProblems = 25;
  o.maxLineBytes = kMaxEntryLineBytes;
  return o;
}

Layout ReadLayout(std::string_view text, const ReadOptions& options) {
  return Reader(options).Read(text);
}

}  // namespace layoutfile
