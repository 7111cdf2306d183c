// SPDX-License-Identifier: MIT
#include "builder/OutputGuard.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>

#include "builder/ImageWriter.h"
#include "container/Format.h"
#include "container/PartNames.h"

namespace ironloom {
namespace {

namespace fs = std::filesystem;

// The absolute path with every link of its existing part resolved and the
// rest taken lexically.
std::optional<fs::path> Resolved(const std::string& path) {
  // Both calls share `error`, so a failure in either gives nullopt.
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error)
    return std::nullopt;
  return resolved;
}

// When both paths exist, device and inode decide, so two names for one file match. Otherwise the
// resolved paths are compared, so an output not yet created still matches a path that resolves to
// the same place. If `a` cannot be resolved, the answer is false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const auto ra = Resolved(a);
  return ra && ra == Resolved(b);
}

// This is a component-wise prefix test that requires at least one more component. With folder
// "/src", "/src/a" is inside, while "/src" itself and "/srcx" are not.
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

// More parts than any image's compressed set takes at the formats' split
// sizes.
constexpr uint64_t kPartsLookedAt = 16;

// lstat, so a dangling symbolic link still counts as an existing part.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The image itself, and when it is named as a part of a split image
// ("<name>.<n>.iso") or as the first part of a compressed set
// ("<name>.1.cso"), every part of that set.
std::vector<std::string> SourceImageFiles(const std::string& image) {
  std::vector<std::string> files{image};
  // For a compressed-set extension, siblings 2, 3, ... are added until SiblingPartPath gives an
  // empty name or a part is missing.
  if (container::FormatFromExtension(image) != container::Format::kNone) {
    for (unsigned n = 2;; ++n) {
      const std::string part = container::SiblingPartPath(image, n);
      if (part.empty() || !Exists(part))
        break;
      files.push_back(part);
    }
    return files;
  }
  static constexpr std::string_view kExtension = ".iso";
  // The comparison ignores case, so ".ISO" matches too.
  if (image.size() <= kExtension.size() ||
      strcasecmp(image.c_str() + image.size() - kExtension.size(), kExtension.data()) != 0) {
    return files;
  }
  // For "game.2.iso", the scan backs over "2" to just after the dot, giving stem "game." and
  // extension ".iso". Then game.1.iso, game.2.iso, and so on are probed until the first one that
  // is missing.
  size_t digits = image.size() - kExtension.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(image[digits - 1])))
    --digits;
  // At least one digit is required, preceded by a dot, with at least one character before that
  // dot.
  if (digits == image.size() - kExtension.size() || digits < 2 || image[digits - 1] != '.')
    return files;
  const std::string stem = image.substr(0, digits);
  const std::string extension = image.substr(image.size() - kExtension.size());
  for (unsigned n = 1;; ++n) {
    const std::string part = stem + std::to_string(n) + extension;
    if (!Exists(part))
      break;
    files.push_back(part);
  }
  return files;
}

}  // namespace

