// SPDX-License-Identifier: MIT
#pragma once
// What the user asked to upload and where, without windows: the kind of
// source a path is, the folder name proposed for it on the console, and the
// console folder that results.
#include <QString>

#include <memory>

namespace tolvar::upload {
class UploadSource;
}

namespace tolvar::uploadwindow {

enum class SourceKind { kNone, kFolder, kImage, kLayout };

struct UploadPlan {
  SourceKind kind = SourceKind::kNone;
  QString source;         // the folder, image or layout on this computer
  QString gameFolder;     // a layout's files come from here
  QString consoleParent;  // drive-letter form (F:\Games)
  QString folderName;     // the folder made in consoleParent

  // consoleParent + "\" + folderName.
  QString Target() const;
  // Every field a source of its kind needs is there.
  bool Complete() const;
};

// A folder, an image (.iso, .cso, .cci, also a split part) or a layout
// (.lyt); kNone for anything else or a path that does not exist.
SourceKind KindOfSource(const QString& path);

// The title of the game the source holds, cleaned for the console; else the
// source's own name cleaned. For a layout, `gameFolder` holds the game.
QString ProposedName(SourceKind kind, const QString& source, const QString& gameFolder);

// The title in the source's top-level default.xbe, "" when there is none or
// it cannot be read.
QString SourceTitle(const upload::UploadSource& source);

// The items to send; null with `error` set when the source cannot be used.
std::unique_ptr<upload::UploadSource> OpenSource(const UploadPlan& plan, QString* error);

}  // namespace tolvar::uploadwindow
