// SPDX-License-Identifier: MIT
#pragma once
// "Confirm File Replace": asked before a download replaces a file on this
// computer. The dialog ends with a ReplaceAction as its result; closing it
// answers Cancel.
#include <QDateTime>
#include <QDialog>

namespace tolvar {

class IUserInterface;

class ConfirmReplace : public QDialog {
  Q_OBJECT
 public:
  explicit ConfirmReplace(QWidget* parent = nullptr);

  // The existing file `filename` and the size and date of the one to come.
  void SetFilename(const QString& filename, qint64 newSize, const QDateTime& newDate);

  // Asks through `ui`; a ReplaceAction.
  static int Ask(IUserInterface& ui, QWidget* parent, const QString& filename, qint64 newSize,
                 const QDateTime& newDate);
};

}  // namespace tolvar
