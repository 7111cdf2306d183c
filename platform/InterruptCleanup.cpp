#include "platform/InterruptCleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tolvar {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler only while `armed` holds; written only while it does
// not. The atomic's order keeps the compiler from moving the writes past it.
std::atomic<bool> armed{false};
int partialFolder = AT_FDCWD;
char partialName[PATH_MAX];

static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RemovePartialAndEnd(int signal) {
  // Only async-signal-safe calls from here on.
  if (armed.load())
    ::unlinkat(partialFolder, partialName, 0);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  ::raise(signal);  // delivered once the handler returns
}

}  // namespace

void InstallInterruptCleanup() {
  for (const int signal : kSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
      continue;
    struct sigaction handler {};
    handler.sa_handler = RemovePartialAndEnd;
    ::sigemptyset(&handler.sa_mask);
    for (const int other : kSignals)
      ::sigaddset(&handler.sa_mask, other);
    ::sigaction(signal, &handler, nullptr);
  }
}

bool RemoveIfInterrupted(int dirFd, const std::string& name) {
  armed.store(false);
  if (name.size() >= sizeof partialName)
    return false;
  partialFolder = dirFd;
  std::memcpy(partialName, name.c_str(), name.size() + 1);
  armed.store(true);
  return true;
}

void KeepIfInterrupted() {
  armed.store(false);
}

}  // namespace tolvar
