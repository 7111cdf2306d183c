#include "builder/OutputGuard.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ironloom {
namespace {

namespace fs = std::filesystem;

// The absolute path with every link of its existing part resolved and the
// rest taken lexically.
std::optional<fs::path> Resolved(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error)
    return std::nullopt;
  return resolved;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const auto ra = Resolved(a);
  return ra && ra == Resolved(b);
}

bool Inside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty())
      continue;  // the empty last component of a path ending in "/"
    if (p == path.end() || *p != *f)
      return false;
  }
  return p != path.end();
}

}  // namespace

bool ImagePathIsSafe(const Options& o, const Console& console) {
  const char* image = o.imageFile.c_str();
  struct stat st {};
  if (::stat(image, &st) == 0 && !S_ISREG(st.st_mode)) {
    std::fprintf(console.out, "%s: Image file is not a regular file !\n", image);
    return false;
  }
  std::error_code error;
  const fs::path root = fs::canonical(o.rootDirectory.empty() ? "." : o.rootDirectory, error);
  const auto resolvedImage = Resolved(o.imageFile);
  if (!error && resolvedImage && Inside(*resolvedImage, root)) {
    std::fprintf(console.out, "%s: Image file lies inside the source folder !\n", image);
    return false;
  }
  if (SameFile(o.imageFile, o.rootDirectory)) {
    std::fprintf(console.out, "%s: Image file is the source image !\n", image);
    return false;
  }
  std::vector<std::string> layouts;
  if (o.layoutFile) {
    layouts.push_back(*o.layoutFile);
    if (o.optimisationCount > 0)
      layouts.push_back(*o.layoutFile + "-Optimized");
  }
  if (o.generatedLayout)
    layouts.push_back(*o.generatedLayout);
  for (const std::string& layout : layouts) {
    if (SameFile(o.imageFile, layout)) {
      std::fprintf(console.out, "%s: Image file is the layout file !\n", image);
      return false;
    }
  }
  return true;
}

}  // namespace ironloom
