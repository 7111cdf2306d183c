#include "gui/jobs/WizardPages.h"

#include <array>

#include "gui/core/FileUtilities.h"
#include "gui/core/LogModel.h"

namespace tolvar {
namespace {

constexpr std::array<const char*, kWizardPageCount> kCaptions = {
    "Welcome to the ISO Creation Wizard",
    "Select a Game Folder",
    "Select a Layout File",
    "Layer Optimize the Layout File?",
    "Save the ISO to where?",
    "Select Options",
    "Confirm Creation of ISO",
    "Thank you for using TolvarGUI",
};

// " …/" and the last name, as the confirmation list shows a path.
QString ListedPath(const QString& sPath) {
  return QLatin1Char(' ') + LogPathName(sPath);
}

}  // namespace

QString WizardCaption(int nPage) {
  return nPage >= 0 && nPage < kWizardPageCount ? QString::fromLatin1(kCaptions[size_t(nPage)])
                                                : QString();
}

int NextWizardPage(int nPage, bool bCanOptimize) {
  if (nPage == kPageLayout && !bCanOptimize)
    return kPageImage;
  return nPage < kPageFinished ? nPage + 1 : nPage;
}

int PreviousWizardPage(int nPage, bool bCanOptimize) {
  if (nPage == kPageImage && !bCanOptimize)
    return kPageLayout;
  // Nothing leads back from the last page: the job has run.
  return nPage > kPageWelcome && nPage < kPageFinished ? nPage - 1 : nPage;
}

QString OptimizationTitle(int nType) {
  return QStringLiteral("Applying Type %1 Layer Optimization").arg(nType == 2 ? 2 : 1);
}

QString OptimizationDetail(int nType) {
  return nType == 2 ? QStringLiteral("Layer 1 First, Reverse File Order")
                    : QStringLiteral("Layer 1 First, Normal File Order");
}

std::vector<ConfirmationLine> ConfirmationLines(const WizardChoices& c) {
  std::vector<ConfirmationLine> lines;
  lines.push_back({kIconFolder, ListedPath(c.sGameFolder),
                   QStringLiteral("Using Game Folder: ") + c.sGameFolder});
  lines.push_back(
      {kIconLayoutFile, ListedPath(c.sLayout), QStringLiteral("Using Layout File: ") + c.sLayout});
  if (c.bCanOptimize)
    lines.push_back(
        {kIconLayoutFileNew, OptimizationTitle(c.nOptType), OptimizationDetail(c.nOptType)});
  lines.push_back(
      {kIconImageWrite, ListedPath(c.sImage), QStringLiteral("Saving to ISO: ") + c.sImage});
  if (c.bPad) {
    lines.push_back({kIconTreeBranch, QStringLiteral("Padding ISO to 4.38GB"), QString()});
    lines.push_back({kIconTreeEnd,
                     c.bEdgeBuffer ? QStringLiteral("Outer Edge Buffering of ") +
                                         QString::number(c.sEdgeBufferSize.toLongLong()) +
                                         QStringLiteral("MB")
                                   : QStringLiteral("No Outer Edge Buffering"),
                     QString()});
  } else {
    // Without padding there is no outer edge to buffer.
    lines.push_back({kIconTreeBranch, QStringLiteral("No padding"), QString()});
    lines.push_back({kIconTreeEnd, QStringLiteral("No Outer Edge Buffering"), QString()});
  }
  return lines;
}

QString WizardLayoutPath(const QString& sLayout) {
  return RemoveExtension(sLayout) + QStringLiteral(" WIZARD.lyt");
}

}  // namespace tolvar
