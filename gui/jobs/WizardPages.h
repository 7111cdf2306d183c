// SPDX-License-Identifier: MIT
#pragma once
// The ISO creation wizard without its window: page order, captions and the
// confirmation list.
#include <QString>
#include <QStringList>

#include <vector>

namespace tolvar {

enum WizardPage : int {
  kPageWelcome = 0,
  kPageGameFolder = 1,
  kPageLayout = 2,
  kPageOptimize = 3,
  kPageImage = 4,
  kPageOptions = 5,
  kPageConfirm = 6,
  kPageFinished = 7,
};
inline constexpr int kWizardPageCount = 8;

QString WizardCaption(int page);

// The page "&Next" and "&Previous" lead to; the optimisation page is
// skipped both ways when the layout cannot be optimised. Next from the
// confirmation page (the job) and from the last page are the caller's.
int NextWizardPage(int page, bool canOptimize);
int PreviousWizardPage(int page, bool canOptimize);

// "Type 1" (normal order) or "Type 2" (reverse).
QString OptimizationTitle(int type);   // "Applying Type 1 Layer Optimization"
QString OptimizationDetail(int type);  // "Layer 1 First, Normal File Order"

struct ConfirmationLine {
  int icon = 0;  // log icon number
  QString text;
  QString toolTip;
};

struct WizardChoices {
  QString gameFolder;
  QString layout;
  bool canOptimize = false;
  int optType = 1;
  QString image;
  bool pad = false;
  bool edgeBuffer = false;
  QString edgeBufferSize;  // digits as typed
};

// What the confirmation page lists for these choices.
std::vector<ConfirmationLine> ConfirmationLines(const WizardChoices& choices);

// The layout a wizard optimisation writes: layout without its extension,
// then " WIZARD.lyt".
QString WizardLayoutPath(const QString& layout);

}  // namespace tolvar
