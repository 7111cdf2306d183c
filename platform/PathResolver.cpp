// SPDX-License-Identifier: MIT
#include "PathResolver.h"

#include <sys/stat.h>

#include "Cp1252.h"

namespace fs = std::filesystem;

namespace tolvar {
namespace {

std::string Folded(std::string_view cp1252) {
  std::string out(cp1252);
  for (char& c : out)
    c = static_cast<char>(Cp1252FoldCase(static_cast<unsigned char>(c)));
  return out;
}

bool Exists(const fs::path& p) {
  struct stat st;
  // lstat counts a symbolic link as present even when its target is missing.
  return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

std::vector<std::string_view> SplitImagePath(std::string_view imagePath) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The <= bound visits the last component, and empty ones are dropped, so "\a\\b\" gives "a" and
  // "b" while "\" gives nothing.
  while (start <= imagePath.size()) {
    size_t end = imagePath.find('\\', start);
    if (end == std::string_view::npos)
      end = imagePath.size();
    if (end > start)
      parts.push_back(imagePath.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool HasParentComponent(std::string_view imagePath) {
  for (auto part : SplitImagePath(imagePath)) {
    if (part == "..")
      return true;
  }
  return false;
}

PathResolver::PathResolver(fs::path root) : root_(std::move(root)) {}

fs::path PathResolver::Literal(std::string_view imagePath) const {
  fs::path p = root_;
  for (auto part : SplitImagePath(imagePath))
    p /= Utf8FromCp1252(part);
  return p;
}

const PathResolver::Listing& PathResolver::ListingOf(const fs::path& folder) {
  // Listings are keyed by the folder's host path; each is read on first use, and later calls reuse
  // it.
  auto [it, inserted] = listings_.try_emplace(folder.native());
  if (inserted) {
    std::error_code ec;
    for (fs::directory_iterator d(folder, ec), end; !ec && d != end; d.increment(ec)) {
      std::string name = d->path().filename().native();
      auto cp = Cp1252FromUtf8(name);
      if (!cp)
        continue;  // a name the image could not hold cannot be meant
      // Names are grouped by their folded form, so names that differ only in case land in one
      // vector.
      it->second[Folded(*cp)].push_back(std::move(name));
    }
  }
  return it->second;
}

std::optional<fs::path> PathResolver::Resolve(std::string_view imagePath) {
  const auto parts = SplitImagePath(imagePath);
  for (auto part : parts) {
    // These components are refused before anything is looked up on disk.
    if (part == "." || part == "..")
      return std::nullopt;
  }
  // Most paths name their file exactly: one lookup instead of one per component.
  fs::path literal = Literal(imagePath);
  if (Exists(literal))
    return literal;
  fs::path p = root_;
  for (auto part : SplitImagePath(imagePath)) {
    if (part == "." || part == "..")
      return std::nullopt;
    std::string name = Utf8FromCp1252(part);
    fs::path exact = p / name;
    // An exact match wins even when other entries in the folder match ignoring case.
    if (Exists(exact)) {
      p = std::move(exact);
      continue;
    }
    const Listing& listing = ListingOf(p);
    auto it = listing.find(Folded(part));
    // No match, or several, such as both "Readme" and "README" for "readme", fails the whole path;
    // only a single match that ignores case is followed.
    if (it == listing.end() || it->second.size() != 1)
      return std::nullopt;
    p /= it->second.front();
  }
  return p;
}

}  // namespace tolvar
