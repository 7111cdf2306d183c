// SPDX-License-Identifier: MIT
#pragma once
// The extractor's command line: unloom [Options] [Image File] [-o OutputPath].
#include <span>
#include <string>

namespace unloom {

extern const char kUsageText[];
// Printed after kUsageText: options beyond the original ones.
extern const char kUsageAdditions[];

struct ExtractOptions {
  std::string imagePath;
  std::string outputPath = ".";  // host path
  std::string startPath;         // "\" separated, one trailing "\" removed; as typed otherwise
  bool quiet = false;  // errors, warnings and the last line only
  bool list = false;  // -l: list entries in disc order, write nothing
  bool fatx = false;  // -fatx: name every path a FATX drive cannot hold
};

enum class CommandAction {
  kExtract,
  kUsage,              // -h: usage on the error stream, status 0
  kHelp,               // --help: usage on standard output, status 0
  kVersion,            // --version: the version line on standard output, status 0
  kUsageError,         // no image file: usage, status -1
  kMissingOutputPath,  // -o with nothing after it: usage, status -1
  kTooManyInputs,      // more arguments after the image file
};

struct Command {
  CommandAction action = CommandAction::kUsageError;
  ExtractOptions options;
};

// `args` excludes the program name. "-o" is looked for first, anywhere; only
// the arguments before it are read as options and image file, in order, and
// the image file must be the last of them. Options ignore letter case.
Command ParseCommandLine(std::span<const std::string> args);

}  // namespace unloom
