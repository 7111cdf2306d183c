// SPDX-License-Identifier: MIT
#pragma once
// Finds the host file named by an image path (backslash separated,
// Windows-1252 bytes, as in layout files) below a root folder, the way the
// Windows file system would: each component by its exact name first, else by
// the one entry of the folder whose name matches ignoring letter case.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvar {

class PathResolver {
 public:
  explicit PathResolver(std::filesystem::path root);

  // The host path of `imagePath` ("\" is the root itself). Empty when some
  // component is missing, matches more than one entry ignoring case, cannot be
  // a host name ("." or ".."), or the path leaves the root.
  std::optional<std::filesystem::path> Resolve(std::string_view imagePath);

  // The host path the image path names when every component is taken
  // exactly; used for messages.
  std::filesystem::path Literal(std::string_view imagePath) const;

  const std::filesystem::path& root() const { return root_; }

 private:
  // Folded name -> host names of one folder; read only when an exact lookup
  // missed, then kept for the resolver's lifetime.
  using Listing = std::unordered_map<std::string, std::vector<std::string>>;
  const Listing& ListingOf(const std::filesystem::path& folder);

  std::filesystem::path root_;
  std::unordered_map<std::string, Listing> listings_;
};

// Splits an image path into its components, dropping empty ones.
std::vector<std::string_view> SplitImagePath(std::string_view imagePath);

// True when some component of the image path is "..".
bool HasParentComponent(std::string_view imagePath);

}  // namespace tolvar
