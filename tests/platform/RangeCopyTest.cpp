// SPDX-License-Identifier: MIT
// The copy policy on real files, with the kernel's copy calls and the
// buffer's writes made to fail or to move few bytes on cue: this
// executable's own splice, copy_file_range and pwrite stand in front of the
// C library's.
#include "platform/RangeCopy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// What the next kernel copy calls do: fail with the queued errnos first,
// then move at most `most` bytes each.
struct KernelScript {
  // Errnos handed out one per call, in order, before any call is let through.
  std::deque<int> failures;
  // Cap on the length passed to the real call; SIZE_MAX leaves it uncapped.
  size_t most = SIZE_MAX;
  // Counts every call, failed or not, so a test can see whether a copy path was taken.
  int calls = 0;
};
// One script per replaced call, at namespace scope so the extern "C" replacements and the tests
// share the same state.
KernelScript copyScript;
KernelScript spliceScript;
KernelScript writeScript;

// Returns true when the call is to fail with errno already set; otherwise it caps the length and
// lets the call go on, so with most = 777 a 40000-byte request becomes a real call of 777 bytes.
bool Scripted(KernelScript& script, size_t& length) {
  ++script.calls;
  if (!script.failures.empty()) {
    errno = script.failures.front();
    script.failures.pop_front();
    return true;
  }
  length = std::min(length, script.most);
  return false;
}

}  // namespace

// Goes straight to the system call, because calling copy_file_range by name would land back in
// this function.
extern "C" ssize_t copy_file_range(int in, off_t* inOff, int out, off_t* outOff, size_t length,
                                   unsigned int flags) {
  if (Scripted(copyScript, length))
    return -1;
  return ::syscall(SYS_copy_file_range, in, inOff, out, outOff, length, flags);
}

// Same scheme for splice: the script may fail or shorten the call before the raw system call runs.
extern "C" ssize_t splice(int in, off_t* inOff, int out, off_t* outOff, size_t length,
                          unsigned int flags) {
  if (Scripted(spliceScript, length))
    return -1;
  return ::syscall(SYS_splice, in, inOff, out, outOff, length, flags);
}

// pwrite maps to SYS_pwrite64 here; the script lets the buffer copy's writes fail or move fewer
// bytes.
extern "C" ssize_t pwrite(int fd, const void* data, size_t length, off_t offset) {
  if (Scripted(writeScript, length))
    return -1;
  return ::syscall(SYS_pwrite64, fd, data, length, offset);
}

namespace tolvar {
namespace {

using testing::ReadAll;
using testing::TempDir;

// Byte i is i * 7 plus i / 4096, truncated to a char, so byte 4096 is (28672 + 1) mod 256 = 1
// where byte 0 is 0; a shifted or repeated block therefore fails the comparison.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>(i * 7 + i / 4096);
  return s;
}

// Bytes in memory: no descriptor, so every copy goes through the buffer.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override {
    // Returns 0 at or past the end and a short count near it, which is how a source shorter than
    // asked shows up.
    if (offset >= bytes_.size())
      return 0;
    const size_t n = std::min<size_t>(out.size(), bytes_.size() - offset);
    std::memcpy(out.data(), bytes_.data() + offset, n);
    return static_cast<int64_t>(n);
  }

 private:
  std::string bytes_;
};

