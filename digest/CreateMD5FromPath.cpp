// SPDX-License-Identifier: MIT
// The library's one export: walk, open the output, digest the files on every
// core, write their records and report progress in walk order.
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "DigestRecord.h"
#include "FolderWalk.h"
#include "OutputFile.h"
#include "ParallelDigest.h"
#include "tolvarmd5.h"

namespace tolvar::digest {
namespace {

#ifdef _WIN32
constexpr bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
#else
constexpr bool IsSeparator(char c) {
  return c == '/';
}
#endif

class ProgressReport {
 public:
  explicit ProgressReport(DigestCallback callback) : callback_(callback) {}
  // True when the caller asks to cancel.
  bool Cancelled(int32_t kind, std::size_t value) const {
    return callback_ != nullptr && callback_(kind, static_cast<int32_t>(value)) != 0;
  }

 private:
  DigestCallback callback_;
};

// Records and callbacks follow the walk order on this thread, whichever core
// digested the file.
int32_t DigestFiles(const std::vector<WalkedFile>& files, OutputFile& output,
                    const ProgressReport& progress) {
  ParallelDigest digests(files, ParallelDigest::DefaultWorkers(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].recordPath)
      return kDigestCannotGetSize;
    const FileDigest digest = digests.Wait(i);
    switch (digest.status) {
      case FileDigest::Status::kOk:
        break;
      case FileDigest::Status::kCannotOpen:
        return kDigestCannotGetSize;
      case FileDigest::Status::kReadError:
      case FileDigest::Status::kChanged:
        return kDigestCannotReadFile;
      default:
        return kDigestInternalError;
    }
    if (!output.Append(EncodeRecord(digest.md5, *files[i].recordPath))) {
      return kDigestCannotWriteOutput;
    }
    if (progress.Cancelled(kDigestFileDone, i + 1))
      return kDigestCancelled;
  }
  return kDigestOk;
}

int32_t Run(const char* outputFile, const std::string& folder, DigestCallback callback) {
  // The folder's own separator is put back here, so that "/" (emptied by the
  // trailing-separator rule) still names the root.
  // An older digest file inside the folder is not digested: it is about to
  // be replaced.
  struct stat st {};
  std::optional<FileId> outputId;
  if (::stat(outputFile, &st) == 0)
    outputId = FileId{st.st_dev, st.st_ino};
  const Walk walk = WalkFolder(folder + '/', outputId);
  const std::vector<WalkedFile>& files = walk.files;
  OutputFile output(outputFile);
  if (!output.IsOpen())
    return kDigestCannotWriteOutput;
  if (walk.incomplete)
    return kDigestCannotGetSize;

  const ProgressReport progress(callback);
  int32_t result = kDigestOk;
  if (progress.Cancelled(kDigestTotal, files.size())) {
    result = kDigestCancelled;
  } else {
    result = DigestFiles(files, output, progress);
  }
  if (!output.Close() && result == kDigestOk)
    result = kDigestCannotWriteOutput;
  return result;
}

}  // namespace
}  // namespace tolvar::digest

extern "C" TOLVARMD5_API int32_t TOLVARMD5_CALL CreateMD5FromPath(const char* outputFile,
                                                                  char* folder,
                                                                  DigestCallback callback) {
  using namespace tolvar::digest;
  if (folder == nullptr || folder[0] == '\0')
    return kDigestNoFolder;
  if (outputFile == nullptr || outputFile[0] == '\0')
    return kDigestNoOutputFile;
  const std::size_t length = std::strlen(folder);
  if (IsSeparator(folder[length - 1]))
    folder[length - 1] = '\0';
  try {
    return Run(outputFile, folder, callback);
  } catch (...) {  // nothing may cross the C boundary
    return kDigestInternalError;
  }
}
