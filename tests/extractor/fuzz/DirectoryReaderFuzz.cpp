// SPDX-License-Identifier: MIT
// libFuzzer target for the directory reader: mounting, start-path lookup and
// the guarded walk over whatever bytes the image holds. The input is an
// image from sector 32 on; the 32 zero sectors in front are added here so
// the fuzzer spends no effort on them. Traps when the walker hands on
// anything it promises to filter.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/ImageDevice.h"
#include "image/TreeWalker.h"
#include "image/Volume.h"

namespace {

class CheckingVisitor final : public image::WalkVisitor {
 public:
  explicit CheckingVisitor(const image::Volume& volume, uint64_t imageSize)
      : volume_(volume), imageSize_(imageSize) {}

  void EnterFolder(std::string_view, std::string_view name) override {
    if (depth_ > 0 && !image::IsUsableName(name))
      __builtin_trap();
    if (++depth_ > image::kMaxFolderDepth + 1)
      __builtin_trap();
  }
  void LeaveFolder() override { --depth_; }
  void File(std::string_view, const xdvdfs::DirectoryRecord& r) override {
    if (!image::IsUsableName(r.name))
      __builtin_trap();
    if (r.byteSize != 0 && volume_.DeviceOffset(r.startSector) + r.byteSize > imageSize_) {
      __builtin_trap();
    }
  }
  void Problem(image::WalkProblem, std::string_view, std::string_view) override {}

 private:
  const image::Volume& volume_;
  uint64_t imageSize_;
  uint32_t depth_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kFront = 32 * 2048;
  std::vector<unsigned char> bytes(kFront + size);
  if (size > 0)
    std::memcpy(bytes.data() + kFront, data, size);
  image::MemoryImageDevice device(std::move(bytes));
  const auto volume = image::Volume::Mount(device);
  if (!volume)
    return 0;
  CheckingVisitor visitor(*volume, device.Size());
  image::TreeWalker(*volume, visitor).Walk(volume->root());
  for (const char* path : {"\\media", "\\A\\b\\", "\\\\x\\\\"}) {
    if (const auto dir = volume->FindDirectory(path)) {
      image::TreeWalker(*volume, visitor).Walk(*dir);
    }
  }
  return 0;
}