// A source file and a destination file in a fresh folder, and a clean script.
class RangeCopy : public ::testing::Test {
 protected:
  // The scripts are reset here and again in TearDown because the looping tests call both by hand
  // for each case.
  void SetUp() override {
    copyScript = {};
    spliceScript = {};
    writeScript = {};
  }
  void TearDown() override {
    copyScript = {};
    spliceScript = {};
    writeScript = {};
    if (in_ >= 0)
      ::close(in_);
    if (out_ >= 0)
      ::close(out_);
    in_ = out_ = -1;
  }
  // Writes the content to in.bin, opens it read-only, and creates or truncates out.bin for reading
  // and writing.
  void Open(const std::string& content) {
    testing::WriteText(dir_ / "in.bin", content);
    in_ = ::open((dir_ / "in.bin").c_str(), O_RDONLY | O_CLOEXEC);
    out_ = ::open((dir_ / "out.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(in_, 0);
    ASSERT_GE(out_, 0);
  }
  std::string Written() const { return ReadAll(dir_ / "out.bin"); }

  TempDir dir_;
  int in_ = -1;
  int out_ = -1;
};

// Below 64 KiB nothing goes through the pipe: copy_file_range comes first.
constexpr size_t kSmallRange = 40000;

TEST_F(RangeCopy, KernelCopyErrorsAreRetriedFallenBackOrReported) {
  struct Case {
    int error;
    CopyStatus status;  // kOk: the copy still completes
    bool kernelKept;    // copy_file_range still used after the failure
  };
  // EINTR is retried on the kernel copy, errors meaning it cannot serve these files make the
  // copier drop it for good, EIO becomes a read failure, and ENOSPC and EDQUOT become write
  // failures carrying their errno.
  const Case cases[] = {
      {EINTR, CopyStatus::kOk, true},
      {EBADF, CopyStatus::kOk, false},
      {EXDEV, CopyStatus::kOk, false},
      {EINVAL, CopyStatus::kOk, false},
      {ENOSYS, CopyStatus::kOk, false},
      {EOPNOTSUPP, CopyStatus::kOk, false},
      {EIO, CopyStatus::kReadFailed, false},
      {ENOSPC, CopyStatus::kWriteFailed, false},
      {EDQUOT, CopyStatus::kWriteFailed, false},
  };
  const std::string content = Pattern(kSmallRange);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    // Each case gets fresh descriptors and a clean script; only the first copy_file_range call
    // fails.
    SetUp();
    Open(content);
    FileSource source(in_);
    RangeCopier copier;
    copyScript.failures = {c.error};
    const CopyOutcome outcome = copier.Copy(source, 0, out_, 0, content.size());
    EXPECT_EQ(outcome.status, c.status);
    if (c.status == CopyStatus::kOk) {
      EXPECT_EQ(outcome.error, 0);
      EXPECT_TRUE(Written() == content);
      // A second range shows whether the copier kept to the kernel.
      copyScript.calls = 0;
      EXPECT_TRUE(copier.Copy(source, 0, out_, 0, 100).ok());
      // calls is zeroed first, so a nonzero count can come only from the second copy.
      EXPECT_EQ(copyScript.calls > 0, c.kernelKept);
    } else {
      EXPECT_EQ(outcome.error, c.error);
    }
    TearDown();
  }
}

TEST_F(RangeCopy, ARefusedPipeFallsBackToTheKernelCopyAndAnInterruptedOneIsRepeated) {
  // Off a page at the start, 256 KiB: worth the pipe anywhere.
  const std::string content = Pattern(300000);
  // EINVAL from the first splice must lead to copy_file_range taking over, and EINTR must lead to
  // the splice being repeated; either way the range is complete.
  for (const int error : {EINVAL, EINTR}) {
    SCOPED_TRACE(std::strerror(error));
    SetUp();
    Open(content);
    spliceScript.failures = {error};
    FileSource source(in_);
    RangeCopier copier;
    EXPECT_TRUE(copier.Copy(source, 100, out_, 100, 256 << 10).ok());
    // The first 100 bytes of out.bin are never written, so only the bytes from offset 100 on are
    // compared.
    EXPECT_TRUE(Written().substr(100) == content.substr(100, 256 << 10));
    EXPECT_GT(spliceScript.calls, 0);
    TearDown();
  }
}

TEST_F(RangeCopy, ShortTransfersStillCopyTheWholeRange) {
  const std::string content = Pattern(3 * kSmallRange);
  Open(content);
  // Every call moves at most 777 bytes of the 119995-byte range, so finishing takes many calls,
  // and more than 50 of them must reach copy_file_range.
  copyScript.most = 777;
  spliceScript.most = 777;
  FileSource source(in_);
  RangeCopier copier;
  EXPECT_TRUE(copier.Copy(source, 5, out_, 5, content.size() - 5).ok());
  EXPECT_TRUE(Written().substr(5) == content.substr(5));
  EXPECT_GT(copyScript.calls, 50);
}

TEST_F(RangeCopy, ASourceShorterThanPromisedIsReportedWithItsBytesWritten) {
  const std::string content = Pattern(5000);
  Open(content);
  FileSource file(in_);
  MemorySource memory(content);
  for (ByteSource* source : {static_cast<ByteSource*>(&file), static_cast<ByteSource*>(&memory)}) {
    ASSERT_EQ(::ftruncate(out_, 0), 0);
    RangeCopier copier;
    // 8000 bytes are asked from offset 1000 of a 5000-byte source; only 4000 exist, so the status
    // is kSourceEnded with error 0 and those 4000 bytes are written.
    const CopyOutcome outcome = copier.Copy(*source, 1000, out_, 0, 8000);
    EXPECT_EQ(outcome.status, CopyStatus::kSourceEnded);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_TRUE(Written() == content.substr(1000));
  }
}

TEST_F(RangeCopy, ProgressFollowsEachPieceThroughEitherWay) {
  // 2.5 MiB: progress must be reported after each whole MiB and once more at the end, 2621440, for
  // both the file source and the memory source.
  const std::string content = Pattern((5u << 20) / 2);
  Open(content);
  FileSource file(in_);
  MemorySource memory(content);
  for (ByteSource* source : {static_cast<ByteSource*>(&file), static_cast<ByteSource*>(&memory)}) {
    ASSERT_EQ(::ftruncate(out_, 0), 0);
    std::vector<uint64_t> steps;
    RangeCopier copier;
    EXPECT_TRUE(copier
                    .Copy(*source, 0, out_, 0, content.size(),
                          [&](uint64_t done) { steps.push_back(done); })
                    .ok());
    EXPECT_EQ(steps, (std::vector<uint64_t>{1u << 20, 2u << 20, content.size()}));
    EXPECT_TRUE(Written() == content);
  }
}

TEST_F(RangeCopy, TheBufferCopyRepeatsAnInterruptedWriteAndFinishesAShortOne) {
  const std::string content = Pattern(3 * kSmallRange);
  Open(content);
  MemorySource memory(content);
  // Two EINTR failures come first and then every write is capped at 1000 bytes, yet all 120000
  // bytes must arrive; the ENOSPC that follows fails the next copy with that errno.
  writeScript.failures = {EINTR, EINTR};
  writeScript.most = 1000;
  RangeCopier copier;
  EXPECT_TRUE(copier.Copy(memory, 0, out_, 0, content.size()).ok());
  EXPECT_TRUE(Written() == content);
  writeScript.failures = {ENOSPC};
  const CopyOutcome outcome = copier.Copy(memory, 0, out_, 0, content.size());
  EXPECT_EQ(outcome.status, CopyStatus::kWriteFailed);
  EXPECT_EQ(outcome.error, ENOSPC);
}

TEST_F(RangeCopy, AWriteErrorOfTheBufferCopyIsReportedAsOne) {
  Open(Pattern(kSmallRange));
  MemorySource memory(Pattern(kSmallRange));
  // The destination is opened read-only, so the real pwrite fails with EBADF, which must be
  // reported as a write failure.
  const int readOnly = ::open((dir_ / "out.bin").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  RangeCopier copier;
  const CopyOutcome outcome = copier.Copy(memory, 0, readOnly, 0, kSmallRange);
  ::close(readOnly);
  EXPECT_EQ(outcome.status, CopyStatus::kWriteFailed);
  EXPECT_EQ(outcome.error, EBADF);
}

}  // namespace
}  // namespace tolvar
