// SPDX-License-Identifier: MIT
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
  bool split = false;  // -split: parts of at most 4 GiB minus 2 KiB
  // -buffer: the text as given (empty when the option ends the line);
  // checked by EdgeBufferMiB.
  std::optional<std::string> edgeBuffer;
  // -level: the text as given (empty when the option ends the line);
  // checked by CompressionLevel.
  std::optional<std::string> level;
  bool newLayoutFormat = false;
  bool optAuto = false;
  bool opt1 = false;
  bool opt2 = false;
  int optimisationCount = 0;  // repeats count too

  OptimiseMethod Method() const;
};

// The outer-edge buffer in MiB (0 without -buffer), or empty after printing
// why it cannot be used: without -pad, or not a whole number the DVD area
// leaves room for.
std::optional<uint32_t> EdgeBufferMiB(const Options& o, const Console& console);

// Whether the image file is a CSO or CCI image, by its extension.
bool IsCompressedOutput(const Options& o);

// The LZ4 HC level for a compressed image (the default without -level), or
// empty after printing why it cannot be used.
std::optional<int> CompressionLevel(const Options& o, const Console& console);

// False, after printing why, when an option has no meaning for a compressed
// image (-pad).
bool CompressedOptionsAllowed(const Options& o, const Console& console);

struct ParsedCommandLine {
  Options options;
  std::optional<int> exitNow;  // set when the run ends during parsing (-h, --help, --version)
};

// Reads the arguments left to right, printing the messages of unknown
// options and extra parameters as it goes.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const Console& console);

void PrintUsage(std::FILE* stream);

}  // namespace ironloom
