// SPDX-License-Identifier: MIT
#include "image/WalkMessages.h"

#include <cstring>

#include "platform/Cp1252.h"

namespace image {

// Turns image-opening outcomes and walk problems into console lines. OpenRefusal picks a message
// by OpenStatus, and ProblemLine pairs a folder path and name with ProblemText. Every
// image-derived string passes through Display, which masks bytes a terminal could act on before
// converting Windows-1252 to UTF-8.
std::string OpenRefusal(const std::string& path, const OpenedImage& opened) {
  // Built for every status but used only by the split-part cases.
  const std::string part = SplitPartName(path, opened.part) + ": part of the split image is ";
  switch (opened.status) {
    case OpenStatus::kOpened:
      return {};
    case OpenStatus::kCannotOpen:
      return "Can't open input file !\n" + path + ": " + std::strerror(opened.error) + ".\n";
    case OpenStatus::kNotAnImage:
      return "Can't open input file !\n" + path +
             ": not an image file or a disc (a FIFO, socket or character device).\n";
    case OpenStatus::kPartShort:
      return part + "short.\n";
    case OpenStatus::kPartLong:
      return part + "long.\n";
    case OpenStatus::kPartMissing:
      return part + "missing.\n";
    case OpenStatus::kPartExtra: {
      // Names the last part that exists; when the name holds no "/", find_last_of yields npos and
      // npos + 1 is 0, so the whole name is kept.
      const std::string last = SplitPartName(path, opened.part - 1);
      return part + "one too many (the image ends in " + last.substr(last.find_last_of('/') + 1) +
             ").\n";
    }
  }
  // Reached only for a status value outside the listed ones.
  return "Can't open input file !\n";
}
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
    // These five bytes are the ones Windows-1252 leaves unassigned, masked alongside C0 controls
    // and DEL.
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
  // An unusable name may be empty or hold separators, so it is quoted after the folder instead of
  // being joined into a path.
  if (problem == WalkProblem::kUnusableName) {
    return JoinDisplay(folderPath, {}) + ": entry \"" + Display(name) + "\" skipped, " +
           ProblemText(problem) + ".\n";
  }
  return JoinDisplay(folderPath, name) + ": " + ProblemText(problem) + ".\n";
}

}  // namespace image
