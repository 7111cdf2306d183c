// SPDX-License-Identifier: MIT
#pragma once
// The Make ISO panel's checks and job as the wizard runs them: a choice made
// in the wizard goes through the same checks as one made in the panel.
#include <QString>

namespace tolvar {

class MakeISOSteps {
 public:
  virtual ~MakeISOSteps() = default;
  // Accepts (or refuses, logged) the game folder the workspace now holds.
  virtual void CheckMGameFolder() = 0;
  // Takes file as the image to write.
  virtual void CheckMSaveISOFile(const QString& file) = 0;
  // Starts the Make ISO job on the work in hand.
  virtual bool ProcessWizardISO() = 0;
};

}  // namespace tolvar
