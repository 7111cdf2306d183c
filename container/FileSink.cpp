// SPDX-License-Identifier: MIT
#include "FileSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PartNames.h"

namespace container {

namespace {

// Reads errno when called, so it must come straight after the failing call.
std::string Describe(const std::string& path, const char* what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

}  // namespace

FileSink::FileSink(std::string path) : path_(std::move(path)) {}

// finished_ stays empty until Finish succeeds, so any earlier exit removes the temporary files.
FileSink::~FileSink() {
  if (finished_.empty())
    Abandon();
}

bool FileSink::Fail(const std::string& what, std::string& error) {
  error = what;
  return false;
}

// Parts are numbered from 1. A closed part has fd -1 and counts as not open.
FileSink::Part* FileSink::Find(unsigned part, std::string& error) {
  if (part == 0 || part > parts_.size() || parts_[part - 1].fd < 0) {
    error = path_ + ": part " + std::to_string(part) + " is not open";
    return nullptr;
  }
  return &parts_[part - 1];
}

// Parts must be opened in order 1, 2, 3… Each is written to a mkstemp temporary and renamed by
// Finish. Interrupts are held so none falls between mkstemp creating the file and its
// RemovedOnInterrupt being made.
bool FileSink::OpenPart(unsigned part, std::string& error) {
  if (part != parts_.size() + 1)
    return Fail(path_ + ": part " + std::to_string(part) + " opened out of turn", error);
  std::string name = path_ + ".part" + std::to_string(part) + "-XXXXXX";
  std::shared_ptr<tolvar::RemovedOnInterrupt> removal;
  int fd = -1;
  {
    const tolvar::InterruptsHeld held;
    fd = ::mkstemp(name.data());
    if (fd >= 0)
      removal = std::make_shared<tolvar::RemovedOnInterrupt>(name);
  }
  if (fd < 0)
    return Fail(Describe(name, "cannot create"), error);
  // The mode a plain create gives, not mkstemp's owner-only one.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  parts_.push_back({name, fd, std::move(removal)});
  return true;
}

bool FileSink::Append(unsigned part, std::span<const unsigned char> bytes, std::string& error) {
  Part* p = Find(part, error);
  if (p == nullptr)
    return false;
  while (!bytes.empty()) {
    // EINTR retries. A write of 0 bytes counts as failure, so the loop cannot spin.
    const ssize_t n = ::write(p->fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return Fail(Describe(p->temporary, "cannot write"), error);
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

bool FileSink::Overwrite(unsigned part, uint64_t offset, std::span<const unsigned char> bytes,
                         std::string& error) {
  Part* p = Find(part, error);
  if (p == nullptr)
    return false;
  while (!bytes.empty()) {
    // pwrite with an offset that advances past each partial write.
    const ssize_t n = ::pwrite(p->fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return Fail(Describe(p->temporary, "cannot write"), error);
    bytes = bytes.subspan(static_cast<size_t>(n));
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool FileSink::ClosePart(unsigned part, std::string& error) {
  Part* p = Find(part, error);
  if (p == nullptr)
    return false;
  const int fd = p->fd;
  // Marked closed before close, so a close that fails is not retried by Abandon.
  p->fd = -1;
  if (::close(fd) != 0)
    return Fail(Describe(p->temporary, "cannot close"), error);
  return true;
}

// Every part must be opened and closed before any rename. Each temporary is renamed to
// PartPath(path_, i + 1, partCount).
bool FileSink::Finish(unsigned partCount, std::string& error) {
  if (partCount != parts_.size())
    return Fail(path_ + ": the set has " + std::to_string(parts_.size()) + " parts, not " +
                    std::to_string(partCount),
                error);
  for (const Part& p : parts_) {
    if (p.fd >= 0)
      return Fail(p.temporary + ": still open", error);
  }
  std::vector<std::string> renamed;
  for (unsigned i = 0; i < partCount; ++i) {
    const std::string target = PartPath(path_, i + 1, partCount);
    if (std::rename(parts_[i].temporary.c_str(), target.c_str()) != 0) {
      Fail(Describe(target, "cannot rename the finished part to"), error);
      // Half a set would read as a damaged container.
      for (const std::string& done : renamed)
        ::unlink(done.c_str());
      Abandon();
      return false;
    }
    // Cleared so that neither Abandon nor the interrupt removal deletes a finished file.
    parts_[i].temporary.clear();
    parts_[i].removal.reset();
    renamed.push_back(target);
  }
  finished_ = std::move(renamed);
  return true;
}

// Closes and unlinks whatever temporaries remain. The fields are cleared, so calling it again does
// nothing.
void FileSink::Abandon() {
  for (Part& p : parts_) {
    if (p.fd >= 0)
      ::close(p.fd);
    p.fd = -1;
    if (!p.temporary.empty())
      ::unlink(p.temporary.c_str());
    p.temporary.clear();
    p.removal.reset();
  }
}

}  // namespace container
