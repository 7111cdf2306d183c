// SPDX-License-Identifier: MIT
// unloom: copies the files of an XDVDFS image or disc out into a folder.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "extractor/CommandLine.h"
#include "extractor/Extractor.h"
#include "platform/ExitStatus.h"
#include "platform/InterruptCleanup.h"
#include "platform/ProgressBar.h"
#include "tolvar/Version.h"

namespace {

void PrintUsage(std::FILE* stream) {
  std::fputs(unloom::kUsageText, stream);
  std::fputs(unloom::kUsageAdditions, stream);
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit then fails the one write, which is reported, instead of
  // ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  tolvar::RemoveFilesOnInterrupt();
  tolvar::BufferIfTerminal(stdout);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const unloom::Command command = unloom::ParseCommandLine(args);
  switch (command.action) {
    case unloom::CommandAction::kExtract:
      return unloom::RunExtraction(command.options, stdout, stderr);
    case unloom::CommandAction::kUsage:
      PrintUsage(stderr);
      return tolvar::kExitSuccess;
    case unloom::CommandAction::kHelp:
      PrintUsage(stdout);
      return tolvar::kExitSuccess;
    case unloom::CommandAction::kVersion:
      std::fputs(tolvar::VersionLine("unloom").c_str(), stdout);
      return tolvar::kExitSuccess;
    case unloom::CommandAction::kMissingOutputPath:
      std::fputs("-o needs an output path.\n\n", stderr);
      [[fallthrough]];
    case unloom::CommandAction::kUsageError:
      PrintUsage(stderr);
      return tolvar::kExitFailure;
    case unloom::CommandAction::kTooManyInputs:
      std::fputs("Can't specify more than one input file.\n", stderr);
      return tolvar::kExitFailure;
  }
  return tolvar::kExitFailure;
}
