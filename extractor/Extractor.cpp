#include "extractor/Extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "extractor/FileCopier.h"
#include "extractor/ImageDevice.h"
#include "extractor/TreeWalker.h"
#include "extractor/Volume.h"
#include "extractor/WalkMessages.h"
#include "platform/Cp1252.h"
#include "xdvdfs/Progress.h"

namespace unloom {
namespace {

// Mirrors the walk into the output folder. Folders are opened relative to
// their parent and never through a symbolic link, so names from the image
// cannot lead outside it.
class FolderWriter final : public WalkVisitor {
 public:
  // `outputFd` is the open output folder; the writer owns it.
  FolderWriter(ImageDevice& device, const Volume& volume, int outputFd, std::FILE* out)
      : volume_(volume),
        outputFd_(outputFd),
        out_(out),
        bar_(out),
        copier_(device, [this](uint64_t done, uint64_t size) { bar_.Show(done, size); }) {}

  ~FolderWriter() override {
    if (outputFd_ >= 0)
      ::close(outputFd_);
    for (int fd : folders_) {
      if (fd >= 0)
        ::close(fd);
    }
  }

  bool failed() const { return failed_; }

  void EnterFolder(std::string_view path, std::string_view name) override {
    int fd;
    if (name.empty()) {
      fd = outputFd_;
      outputFd_ = -1;
    } else if (folders_.back() < 0) {
      fd = -1;  // inside a folder that could not be made: reported there
    } else {
      const std::string host = tolvar::Utf8FromCp1252(name);
      ::mkdirat(folders_.back(), host.c_str(), 0777);
      fd = ::openat(folders_.back(), host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0 && (folders_.empty() || folders_.back() >= 0)) {
      std::fprintf(out_, "%s: can't create folder (%s).\n", Display(path).c_str(),
                   std::strerror(errno));
      failed_ = true;
    }
    folders_.push_back(fd);
  }

  void LeaveFolder() override {
    if (folders_.back() >= 0)
      ::close(folders_.back());
    folders_.pop_back();
  }

  void File(std::string_view folderPath, const xdvdfs::DirectoryRecord& r) override {
    if (folders_.back() < 0)
      return;  // its folder could not be made: reported there
    const std::string shown = JoinDisplay(folderPath, r.name);
    std::fprintf(out_, "%s\n", shown.c_str());
    bar_.Pace();
    const CopyOutcome outcome = copier_.Copy(volume_.DeviceOffset(r.startSector), r.byteSize,
                                             folders_.back(), tolvar::Utf8FromCp1252(r.name));
    bar_.Clear();
    switch (outcome.result) {
      case CopyResult::kDone:
        return;
      case CopyResult::kCannotCreate:
        std::fputs("Can't open output file.\n", out_);
        break;
      case CopyResult::kIsInput:
        std::fprintf(out_, "%s: is the input image itself, not overwritten.\n", shown.c_str());
        break;
      case CopyResult::kReadError:
      case CopyResult::kWriteError:
        std::fprintf(out_, "%s: %s error (%s), the copy is incomplete.\n", shown.c_str(),
                     outcome.result == CopyResult::kReadError ? "read" : "write",
                     outcome.error ? std::strerror(outcome.error) : "unexpected end of data");
        break;
    }
    failed_ = true;
  }

  void Problem(WalkProblem problem, std::string_view folderPath, std::string_view name) override {
    std::fputs(ProblemLine(problem, folderPath, name).c_str(), out_);
    failed_ = true;
  }

 private:
  const Volume& volume_;
  int outputFd_;
  std::FILE* out_;
  xdvdfs::ProgressBar bar_;
  FileCopier copier_;
  std::vector<int> folders_;  // open folders of the walk, innermost last; -1 when not made
  bool failed_ = false;
};

}  // namespace

int RunExtraction(const ExtractOptions& options, std::FILE* out, std::FILE* err) {
  if (!options.quiet)
    std::fputs("Opening input file / device...\n", err);
  const auto device = FileImageDevice::Open(options.imagePath);
  if (!device) {
    std::fputs("Can't open input file !\n", err);
    return -1;
  }
  if (!options.quiet)
    std::fputs("Mounting filesystem...\n", err);
  const auto volume = Volume::Mount(*device);
  if (!volume) {
    std::fputs("Coundn't mount XDVDFS filesystem !\n", err);
    return -1;
  }
  if (!options.quiet)
    std::fputs("Extracting files...\n", err);
  // A start path Windows-1252 cannot spell names nothing in the image.
  const auto startPath = tolvar::Cp1252FromUtf8(options.startPath);
  const auto start = startPath ? volume->FindDirectory(*startPath) : std::nullopt;
  if (!start) {
    std::fprintf(out, "Path %s not found.\n", options.startPath.c_str());
    return 0;
  }
  // The output folder is made before the walk, so a cause such as a file in
  // its place is told once and nothing else is tried.
  std::error_code made;
  std::filesystem::create_directories(options.outputPath, made);
  const int outputFd = ::open(options.outputPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (outputFd < 0) {
    std::fprintf(out, "%s: can't create folder (%s).\n", options.outputPath.c_str(),
                 made ? made.message().c_str() : std::strerror(errno));
    return -1;
  }
  FolderWriter writer(*device, *volume, outputFd, out);
  TreeWalker(*volume, writer).Walk(*start);
  std::fputs("Done.\n", out);
  return writer.failed() ? -1 : 0;
}

}  // namespace unloom
