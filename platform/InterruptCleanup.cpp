// SPDX-License-Identifier: MIT
#include "platform/InterruptCleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace tolvar {
namespace {

struct Registered {
  int dirFd;
  char* path;
};

constexpr int kSlots = 32;
// Entries are complete before a slot takes them, so the handler only reads
// memory that stays valid and calls unlinkat, both safe in a handler.
std::atomic<Registered*> slots[kSlots];
static_assert(std::atomic<Registered*>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveAndEnd(int signal) {
  for (std::atomic<Registered*>& slot : slots) {
    if (const Registered* entry = slot.load())
      ::unlinkat(entry->dirFd, entry->path, 0);
  }
  // The handler was reset to the default on entry; the signal is held until
  // the handler returns, and then ends the process.
  ::raise(signal);
}

sigset_t Interrupts() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals)
    sigaddset(&set, signal);
  return set;
}

}  // namespace

void RemoveFilesOnInterrupt() {
  static const bool installed = [] {
    for (int signal : kSignals) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        continue;
      struct sigaction action {};
      action.sa_handler = RemoveAndEnd;
      action.sa_flags = SA_RESETHAND;
      action.sa_mask = Interrupts();
      ::sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& path)
    : RemovedOnInterrupt(AT_FDCWD, path) {}

RemovedOnInterrupt::RemovedOnInterrupt(int dirFd, const std::string& path) {
  auto* entry = new Registered{dirFd, ::strdup(path.c_str())};
  for (int i = 0; entry->path && i < kSlots; ++i) {
    Registered* empty = nullptr;
    if (slots[i].compare_exchange_strong(empty, entry)) {
      slot_ = i;
      return;
    }
  }
  std::free(entry->path);
  delete entry;
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
  if (slot_ < 0)
    return;
  Registered* entry = slots[slot_].exchange(nullptr);
  std::free(entry->path);
  delete entry;
}

InterruptsHeld::InterruptsHeld() {
  const sigset_t held = Interrupts();
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

InterruptsHeld::~InterruptsHeld() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace tolvar
