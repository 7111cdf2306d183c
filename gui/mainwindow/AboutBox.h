// SPDX-License-Identifier: MIT
#pragma once
// The about box: program name, version and what the suite does.
#include <QDialog>

namespace tolvar {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent);
};

}  // namespace tolvar
