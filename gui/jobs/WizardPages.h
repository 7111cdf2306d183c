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

QString WizardCaption(int nPage);

// The page "&Next" and "&Previous" lead to; the optimisation page is
// skipped both ways when the layout cannot be optimised. Next from the
// confirmation page (the job) and from the last page are the caller's.
int NextWizardPage(int nPage, bool bCanOptimize);
int PreviousWizardPage(int nPage, bool bCanOptimize);

// "Type 1" (normal order) or "Type 2" (reverse).
QString OptimizationTitle(int nType);   // "Applying Type 1 Layer Optimization"
QString OptimizationDetail(int nType);  // "Layer 1 First, Normal File Order"

struct ConfirmationLine {
  int icon = 0;  // log icon number
  QString text;
  QString toolTip;
};

struct WizardChoices {
  QString sGameFolder;
  QString sLayout;
  bool bCanOptimize = false;
  int nOptType = 1;
  QString sImage;
  bool bPad = false;
  bool bEdgeBuffer = false;
  QString sEdgeBufferSize;  // digits as typed
};

// What the confirmation page lists for these choices.
std::vector<ConfirmationLine> ConfirmationLines(const WizardChoices& choices);

// The layout a wizard optimisation writes: sLayout without its extension,
// then " WIZARD.lyt".
QString WizardLayoutPath(const QString& sLayout);

}  // namespace tolvar
