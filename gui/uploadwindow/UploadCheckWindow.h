// SPDX-License-Identifier: MIT
#pragma once
// "Upload Checks": what the checks found before anything is sent, each
// problem with its path and cause, the totals and the free space, and the
// choice: Upload when nothing blocks, Replace or Merge when the target folder
// exists, Cancel always.
#include <QDialog>

#include "gui/uploadcheck/UploadCheck.h"

class QPushButton;
class QTreeWidget;

namespace tolvar {

class ValueLabel;

namespace uploadwindow {

enum class CheckChoice { kCancel, kUpload, kReplace, kMerge };

class UploadCheckWindow : public QDialog {
  Q_OBJECT
 public:
  // `source` and `target` are shown as given (a PC path; F:\Games\Demo).
  UploadCheckWindow(const uploadcheck::UploadCheckReport& report, const QString& source,
                    const QString& target, QWidget* parent);

  CheckChoice Choice() const { return m_choice; }

  QPushButton* UploadButton() const { return m_upload; }
  QPushButton* ReplaceButton() const { return m_replace; }
  QPushButton* MergeButton() const { return m_merge; }
  QPushButton* CancelButton() const { return m_cancel; }
  QTreeWidget* Problems() const { return m_problems; }

 private:
  QPushButton* AddButton(const char* name, const char* caption, const char* accessible,
                         CheckChoice choice);

  CheckChoice m_choice = CheckChoice::kCancel;
  ValueLabel* m_verdict = nullptr;
  QTreeWidget* m_problems = nullptr;
  QPushButton* m_upload = nullptr;
  QPushButton* m_replace = nullptr;
  QPushButton* m_merge = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace uploadwindow
}  // namespace tolvar
