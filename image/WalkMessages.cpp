// SPDX-License-Identifier: MIT
#include "image/WalkMessages.h"

#include "platform/Cp1252.h"

namespace image {
namespace {

const char* ProblemText(WalkProblem p) {
  switch (p) {
    case WalkProblem::kUnusableName:
      return "its name cannot be a file name";
    case WalkProblem::kDataPastEnd:
      return "data lies past the end of the image, file skipped";
    case WalkProblem::kTablePastEnd:
      return "folder table lies past the end of the image, folder skipped";
    case WalkProblem::kTableTooLarge:
      return "folder table is too large, folder skipped";
    case WalkProblem::kTableUnreadable:
      return "folder table cannot be read, listing cut short";
    case WalkProblem::kTableDamaged:
      return "an entry runs past the end of the folder table, listing cut short";
    case WalkProblem::kLoop:
      return "folder points back to a folder being extracted, skipped";
    case WalkProblem::kSharedTable:
      return "folder shares its table with a folder already extracted, skipped";
    case WalkProblem::kTooDeep:
      return "folders nest too deep, folder skipped";
    case WalkProblem::kNameTwice:
      return "name used twice in the folder, later entry skipped";
  }
  return "damaged entry, skipped";
}

}  // namespace

std::string Display(std::string_view cp1252) {
  std::string safe(cp1252);
  for (char& c : safe) {
    const auto b = static_cast<unsigned char>(c);
    const bool c1 = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    if (b < 0x20 || b == 0x7F || c1)
      c = '?';
  }
  return tolvar::Utf8FromCp1252(safe);
}

std::string JoinDisplay(std::string_view folderPath, std::string_view name) {
  if (name.empty())
    return folderPath.empty() ? "\\" : Display(folderPath);
  return Display(folderPath) + "\\" + Display(name);
}

std::string ProblemLine(WalkProblem problem, std::string_view folderPath, std::string_view name) {
  if (problem == WalkProblem::kUnusableName) {
    return JoinDisplay(folderPath, {}) + ": entry \"" + Display(name) + "\" skipped, " +
           ProblemText(problem) + ".\n";
  }
  return JoinDisplay(folderPath, name) + ": " + ProblemText(problem) + ".\n";
}

}  // namespace image
