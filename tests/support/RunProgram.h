// SPDX-License-Identifier: MIT
#pragma once
// Runs one of the built programs with arguments and standard input, and
// captures its two output streams and exit status.
#include <string>
#include <vector>

namespace tolvar::testing {

struct RunResult {
  int status = -1;  // exit status 0..255, or -1 when killed by a signal
  std::string out;
  std::string err;
};

// `program` is looked up in the build's bin folder unless it holds a "/".
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input = "");

// The same, but a program still running after `seconds` is ended by SIGALRM
// (status -1): for tests that show a program does not hang.
RunResult RunProgramWithin(unsigned seconds, const std::string& program,
                           const std::vector<std::string>& args, const std::string& input = "");

}  // namespace tolvar::testing
