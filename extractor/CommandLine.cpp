// SPDX-License-Identifier: MIT
#include "extractor/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace unloom {

const char kUsageText[] =
    "unloom [Options] [Image File] [-o OutputPath]\n"
    "\n"
    "Options:\n"
    "-h\n"
    "   Displays this text\n"
    "-quiet\n"
    "   Reduce verbosity\n"
    "-partial <StartPath>\n"
    "   Select start path for extraction.\n"
    "\n"
    "Default output path is '.'\n"
    "[Image File] can be a device such as \\\\.\\I:\n";

const char kUsageAdditions[] =
    "-l\n"
    "   List every entry with its start sector and size in disc order; nothing\n"
    "   is written. -partial narrows the list.\n"
    "-fatx\n"
    "   Warn about every path a console's FATX drive cannot hold (names over\n"
    "   42 bytes, characters FATX refuses); extraction goes on.\n"
    "\n"
    "[Image File] can be the first part of a split image (name.1.iso); the\n"
    "other parts are found by their names. From a device, files are copied\n"
    "in disc order.\n"
    "\n"
    "[Image File] can be a CSO or CCI image (name.cso, name.cci), or the first\n"
    "part of its split set (name.1.cso with name.2.cso; name.1.cci, name.2.cci,\n"
    "...); its blocks are decompressed and checked as they are read.\n"
    "\n"
    "--help\n"
    "   Displays this text on standard output\n"
    "--version\n"
    "   Displays the version of unloom\n";

namespace {

// Only the argument is lowered, so "-QUIET" matches "-quiet"; every option literal passed in must
// be lower case.
bool IsOption(const std::string& arg, std::string_view option) {
  return arg.size() == option.size() &&
         std::equal(arg.begin(), arg.end(), option.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// For example "dir/sub/" becomes "dir\sub"; only one trailing backslash is removed.
std::string ImagePathForm(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  if (!path.empty() && path.back() == '\\')
    path.pop_back();
  return path;
}

}  // namespace

Command ParseCommandLine(std::span<const std::string> args) {
  Command command;
  size_t examined = args.size();
  // The first "-o", in any case, ends the examined arguments. For "img.iso -o out extra", examined
  // is 1, the output path is "out", and "extra" is never looked at.
  const auto o = std::find_if(args.begin(), args.end(),
                              [](const std::string& a) { return IsOption(a, "-o"); });
  if (o != args.end()) {
    // A trailing "-o" is reported before anything else, even before "-h".
    if (o + 1 == args.end()) {
      command.action = CommandAction::kMissingOutputPath;
      return command;
    }
    examined = static_cast<size_t>(o - args.begin());
    // An empty value falls back to the current folder.
    command.options.outputPath = o[1].empty() ? "." : o[1];
  }
  for (size_t i = 0; i < examined; ++i) {
    const std::string& a = args[i];
    if (IsOption(a, "-h")) {
      command.action = CommandAction::kUsage;
      return command;
    }
    // These return at once, so options after them are never read.
    if (IsOption(a, "--help") || IsOption(a, "--version")) {
      command.action = IsOption(a, "--help") ? CommandAction::kHelp : CommandAction::kVersion;
      return command;
    }
    if (IsOption(a, "-quiet")) {
      command.options.quiet = true;
    } else if (IsOption(a, "-l")) {
      command.options.list = true;
    } else if (IsOption(a, "-fatx")) {
      command.options.fatx = true;
    } else if (IsOption(a, "-partial")) {
      // The value is always the next argument, even past the examined ones.
      if (i + 1 < args.size())
        command.options.startPath = ImagePathForm(args[i + 1]);
      // Skips the value so it is not taken as the image path.
      ++i;
    } else {
      // The first argument that is not an option is the image path, and it must be the last
      // examined one. "a.iso b.iso" gives kTooManyInputs at "a.iso".
      command.options.imagePath = a;
      command.action = i + 1 == examined ? CommandAction::kExtract : CommandAction::kTooManyInputs;
      return command;
    }
  }
  // Reached when no image path was given, such as with only "-quiet".
  command.action = CommandAction::kUsageError;
  return command;
}

}  // namespace unloom
