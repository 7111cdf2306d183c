// SPDX-License-Identifier: MIT
#include "extractor/Extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "extractor/FileCopier.h"
#include "image/ContainerDevice.h"
#include "image/DiscOrder.h"
#include "image/ImageDevice.h"
#include "image/TreeWalker.h"
#include "image/Volume.h"
#include "image/WalkMessages.h"
#include "platform/Cp1252.h"
#include "platform/ExitStatus.h"
#include "platform/FileIo.h"
#include "platform/ProgressBar.h"

namespace unloom {
namespace {

// A console's FATX drive holds names of at most 42 bytes of printable ASCII
// without these characters.
constexpr size_t kFatxMaxName = 42;
constexpr std::string_view kFatxRefused = "\"*+,/:;<=>?\\|";

void WarnFatx(std::FILE* out, std::string_view folderPath, std::string_view name) {
  std::string why;
  if (name.size() > kFatxMaxName)
    why = "longer than 42 bytes";
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F || kFatxRefused.find(c) != std::string_view::npos) {
      why += why.empty() ? "" : ", ";
      why += b >= 0x20 && b < 0x7F ? std::string("holds \"") + c + "\""
                                   : "holds a character outside printable ASCII";
      break;
    }
  }
  if (!why.empty()) {
    std::fprintf(out, "%s: a FATX drive cannot hold this name (%s).\n",
                 image::JoinDisplay(folderPath, name).c_str(), why.c_str());
  }
}

// Mirrors the walk into the output folder. Folders are opened relative to
// their parent and never through a symbolic link, so names from the image
// cannot lead outside it.
class FolderWriter final : public image::WalkVisitor {
 public:
  // `output` is the open output folder.
  FolderWriter(image::ImageDevice& device, const image::Volume& volume,
               tolvar::FileDescriptor output, std::FILE* out, bool fatx, bool quiet)
      : volume_(volume),
        output_(std::move(output)),
        out_(out),
        fatx_(fatx),
        quiet_(quiet),
        bar_(out),
        copier_(device, [this](uint64_t done, uint64_t size) {
          if (!quiet_)
            bar_.Show(done, size);
        }) {}

  bool failed() const { return failed_; }

