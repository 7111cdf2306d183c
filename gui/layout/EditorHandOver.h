// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

#include <vector>

namespace tolvar {

// Modes in which the layout editor opens.
enum EditorMode : int {
  kEditorLayout = 1,
  kEditorMoveFirst = 2,
  kEditorRemove = 3,
  kEditorViewer = 4,
};

// Opens the layout editor on the main window's layout with a list of entry
// indices (1-based). The editor implements it.
class EditorHandOver {
 public:
  virtual ~EditorHandOver() = default;
  virtual void HandOver(int mode, const std::vector<qint32>& fileList, const QString& message) = 0;
};

// Until the layout editor exists, nothing takes the hand-over; a build's
// check never offers removal.
class NoEditor : public EditorHandOver {
 public:
  void HandOver(int, const std::vector<qint32>&, const QString&) override {}
};

}  // namespace tolvar
