// SPDX-License-Identifier: MIT
#include "tests/digest/DigestLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/Cp1252.h"
#include "tests/support/RunProgram.h"

namespace tolvar::testing {
namespace {

namespace fs = std::filesystem;

// TOLVAR_BIN_DIR in the environment overrides the built-in folder; RTLD_NOW resolves every symbol
// at load, so a library with unresolved symbols fails here and throws.
CreateMD5FromPathFunction BindExport() {
  const char* bin = std::getenv("TOLVAR_BIN_DIR");
  const std::string library = std::string(bin ? bin : TOLVAR_BIN_DIR) + "/libtolvarmd5.so";
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
  void* symbol = ::dlsym(handle, "CreateMD5FromPath");
  if (symbol == nullptr)
    throw std::runtime_error("CreateMD5FromPath is not exported");
  return reinterpret_cast<CreateMD5FromPathFunction>(symbol);
}

// The callback is a plain function, so the run it reports to is global.
struct CallbackState {
  // Points at the run only while RunDigest's call is under way; RecordCall dereferences it, so the
  // library may call back only within that call.
  DigestRun* run = nullptr;
  std::optional<DigestCall> cancelAt;
  std::thread::id caller;
} state;

// An empty cancelAt equals no call, so such runs are never cancelled.
int32_t RecordCall(int32_t kind, int32_t value) {
  state.run->calls.emplace_back(kind, value);
  if (std::this_thread::get_id() != state.caller)
    state.run->allCallsOnCallerThread = false;
  return state.cancelAt == DigestCall(kind, value) ? 1 : 0;
}

// Renders the 16 raw digest bytes as 32 lowercase hex digits, as md5sum prints them: byte 0xA3
// gives "a3".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 15]);
  }
  return hex;
}

// Descends into real folders only; links, including links to folders, are listed as files.
void AppendWalk(const fs::path& dir, const std::string& prefix, std::vector<std::string>& out) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string relative = prefix + entry.path().filename().string();
    if (entry.is_directory() && !entry.is_symlink()) {
      AppendWalk(entry.path(), relative + "/", out);
    } else {
      out.push_back(relative);
    }
  }
}

}  // namespace

DigestRun RunDigest(const char* output, const char* folder, std::optional<DigestCall> cancelAt) {
  // Bound once per process, on the first run.
  static const CreateMD5FromPathFunction createMd5FromPath = BindExport();
  DigestRun run;
  state = CallbackState{&run, cancelAt, std::this_thread::get_id()};
  // The library gets a writable copy and may change it; folderAfterCall is read up to the first
  // NUL, so a NUL written over a trailing separator shortens it.
  std::string folderBuffer = folder ? folder : "";
  run.result = createMd5FromPath(output, folder ? folderBuffer.data() : nullptr, &RecordCall);
  run.folderAfterCall = folderBuffer.c_str();
  state = CallbackState{};
  return run;
}

DigestRun RunDigest(const fs::path& output, const fs::path& folder,
                    std::optional<DigestCall> cancelAt) {
  return RunDigest(output.c_str(), folder.c_str(), cancelAt);
}

// Each record is 16 digest bytes, one length byte and that many path bytes, so "\a.bin" takes 23
// bytes; a zero length or a cut-short record gives nullopt, and empty input gives no records.
std::optional<std::vector<DigestRecord>> ParseDigestFile(const std::string& bytes) {
  std::vector<DigestRecord> records;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 17)
      return std::nullopt;
    const auto length = static_cast<unsigned char>(bytes[at + 16]);
    if (length == 0 || bytes.size() - at - 17 < length)
      return std::nullopt;
    records.push_back({Hex(bytes.substr(at, 16)), bytes.substr(at + 17, length)});
    at += 17 + length;
  }
  return records;
}

// ProgressCalls(4, 2) gives {total, 4}, {file done, 1}, {file done, 2}.
std::vector<DigestCall> ProgressCalls(int32_t total, int32_t done) {
  std::vector<DigestCall> calls{{kDigestTotal, total}};
  for (int32_t i = 1; i <= done; ++i)
    calls.emplace_back(kDigestFileDone, i);
  return calls;
}

std::vector<std::string> FilesInWalkOrder(const fs::path& folder) {
  std::vector<std::string> files;
  AppendWalk(folder, "", files);
  return files;
}

// "sub/ok2.bin" becomes "\sub\ok2.bin" in Windows-1252; a path it cannot hold throws.
std::string RecordPathOf(const std::string& relative) {
  std::string path = "\\" + relative;
  for (char& c : path) {
    if (c == '/')
      c = '\\';
  }
  const std::optional<std::string> cp1252 = Cp1252FromUtf8(path);
  if (!cp1252)
    throw std::invalid_argument("not representable: " + relative);
  return *cp1252;
}

std::vector<std::string> Md5sumOf(const std::vector<fs::path>& files) {
  std::vector<std::string> args;
  for (const fs::path& file : files)
    args.push_back(file.string());
  const RunResult result = RunProgram("/usr/bin/md5sum", args);
  if (result.status != 0)
    throw std::runtime_error("md5sum failed: " + result.err);
  std::vector<std::string> digests;
  std::istringstream lines(result.out);
  // The first 32 characters of each line are the hex digest.
  for (std::string line; std::getline(lines, line);)
    digests.push_back(line.substr(0, 32));
  return digests;
}

}  // namespace tolvar::testing