  void EnterFolder(std::string_view path, std::string_view name) override {
    if (fatx_ && !name.empty())
      WarnFatx(out_, path.substr(0, path.size() - name.size() - 1), name);
    tolvar::FileDescriptor fd;
    int cause = 0;
    if (name.empty()) {
      fd = std::move(output_);
    } else if (!folders_.back()) {
      // inside a folder that could not be made: reported there
    } else {
      const std::string host = tolvar::Utf8FromCp1252(name);
      // A folder already there is used; any other failure to make it is the
      // cause, not the missing folder that opening it then finds.
      if (::mkdirat(folders_.back().get(), host.c_str(), 0777) != 0 && errno != EEXIST)
        cause = errno;
      fd = tolvar::FileDescriptor(::openat(folders_.back().get(), host.c_str(),
                                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!fd && cause == 0)
        cause = errno;
    }
    if (!fd && (folders_.empty() || folders_.back())) {
      std::fprintf(out_, "%s: can't create folder (%s).\n", image::Display(path).c_str(),
                   std::strerror(cause));
      failed_ = true;
    }
    folders_.push_back(std::move(fd));
  }

  void LeaveFolder() override { folders_.pop_back(); }

  void File(std::string_view folderPath, const xdvdfs::DirectoryRecord& r) override {
    if (!folders_.back())
      return;  // its folder could not be made: reported there
    if (fatx_)
      WarnFatx(out_, folderPath, r.name);
    const std::string shown = image::JoinDisplay(folderPath, r.name);
    if (!quiet_) {
      std::fprintf(out_, "%s\n", shown.c_str());
      bar_.Pace();
    }
    const FileCopyOutcome outcome =
        copier_.Copy(volume_.DeviceOffset(r.startSector), r.byteSize, folders_.back().get(),
                     tolvar::Utf8FromCp1252(r.name));
    if (!quiet_)
      bar_.Clear();
    if (outcome.status == FileCopyStatus::kDone)
      return;
    // Quiet runs name a file only when it failed; the lines below follow it.
    if (quiet_)
      std::fprintf(out_, "%s\n", shown.c_str());
    switch (outcome.status) {
      case FileCopyStatus::kDone:
        return;
      case FileCopyStatus::kCannotCreate:
        std::fputs("Can't open output file.\n", out_);
        break;
      case FileCopyStatus::kIsInput:
        std::fprintf(out_, "%s: is the input image itself, not overwritten.\n", shown.c_str());
        break;
      case FileCopyStatus::kReadError:
      case FileCopyStatus::kWriteError:
        std::fprintf(out_, "%s: %s error (%s), the copy is incomplete.\n", shown.c_str(),
                     outcome.status == FileCopyStatus::kReadError ? "read" : "write",
                     outcome.error ? std::strerror(outcome.error) : "unexpected end of data");
        break;
    }
    failed_ = true;
  }

  void Problem(image::WalkProblem problem, std::string_view folderPath,
               std::string_view name) override {
    std::fputs(image::ProblemLine(problem, folderPath, name).c_str(), out_);
    failed_ = true;
  }

 private:
  const image::Volume& volume_;
  tolvar::FileDescriptor output_;
  std::FILE* out_;
  bool fatx_;
  bool quiet_;  // errors and warnings only: no file lines, no progress
  tolvar::ProgressBar bar_;
  FileCopier copier_;
  // Open folders of the walk, innermost last; none where one was not made.
  std::vector<tolvar::FileDescriptor> folders_;
  bool failed_ = false;
};

// The walk's path form of a listed path: "" for the start folder.
std::string_view WalkPath(std::string_view listed) {
  return listed == "\\" ? std::string_view() : listed;
}

bool IsWithin(std::string_view folder, std::string_view path) {
  return folder.empty() ||
         (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '\\') ||
         path == folder;
}

// Feeds a writer from the disc-order list: every folder first (each after its
// parent), then the files by ascending start sector, entering and leaving
// folders as the files move between them.
class DiscOrderFeed {
 public:
  explicit DiscOrderFeed(FolderWriter& writer) : writer_(writer) {}

  void Run(const std::vector<image::DiscEntry>& entries) {
    for (const image::DiscEntry& e : entries) {
      if (e.directory)
        GoTo(WalkPath(e.path));
    }
    for (const image::DiscEntry& e : entries) {
      if (e.directory)
        continue;
      const size_t cut = e.path.rfind('\\');
      const std::string_view folder = std::string_view(e.path).substr(0, cut);
      GoTo(folder);
      xdvdfs::DirectoryRecord record;
      record.startSector = e.sector;
      record.byteSize = e.size;
      record.name = std::string_view(e.path).substr(cut + 1);
      writer_.File(folder, record);
    }
    while (!entered_.empty()) {
      writer_.LeaveFolder();
      entered_.pop_back();
    }
  }

 private:
  void GoTo(std::string_view folder) {
    while (!entered_.empty() && !IsWithin(entered_.back(), folder)) {
      writer_.LeaveFolder();
      entered_.pop_back();
    }
    if (entered_.empty()) {
      writer_.EnterFolder({}, {});
      entered_.emplace_back();
    }
    while (entered_.back() != folder) {
      const size_t next = folder.find('\\', entered_.back().size() + 1);
      const std::string_view path = folder.substr(0, next);
      writer_.EnterFolder(path, path.substr(entered_.back().size() + 1));
      entered_.emplace_back(path);
    }
  }

