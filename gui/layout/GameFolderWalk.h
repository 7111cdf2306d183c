// SPDX-License-Identifier: MIT
#pragma once
// The contents of a game folder on this computer, in the order a layout dump
// lists them.
#include <QString>
#include <QStringList>

#include <vector>

namespace tolvar {

struct FolderItem {
  bool directory = false;
  QString path;  // relative, "\" separated, beginning with "\"
  qint64 size = 0;
  bool storable = true;  // every name on the path has a Windows-1252 form
};

struct FolderWalk {
  std::vector<FolderItem> items;
  QStringList unreadable;  // host folders that could not be listed
};

// Depth first: in each folder first its files, then each subfolder followed
// at once by its own contents; subfolders whose name begins with "." are
// skipped. Names come in the order Windows lists them (by name, letter case
// ignored). A folder linking back to one being walked is not entered.
// Sizes are read only when sizes is true.
FolderWalk WalkGameFolder(const QString& folder, bool sizes);

// The same walk, each item handed over as it is found.
class FolderWalkSink {
 public:
  virtual ~FolderWalkSink() = default;
  // Before a folder ("\" for the top) is listed; false ends the walk.
  virtual bool EnterFolder(const QString& path) {
    (void)path;
    return true;
  }
  virtual void Item(const FolderItem& item) = 0;
  virtual void Unreadable(const QString& hostFolder) { (void)hostFolder; }
};
// False when the sink ended the walk.
bool WalkGameFolder(const QString& folder, bool sizes, FolderWalkSink& sink);

}  // namespace tolvar
