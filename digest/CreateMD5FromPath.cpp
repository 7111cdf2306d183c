// The library's one export: walk, open the output, digest each file as the
// read-ahead thread delivers it, write its record, report progress.
#include <openssl/evp.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "DigestRecord.h"
#include "FolderWalk.h"
#include "OutputFile.h"
#include "ReadAhead.h"
#include "tolvarmd5.h"

namespace tolvar::digest {
namespace {

// Large buffers keep the hand-over between the threads rare; several of them
// let the reader stay ahead when the machine is busy and it runs late.
constexpr std::size_t kBufferBytes = 1 << 20;
constexpr std::size_t kBufferCount = 8;

#ifdef _WIN32
constexpr bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
#else
constexpr bool IsSeparator(char c) {
  return c == '/';
}
#endif

struct EvpContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

class Md5Digest {
 public:
  Md5Digest() : context_(EVP_MD_CTX_new()) {}
  bool Start() { return context_ && EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr) == 1; }
  bool Add(std::span<const unsigned char> bytes) {
    return EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) == 1;
  }
  bool Finish(Md5& md5) {
    unsigned int length = 0;
    return EVP_DigestFinal_ex(context_.get(), md5.data(), &length) == 1 && length == md5.size();
  }

 private:
  std::unique_ptr<EVP_MD_CTX, EvpContextFree> context_;
};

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

// Digests the next file from the pieces the reader delivers.
int32_t DigestNextFile(ReadAhead& reader, Md5Digest& md5, Md5& result) {
  if (!md5.Start())
    return kDigestInternalError;
  for (;;) {
    const Piece piece = reader.Next();
    if (piece.kind == Piece::Kind::kCannotOpen)
      return kDigestCannotGetSize;
    if (piece.kind == Piece::Kind::kReadError)
      return kDigestCannotReadFile;
    const bool added = md5.Add(piece.bytes);
    reader.Release();
    if (!added)
      return kDigestInternalError;
    if (piece.last)
      break;
  }
  return md5.Finish(result) ? kDigestOk : kDigestInternalError;
}

int32_t DigestFiles(const std::vector<WalkedFile>& files, OutputFile& output,
                    const ProgressReport& progress) {
  Md5Digest md5;
  ReadAhead reader(files, kBufferBytes, kBufferCount);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].recordPath)
      return kDigestCannotGetSize;
    Md5 digest{};
    if (const int32_t result = DigestNextFile(reader, md5, digest); result != kDigestOk) {
      return result;
    }
    if (!output.Append(EncodeRecord(digest, *files[i].recordPath))) {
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
