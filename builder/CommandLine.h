#pragma once
#include <optional>
#include <string>
#include <vector>

#include "builder/Console.h"

namespace ironloom {

enum class OptimiseMethod { kNone, kAuto, kOpt1, kOpt2 };

struct Options {
  std::string rootDirectory;
  std::string imageFile;
  std::optional<std::string> layoutFile;       // -order
  std::optional<std::string> generatedLayout;  // -ordercreate
  bool pad = false;
  bool newLayoutFormat = false;
  bool optAuto = false;
  bool opt1 = false;
  bool opt2 = false;
  int optimisationCount = 0;  // repeats count too

  OptimiseMethod Method() const;
};

struct ParsedCommandLine {
  Options options;
  std::optional<int> exitNow;  // set when the run ends during parsing (-h)
};

// Reads the arguments left to right, printing the messages of unknown
// options and extra parameters as it goes.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const Console& console);

void PrintUsage(std::FILE* err);

}  // namespace ironloom
