// SPDX-License-Identifier: MIT
// Extraction from an emulated DVD drive: the image file is read through a
// device that charges each seek and the transfer, as a drive would, and the
// extraction runs once in the tables' order and once in disc order.
// usage: dvd_order_bench IMAGE SCRATCH [SEEK_MS] [MB_PER_S]
// Prints the reads, seeks, bytes and the modelled drive time of each order.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "extractor/Extractor.h"
#include "image/ImageDevice.h"

namespace {

// Forward gaps up to this are read through rather than sought over.
constexpr uint64_t kReadThroughBytes = 2u << 20;

class SeekChargingDevice final : public image::ImageDevice {
 public:
  explicit SeekChargingDevice(std::unique_ptr<image::FileImageDevice> file)
      : file_(std::move(file)) {}
  uint64_t Size() const override { return file_->Size(); }
  int64_t ReadAt(uint64_t offset, std::span<unsigned char> out) override {
    ++reads_;
    if (offset != head_) {
      if (offset > head_ && offset - head_ <= kReadThroughBytes) {
        throughBytes_ += offset - head_;
      } else {
        ++seeks_;
      }
    }
    const int64_t n = file_->ReadAt(offset, out);
    if (n > 0) {
      bytes_ += static_cast<uint64_t>(n);
      head_ = offset + static_cast<uint64_t>(n);
    }
    return n;
  }
  // No kernel copy: every byte goes through ReadAt, as from a drive.
  int NativeHandle() const override { return -1; }

  uint64_t reads_ = 0, seeks_ = 0, bytes_ = 0, throughBytes_ = 0;

 private:
  std::unique_ptr<image::FileImageDevice> file_;
  uint64_t head_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dvd_order_bench IMAGE SCRATCH [SEEK_MS] [MB_PER_S]\n");
    return 2;
  }
  const double seekMs = argc > 3 ? std::atof(argv[3]) : 100.0;
  const double mbPerS = argc > 4 ? std::atof(argv[4]) : 16.0;
  std::printf("model: %.0f ms per seek, %.1f MB/s transfer\n", seekMs, mbPerS);
  std::printf("%-12s %8s %8s %10s %14s\n", "order", "reads", "seeks", "MB read", "drive time s");
  for (const bool discOrder : {false, true}) {
    SeekChargingDevice device(image::FileImageDevice::Open(argv[1]));
    unloom::ExtractOptions options;
    options.imagePath = argv[1];
    options.outputPath = std::string(argv[2]) + "/dvd-order-out";
    options.quiet = true;
    std::FILE* sink = std::fopen("/dev/null", "w");
    const int status = unloom::ExtractFrom(device, options, discOrder, sink, sink);
    std::fclose(sink);
    std::filesystem::remove_all(options.outputPath);
    const double mb = double(device.bytes_ + device.throughBytes_) / 1e6;
    const double seconds = double(device.seeks_) * seekMs / 1000.0 + mb / mbPerS;
    std::printf("%-12s %8llu %8llu %10.1f %14.1f%s\n", discOrder ? "disc" : "tables",
                static_cast<unsigned long long>(device.reads_),
                static_cast<unsigned long long>(device.seeks_), mb, seconds,
                status == 0 ? "" : "  (extraction failed)");
  }
  return 0;
}
