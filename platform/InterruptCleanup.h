#pragma once
// A console program writing a file under a temporary name removes it when
// it is interrupted (SIGINT, SIGTERM, SIGHUP), then ends by the signal as it
// would have, so no partial file is left under any name. One file at a
// time, for the whole process.
#include <string>

namespace tolvar {

// Installs the handlers; a signal ignored at the call stays ignored. Once,
// from main, before the first file.
void InstallInterruptCleanup();

// `name` inside the open folder `dirFd` (AT_FDCWD: the working folder) is
// the file to remove; it replaces the one named before. False, and nothing
// named, when the name is longer than a path can be.
bool RemoveIfInterrupted(int dirFd, const std::string& name);

// Nothing is to be removed any more.
void KeepIfInterrupted();

}  // namespace tolvar