  FolderWriter& writer_;
  std::vector<std::string> entered_;  // walk paths of the folders entered
};

bool IsBlockDevice(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

}  // namespace

int RunExtraction(const ExtractOptions& options, std::FILE* out, std::FILE* err) {
  if (!options.quiet)
    std::fputs("Opening input file / device...\n", err);
  if (image::IsContainer(options.imagePath)) {
    std::string error;
    const auto compressed = image::ContainerDevice::Open(options.imagePath, error);
    if (!compressed) {
      std::fprintf(err, "Can't open input file !\n%s\n", error.c_str());
      return tolvar::kExitFailure;
    }
    compressed->OnDamage(
        [err](const std::string& message) { std::fprintf(err, "%s\n", message.c_str()); });
    return ExtractFrom(*compressed, options, false, out, err);
  }
  const image::OpenedImage opened = image::OpenImageDevice(options.imagePath);
  if (!opened.device) {
    std::fputs(image::OpenRefusal(options.imagePath, opened).c_str(), err);
    return tolvar::kExitFailure;
  }
  return ExtractFrom(*opened.device, options, IsBlockDevice(options.imagePath), out, err);
}

int ExtractFrom(image::ImageDevice& device, const ExtractOptions& options, bool discOrder,
                std::FILE* out, std::FILE* err) {
  if (!options.quiet)
    std::fputs("Mounting filesystem...\n", err);
  const auto volume = image::Volume::Mount(device);
  if (!volume) {
    std::fputs("Coundn't mount XDVDFS filesystem !\n", err);
    return tolvar::kExitFailure;
  }
  if (!options.quiet && !options.list)
    std::fputs("Extracting files...\n", err);
  // A start path Windows-1252 cannot spell names nothing in the image.
  const auto startPath = tolvar::Cp1252FromUtf8(options.startPath);
  const auto start = startPath ? volume->FindDirectory(*startPath) : std::nullopt;
  if (!start) {
    std::fprintf(out, "Path %s not found.\n", options.startPath.c_str());
    return tolvar::kExitSuccess;
  }
  bool damaged = false;
  const auto report = [&](image::WalkProblem p, std::string_view folderPath,
                          std::string_view name) {
    std::fputs(image::ProblemLine(p, folderPath, name).c_str(), out);
    damaged = true;
  };
  if (options.list) {
    for (const image::DiscEntry& e : image::ListInDiscOrder(*volume, *start, report)) {
      if (options.fatx && e.path != "\\") {
        const size_t cut = e.path.rfind('\\');
        WarnFatx(out, std::string_view(e.path).substr(0, cut),
                 std::string_view(e.path).substr(cut + 1));
      }
      std::fprintf(out, "%10u %10u %s%s\n", e.sector, e.size, image::Display(e.path).c_str(),
                   e.directory && e.path != "\\" ? "\\" : "");
    }
    return damaged ? tolvar::kExitFailure : tolvar::kExitSuccess;
  }
  // The output folder is made before the walk, so a cause such as a file in
  // its place is told once and nothing else is tried.
  std::error_code made;
  std::filesystem::create_directories(options.outputPath, made);
  tolvar::FileDescriptor output(
      ::open(options.outputPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!output) {
    std::fprintf(out, "%s: can't create folder (%s).\n", options.outputPath.c_str(),
                 made ? made.message().c_str() : std::strerror(errno));
    return tolvar::kExitFailure;
  }
  FolderWriter writer(device, *volume, std::move(output), out, options.fatx, options.quiet);
  if (discOrder) {
    // One pass over the disc: the whole tree is listed before any data is read.
    const auto entries = image::ListInDiscOrder(
        *volume, *start, [&](image::WalkProblem p, std::string_view f, std::string_view n) {
          writer.Problem(p, f, n);
        });
    DiscOrderFeed(writer).Run(entries);
  } else {
    image::TreeWalker(*volume, writer).Walk(*start);
  }
  std::fputs("Done.\n", out);
  return writer.failed() ? tolvar::kExitFailure : tolvar::kExitSuccess;
}

}  // namespace unloom
