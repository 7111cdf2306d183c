// SPDX-License-Identifier: MIT
#include "gui/core/QuickPickLists.h"

#include <QDir>
#include <QFileInfo>

#include "gui/core/FileKinds.h"
#include "gui/core/FileSystem.h"
#include "gui/core/GameFolder.h"
#include "gui/core/PathNames.h"
#include "gui/core/Settings.h"

namespace tolvar {
namespace {

constexpr int kMaxLayouts = 10;
constexpr int kMaxGameFolders = 7;
constexpr int kMaxImages = 10;

// Orders the entries with SortByFileTime and keeps the first max paths; an empty vector skips the
// sort because size() - 1 would wrap around.
QStringList NewestPaths(std::vector<FileTimeEntry> entries, int max) {
  if (!entries.empty())
    SortByFileTime(entries, 0, entries.size() - 1);
  QStringList paths;
  for (const FileTimeEntry& e : entries) {
    if (paths.size() >= max)
      break;
    paths << e.path;
  }
  return paths;
}

// Sorts the whole list by path text with SortStrings.
void SortAll(QStringList& list) {
  SortStrings(list, 0, list.size() - 1);
}

// Keeps the ".lyt" files of folder whose file name, not whole path, starts with start, ignoring
// case; an empty start keeps every file.
std::vector<FileTimeEntry> LayoutsStartingWith(const QString& folder, const QString& start) {
  std::vector<FileTimeEntry> all = FindFiles(folder, QStringLiteral(".lyt"));
  std::erase_if(all, [&](const FileTimeEntry& e) {
    return !FileNamePart(e.path).startsWith(start, Qt::CaseInsensitive);
  });
  return all;
}

}  // namespace

std::vector<FileTimeEntry> FindFiles(const QString& folder, const QString& extension) {
  std::vector<FileTimeEntry> found;
  // A missing or non-directory folder gives an empty result rather than an error.
  if (!IsDirectory(folder))
    return found;
  const QFileInfoList entries = QDir(folder).entryInfoList(
      {QLatin1Char('*') + extension}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo& info : entries) {
    // The wildcard filter narrows the listing; this check then keeps only regular files whose last
    // extension equals extension ignoring case. The stored path is the folder with one separator
    // plus the name.
    if (info.isFile() && Extension(info.fileName()).compare(extension, Qt::CaseInsensitive) == 0)
      found.push_back({info.lastModified(), WithTrailingSeparator(folder) + info.fileName()});
  }
  return found;
}

QStringList RecentLayouts(const Settings& settings) {
  QStringList recent;
  for (int slot = 0; slot < Settings::kLayoutMRUSize; ++slot) {
    const QString path = settings.LayoutFileMRU(slot);
    // Empty slots and files no longer on disk are skipped, so the list can be shorter than the
    // slot count.
    if (!path.isEmpty() && QFileInfo(path).isFile())
      recent << path;
  }
  return recent;
}

QStringList RecentAndFolderLayouts(const Settings& settings) {
  QStringList layouts = RecentLayouts(settings);
  std::vector<FileTimeEntry> folder =
      FindFiles(settings.PreviousLayoutFolder(), QStringLiteral(".lyt"));
  if (!folder.empty())
    SortByFileTime(folder, 0, folder.size() - 1);
  // Folder files are added only until the list holds 10 paths in all, skipping any FindInList
  // already finds; if the recent layouts alone reach 10, none are added.
  for (const FileTimeEntry& e : folder) {
    if (layouts.size() >= kMaxLayouts)
      break;
    if (FindInList(e.path, layouts) < 0)
      layouts << e.path;
  }
  // The final order is by path, so recency decides only which files get in.
  SortAll(layouts);
  return layouts;
}

QStringList LayoutsLike(const Settings& settings, const QString& name) {
  const QString folder = settings.PreviousLayoutFolder();
  std::vector<FileTimeEntry> like = LayoutsStartingWith(folder, name);
  // A name that matches nothing retries with its first character, e.g. "Halo2" retries with "H";
  // an empty name has already matched every file.
  if (like.empty() && !name.isEmpty())
    like = LayoutsStartingWith(folder, name.left(1));
  QStringList layouts = NewestPaths(std::move(like), kMaxLayouts);
  // With no match at all the menu falls back to the recent layouts, unsorted, in slot order.
  if (layouts.isEmpty())
    return RecentLayouts(settings);
  SortAll(layouts);
  return layouts;
}

QStringList GameFolders(const Settings& settings) {
  // Searches the folder containing the previous game folder, so its siblings and the folder itself
  // are candidates.
  const QString parent = ParentFolder(settings.PreviousGameFolder());
  std::vector<FileTimeEntry> folders;
  if (IsDirectory(parent)) {
    const QFileInfoList entries =
        QDir(parent).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
      // Only folders in which FindDefaultXBE finds something are offered.
      if (!FindDefaultXBE(info.absoluteFilePath()).isEmpty())
        folders.push_back({info.lastModified(), info.absoluteFilePath()});
    }
  }
  return NewestPaths(std::move(folders), kMaxGameFolders);
}

QStringList ImageFiles(const Settings& settings) {
  std::vector<FileTimeEntry> images;
  for (const char* extension : {".iso", ".cso", ".cci"}) {
    std::vector<FileTimeEntry> found =
        FindFiles(settings.PreviousISOFolder(), QLatin1String(extension));
    images.insert(images.end(), found.begin(), found.end());
  }
  // A split image is offered once, by its first part.
  std::erase_if(images, [](const FileTimeEntry& e) { return LaterSplitPart(e.path) != 0; });
  return NewestPaths(std::move(images), kMaxImages);
}

}  // namespace tolvar
