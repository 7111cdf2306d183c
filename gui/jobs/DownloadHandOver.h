// SPDX-License-Identifier: MIT
#pragma once
// A Make ISO job for a console game folder that is not yet on this computer
// hands the folder to the download engine, which reports back when the
// copy is complete (or not).
#include <QString>

#include <functional>

namespace tolvar {

// What the job records for the download engine.
struct DownloadRequest {
  QString suggestedName;  // the game's title as a file name
  QString folder;         // the console folder, for example F:\Games\Demo
  QString title;
  qint32 folderCount = -1;  // of the layout; -1 when unknown
  qint32 fileCount = -1;
  qint64 size = -1;  // bytes
};

// ok with the folder on this computer that received the copy; false when
// the download failed or the user cancelled.
using DownloadFinished = std::function<void(bool ok, const QString& localFolder)>;

class DownloadHandOver {
 public:
  virtual ~DownloadHandOver() = default;
  // Shows the download options and downloads; `finished` runs once, later.
  virtual void StartDownload(const DownloadRequest& request, DownloadFinished finished) = 0;
};

}  // namespace tolvar