OutputGuard::OutputGuard(const Options& o)
    : imageFile_(o.imageFile), split_(o.split), compressed_(IsCompressedOutput(o)) {
  // An empty root directory means the current folder.
  const std::string& root = o.rootDirectory.empty() ? std::string(".") : o.rootDirectory;
  struct stat st {};
  // A root that is a regular file or a block device is a source image. Otherwise it is a folder,
  // and sourceFolder_ stays unset if canonical fails, which turns the inside-folder checks off.
  if (::stat(root.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
    sourceImages_ = SourceImageFiles(root);
  } else {
    std::error_code error;
    fs::path folder = fs::canonical(root, error);
    if (!error)
      sourceFolder_ = std::move(folder);
  }
  if (o.layoutFile) {
    layoutsRead_.push_back(*o.layoutFile);
    // The "-Optimized" copy is a written output only when some optimisation was asked for.
    if (o.optimisationCount > 0)
      layoutsWritten_.push_back(*o.layoutFile + "-Optimized");
  }
  if (o.generatedLayout)
    layoutsWritten_.push_back(*o.generatedLayout);

  const std::string inside = ": Image file lies inside the source folder !";
  const fs::path folder = fs::path(imageFile_).parent_path();
  // The image's own folder and the image itself are each registered with places_, paired with the
  // message that names the image as lying inside the source folder.
  places_.AddFolder(folder.empty() ? "." : folder.string(), imageFile_ + inside);
  places_.AddFile(imageFile_, imageFile_ + inside);
  // Parts of this split image, or of an older, longer one.
  if (split_ && compressed_) {
    // Both the parts this build writes and older parts it would leave over are registered, looking
    // at up to kPartsLookedAt parts.
    const SplitParts parts = ContainerPartsOf(imageFile_, kPartsLookedAt);
    for (const auto* names : {&parts.written, &parts.leftOver}) {
      for (const std::string& part : *names)
        places_.AddFile(part, part + inside);
    }
  }
  // For an uncompressed split, parts 1, 2, ... are probed and registered until the first one that
  // does not exist.
  for (uint64_t n = 1; split_ && !compressed_; ++n) {
    const std::string part = SplitPartPath(imageFile_, n);
    if (!Exists(part))
      break;
    places_.AddFile(part, part + inside);
  }
  for (const std::string& layout : layoutsWritten_)
    places_.AddFile(layout, layout + ": Layout file lies inside the source folder !");
}

bool OutputGuard::IsSourceImage(const std::string& path) const {
  for (const std::string& source : sourceImages_) {
    if (SameFile(path, source))
      return true;
  }
  return false;
}

bool OutputGuard::ImageFileIsSafe(const std::string& path, const char* cause,
                                  const Console& console) const {
  const auto refuse = [&](const char* why) {
    // Prints the path, the reason and the caller's cause suffix, then refuses.
    std::fprintf(console.out, "%s: %s%s\n", path.c_str(), why, cause);
    return false;
  };
  struct stat st {};
  // A path that does not exist yet passes this check; an existing directory, device or other
  // non-regular file is refused.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return refuse("Image file is not a regular file !");
  const auto resolved = Resolved(path);
  // The check uses the resolved path, so a link leading into the source folder is caught too.
  if (sourceFolder_ && resolved && Inside(*resolved, *sourceFolder_))
    return refuse("Image file lies inside the source folder !");
  if (IsSourceImage(path))
    return refuse("Image file is the source image !");
  // Both the layouts read and those written count, so the image cannot overwrite either kind.
  for (const auto* layouts : {&layoutsRead_, &layoutsWritten_}) {
    for (const std::string& layout : *layouts) {
      if (SameFile(path, layout))
        return refuse("Image file is the layout file !");
    }
  }
  return true;
}

// Layout outputs are checked only against the source folder and the source images.
bool OutputGuard::LayoutIsSafe(const std::string& path, const Console& console) const {
  const auto resolved = Resolved(path);
  if (sourceFolder_ && resolved && Inside(*resolved, *sourceFolder_)) {
    std::fprintf(console.out, "%s: Layout file lies inside the source folder !\n", path.c_str());
    return false;
  }
  if (IsSourceImage(path)) {
    std::fprintf(console.out, "%s: Layout file is the source image !\n", path.c_str());
    return false;
  }
  return true;
}

bool OutputGuard::OutputsAreSafe(const Console& console) const {
  if (!ImageFileIsSafe(imageFile_, "", console))
    return false;
  // The first part is written whatever the image's size.
  const std::string first =
      compressed_ ? ContainerPartsOf(imageFile_, 1).written[0] : SplitPartPath(imageFile_, 1);
  if (split_ && !ImageFileIsSafe(first, "", console))
    return false;
  for (const std::string& layout : layoutsWritten_) {
    if (!LayoutIsSafe(layout, console))
      return false;
  }
  return true;
}

bool OutputGuard::SplitPartsAreSafe(const SplitParts& parts, const Console& console) const {
  for (const std::string& part : parts.written) {
    if (!ImageFileIsSafe(part, "", console))
      return false;
  }
  for (const std::string& part : parts.leftOver) {
    // A left-over part gets a suffix telling the user the build would remove it.
    if (!ImageFileIsSafe(part,
                         " (a left-over part of an older split image, which the build would "
                         "remove)",
                         console)) {
      return false;
    }
  }
  return true;
}

}  // namespace ironloom
