// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "builder/Ironloom.h"
#include "platform/InterruptCleanup.h"
#include "platform/ProgressBar.h"

int main(int argc, char** argv) {
  tolvar::BufferIfTerminal(stdout);
  tolvar::RemoveFilesOnInterrupt();
  // The program name is left out of the arguments, and the run's result becomes the exit code.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return ironloom::RunIronloom(args, ironloom::Console{});
}
