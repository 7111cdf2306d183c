// SPDX-License-Identifier: MIT
#pragma once
// Which of this process's threads hold the interrupt signals back, read from
// /proc: a worker thread must never take SIGINT, SIGTERM or SIGHUP, which
// would run the clean-up while the caller is registering a new file.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tolvar::testing {

struct ThreadInterrupts {
  std::string tid;
  bool main = false;
  bool held = false;  // all three blocked
};

inline std::vector<ThreadInterrupts> InterruptsOfThreads() {
  std::vector<ThreadInterrupts> threads;
  const std::string self = std::to_string(::getpid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ThreadInterrupts t;
    t.tid = task.path().filename().string();
    t.main = t.tid == self;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigBlk:", 0) != 0)
        continue;
      const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
      t.held = true;
      for (int sig : {SIGINT, SIGTERM, SIGHUP})
        t.held = t.held && (blocked & (1ull << (sig - 1))) != 0;
    }
    threads.push_back(t);
  }
  return threads;
}

}  // namespace tolvar::testing
