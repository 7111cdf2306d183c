// SPDX-License-Identifier: MIT
#pragma once
// Files that must not outlive a run ended by SIGINT, SIGTERM or SIGHUP, such
// as an image half written under its temporary name.
#include <csignal>
#include <string>

namespace tolvar {

// Installs the handlers, once per process; a signal the process was started
// ignoring (nohup) stays ignored. A handler removes every registered file,
// then ends the process by the same signal, so its exit status shows it.
void RemoveFilesOnInterrupt();

// Registers `path` (relative to the open folder `dirFd`, or to the working
// folder) for removal for as long as this object lives. Without a free slot
// (more than 32 at once) the path is not registered.
class RemovedOnInterrupt {
 public:
  explicit RemovedOnInterrupt(const std::string& path);
  RemovedOnInterrupt(int dirFd, const std::string& path);
  ~RemovedOnInterrupt();
  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

 private:
  int slot_ = -1;
};

// Holds the three signals back while it lives, so that a file created and
// registered in its scope is never left unregistered by an interrupt.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace tolvar
