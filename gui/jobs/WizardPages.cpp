// SPDX-License-Identifier: MIT
#include "gui/jobs/WizardPages.h"

#include <array>

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/PathNames.h"

namespace tolvar {
namespace {

// Indexed by WizardPage value, from kPageWelcome at 0 to kPageFinished at 7.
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
QString ListedPath(const QString& path) {
  return QLatin1Char(' ') + LogPathName(path);
}

}  // namespace

QString WizardCaption(int page) {
  // A page outside 0 to 7 gives an empty caption.
  return page >= 0 && page < kWizardPageCount ? QString::fromLatin1(kCaptions[size_t(page)])
                                              : QString();
}

int NextWizardPage(int page, bool canOptimize) {
  // Skipping forward: kPageLayout with canOptimize false goes to kPageImage (4), not kPageOptimize
  // (3).
  if (page == kPageLayout && !canOptimize)
    return kPageImage;
  // kPageFinished leads nowhere further and returns itself.
  return page < kPageFinished ? page + 1 : page;
}

int PreviousWizardPage(int page, bool canOptimize) {
  // The mirror of the forward skip: kPageImage goes back to kPageLayout when optimisation does not
  // apply.
  if (page == kPageImage && !canOptimize)
    return kPageLayout;
  // Nothing leads back from the last page: the job has run.
  return page > kPageWelcome && page < kPageFinished ? page - 1 : page;
}

QString OptimizationTitle(int type) {
  // Any type other than 2 is shown as type 1.
  return QStringLiteral("Applying Type %1 Layer Optimization").arg(type == 2 ? 2 : 1);
}

QString OptimizationDetail(int type) {
  return type == 2 ? QStringLiteral("Layer 1 First, Reverse File Order")
                   : QStringLiteral("Layer 1 First, Normal File Order");
}

// The lines run folder, layout, the optimisation line only when canOptimize, the image, then two
// lines on padding and the edge buffer.
std::vector<ConfirmationLine> ConfirmationLines(const WizardChoices& c) {
  std::vector<ConfirmationLine> lines;
  lines.push_back({kIconFolder, ListedPath(c.gameFolder),
                   QStringLiteral("Using Game Folder: ") + c.gameFolder});
  lines.push_back(
      {kIconLayoutFile, ListedPath(c.layout), QStringLiteral("Using Layout File: ") + c.layout});
  if (c.canOptimize)
    lines.push_back(
        {kIconLayoutFileNew, OptimizationTitle(c.optType), OptimizationDetail(c.optType)});
  lines.push_back(
      {kIconImageWrite, ListedPath(c.image), QStringLiteral("Saving to ISO: ") + c.image});
  if (c.pad) {
    lines.push_back({kIconTreeBranch, QStringLiteral("Padding ISO to 4.38GB"), QString()});
    lines.push_back({kIconTreeEnd,
                     c.edgeBuffer
                         ? QStringLiteral("Outer Edge Buffering of ") +
                               QString::number(c.edgeBufferSize.toLongLong()) + QStringLiteral("MB")
                         : QStringLiteral("No Outer Edge Buffering"),
                     QString()});
  } else {
    // Without padding there is no outer edge to buffer.
    lines.push_back({kIconTreeBranch, QStringLiteral("No padding"), QString()});
    lines.push_back({kIconTreeEnd, QStringLiteral("No Outer Edge Buffering"), QString()});
  }
  return lines;
}

QString WizardLayoutPath(const QString& layout) {
  // "disc.lyt" becomes "disc WIZARD.lyt", next to the layout it came from.
  return RemoveExtension(layout) + QStringLiteral(" WIZARD.lyt");
}

}  // namespace tolvar
