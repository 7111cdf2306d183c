#pragma once
// The about box: program name, version and what the suite does.
#include <QDialog>

namespace tolvar {

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent);
};

}  // namespace tolvar
