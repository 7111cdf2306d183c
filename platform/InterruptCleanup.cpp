#include "platform/InterruptCleanup.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace tolvar {
namespace {

constexpr int kSlots = 32;
// Paths are copied before a slot takes them, so the handler only reads
// memory that stays valid and calls unlink, both safe in a handler.
std::atomic<char*> slots[kSlots];
static_assert(std::atomic<char*>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveAndEnd(int signal) {
  for (std::atomic<char*>& slot : slots) {
    if (const char* path = slot.load())
      ::unlink(path);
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

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& path) {
  char* copy = ::strdup(path.c_str());
  for (int i = 0; copy && i < kSlots; ++i) {
    char* empty = nullptr;
    if (slots[i].compare_exchange_strong(empty, copy)) {
      slot_ = i;
      return;
    }
  }
  std::free(copy);
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
  if (slot_ >= 0)
    std::free(slots[slot_].exchange(nullptr));
}

InterruptsHeld::InterruptsHeld() {
  const sigset_t held = Interrupts();
  ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

InterruptsHeld::~InterruptsHeld() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace tolvar
