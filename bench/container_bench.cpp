// SPDX-License-Identifier: MIT
// Compression speed and size of the container writer: levels 1 to 12 on
// every core, then one worker against two at one level, over a sample of
// each image (evenly spaced 1 MiB runs, so the sample has the image's mix).
// The set goes to a sink that only counts, so the disk plays no part.
// With --work DIR, the sample is also written there as a set and read back
// through the reader in 32-sector requests, as an image reader asks.
// With --pipeline DIR, only the builder's whole path is timed instead: each
// image read from its file and written as a set to DIR through the builder's
// compressed output, with one worker against two, interleaved rounds, one
// line per image: work | this project | peer or limit | paired median ratio | rounds.
// usage: container_bench IMAGE... [--sample-mib N] [--rounds R] [--format cso|cci] [--level L]
//                        [--work DIR] [--pipeline DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "builder/ContainerOutput.h"
#include "container/ContainerReader.h"
#include "container/ContainerWriter.h"
#include "container/FileSink.h"
#include "platform/FileIo.h"
#include "platform/RangeCopy.h"

namespace {

using container::Format;
using container::kBlockBytes;

class CountingSink final : public container::OutputSink {
 public:
  bool OpenPart(unsigned, std::string&) override { return true; }
  bool Append(unsigned, std::span<const unsigned char> bytes, std::string&) override {
    bytes_ += bytes.size();
    return true;
  }
  bool Overwrite(unsigned, uint64_t, std::span<const unsigned char>, std::string&) override {
    return true;
  }
  bool ClosePart(unsigned, std::string&) override { return true; }
  bool Finish(unsigned, std::string&) override { return true; }
  void Abandon() override {}
  uint64_t bytes() const { return bytes_; }

 private:
  uint64_t bytes_ = 0;
};

std::vector<unsigned char> Sample(const std::string& path, uint64_t mib) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const uint64_t size = static_cast<uint64_t>(in.tellg()) / (1 << 20) * (1 << 20);
  const uint64_t runs = std::min(mib, size >> 20);
  std::vector<unsigned char> sample(runs << 20);
  for (uint64_t i = 0; i < runs; ++i) {
    // The runs spread over the whole image, on 1 MiB boundaries.
    const uint64_t at = (size >> 20) * i / runs << 20;
    in.seekg(static_cast<std::streamoff>(at));
    in.read(reinterpret_cast<char*>(sample.data() + (i << 20)), 1 << 20);
  }
  return sample;
}

struct Run {
  double seconds;
  uint64_t bytes;
  double cpuSeconds;  // of the whole process, every thread
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Run Compress(const std::vector<unsigned char>& image, Format format, int level, unsigned workers) {
  CountingSink sink;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  {
    container::ContainerWriter writer(sink, image.size() / kBlockBytes,
                                      {.format = format, .level = level, .workers = workers});
    for (size_t at = 0; at < image.size(); at += 1 << 20) {
      const size_t n = std::min<size_t>(1 << 20, image.size() - at);
      if (!writer.Write(std::span(image).subspan(at, n), error))
        break;
    }
    if (!error.empty() || !writer.Finish(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, sink.bytes(), CpuSeconds() - cpuStart};
}

// Seconds to read the whole set at `path` in 32-sector requests.
double ReadBack(const std::string& path, const std::vector<unsigned char>& image) {
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  const auto reader = container::ContainerReader::Open(path, error);
  std::vector<unsigned char> buffer(32 * kBlockBytes);
  for (uint64_t s = 0; reader && s < reader->SectorCount(); s += 32) {
    const uint64_t n = std::min<uint64_t>(32, reader->SectorCount() - s);
    if (!reader->ReadSectors(s, n, buffer.data(), &error) ||
        std::memcmp(buffer.data(), image.data() + s * kBlockBytes, n * kBlockBytes) != 0) {
      std::fprintf(stderr, "read back: %s\n", error.empty() ? "bytes differ" : error.c_str());
      std::exit(1);
    }
  }
  if (!reader) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The image file written as a set at `out` the way the builder writes one.
Run Pipeline(const std::string& image, const std::string& out, Format format, int level,
             unsigned workers) {
  const tolvar::FileDescriptor fd(::open(image.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) {
    std::fprintf(stderr, "%s: cannot open\n", image.c_str());
    std::exit(1);
  }
  const auto size = static_cast<uint64_t>(st.st_size) / kBlockBytes * kBlockBytes;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  {
    ironloom::ContainerOutput output(out, size,
                                     {.format = format, .level = level, .workers = workers});
    tolvar::FileSource source(fd.get());
    if (!output.Copy(source, 0, 0, size, nullptr).ok() || !output.Finish(size)) {
      std::fprintf(stderr, "%s: %s\n", out.c_str(), output.failure().c_str());
      std::exit(1);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  struct stat written {};
  ::stat(out.c_str(), &written);
  std::remove(out.c_str());
  return {seconds, static_cast<uint64_t>(written.st_size), CpuSeconds() - cpuStart};
}

std::string Load() {
  double load[3] = {};
  return getloadavg(load, 3) == 3 ? std::to_string(load[0]).substr(0, 4) : "?";
}

void ComparePipelines(const std::vector<std::string>& images, const std::string& dir, Format format,
                      int level, int rounds) {
  const std::string out = dir + "/pipeline" + std::string(container::Extension(format));
  for (const std::string& image : images) {
    std::vector<double> ratios, cpu, one, two;
    const std::string loadBefore = Load();
    for (int r = 0; r < rounds; ++r) {
      const Run single = Pipeline(image, out, format, level, 1);
      const Run pair = Pipeline(image, out, format, level, 2);
      one.push_back(single.seconds);
      two.push_back(pair.seconds);
      ratios.push_back(single.seconds / pair.seconds);
      cpu.push_back(pair.cpuSeconds / single.cpuSeconds);
    }
    const std::string name = image.substr(image.find_last_of('/') + 1);
    std::printf(
        "%s to %s, level %d, 2 workers over 1 (speed) | %.2f s | 1 worker %.2f s | %.2fx | %d "
        "(load %s to %s; CPU 2 over 1: %.2f)\n",
        name.c_str(), std::string(container::Extension(format)).c_str() + 1, level, Median(two),
        Median(one), Median(ratios), rounds, loadBefore.c_str(), Load().c_str(), Median(cpu));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> images;
  uint64_t mib = 128;
  int rounds = 3;
  int level = container::kDefaultLevel;
  Format format = Format::kCso;
  std::string work;
  std::string pipeline;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sample-mib" && i + 1 < argc)
      mib = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--level" && i + 1 < argc)
      level = std::atoi(argv[++i]);
    else if (arg == "--work" && i + 1 < argc)
      work = argv[++i];
    else if (arg == "--pipeline" && i + 1 < argc)
      pipeline = argv[++i];
    else if (arg == "--format" && i + 1 < argc)
      format = std::string(argv[++i]) == "cci" ? Format::kCci : Format::kCso;
    else
      images.push_back(arg);
  }
  if (images.empty()) {
    std::fputs(
        "usage: container_bench IMAGE... [--sample-mib N] [--rounds R] "
        "[--format cso|cci] [--level L] [--work DIR] [--pipeline DIR]\n",
        stderr);
    return 2;
  }
  if (!pipeline.empty()) {
    ComparePipelines(images, pipeline, format, level, rounds);
    return 0;
  }
  for (const std::string& path : images) {
    const auto image = Sample(path, mib);
    const double mb = static_cast<double>(image.size()) / 1e6;
    std::printf("%s: %.0f MB sample\n", path.c_str(), mb);
    std::printf("level  MB/s (all cores, median of %d)  size %%  vs level 12: size  speed\n",
                rounds);
    // Every level once per round, so a change of load falls on all of them.
    std::vector<std::vector<double>> times(12);
    std::vector<Run> byLevel(12);
    for (int r = 0; r < rounds; ++r) {
      for (int l = 1; l <= 12; ++l) {
        byLevel[static_cast<size_t>(l - 1)] = Compress(image, format, l, 0);
        times[static_cast<size_t>(l - 1)].push_back(byLevel[static_cast<size_t>(l - 1)].seconds);
      }
    }
    for (size_t l = 0; l < 12; ++l)
      byLevel[l].seconds = Median(times[l]);
    const Run& top = byLevel.back();
    for (int l = 1; l <= 12; ++l) {
      const Run& run = byLevel[static_cast<size_t>(l - 1)];
      std::printf("%5d  %8.1f  %6.2f  %+6.2f%%  %5.2fx\n", l, mb / run.seconds,
                  100.0 * static_cast<double>(run.bytes) / static_cast<double>(image.size()),
                  100.0 * (static_cast<double>(run.bytes) / static_cast<double>(top.bytes) - 1),
                  top.seconds / run.seconds);
    }
    // One worker against two, interleaved so a change of load hits both.
    // CPU time tells what the load of other programs hides: two workers
    // spending what one spends are held back only by the cores they get.
    std::vector<double> one, two, ratios, cpu;
    for (int r = 0; r < rounds; ++r) {
      const Run single = Compress(image, format, level, 1);
      const Run pair = Compress(image, format, level, 2);
      one.push_back(single.seconds);
      two.push_back(pair.seconds);
      ratios.push_back(single.seconds / pair.seconds);
      cpu.push_back(pair.cpuSeconds / single.cpuSeconds);
    }
    std::printf(
        "level %d: 1 worker %.1f MB/s, 2 workers %.1f MB/s, 2 over 1 (median of the "
        "rounds' ratios) %.2fx\n",
        level, mb / Median(one), mb / Median(two), Median(ratios));
    std::printf("CPU time of 2 workers over 1 worker's: %.2f\n", Median(cpu));
    if (!work.empty()) {
      const std::string path = work + "/sample" + std::string(container::Extension(format));
      container::FileSink sink(path);
      std::string error;
      size_t at = 0;
      const auto read = [&](std::span<unsigned char> bytes, std::string&) {
        std::memcpy(bytes.data(), image.data() + at, bytes.size());
        at += bytes.size();
        return true;
      };
      if (!container::WriteContainer(sink, image.size() / kBlockBytes,
                                     {.format = format, .level = level}, read, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      std::vector<double> reads;
      for (int r = 0; r < rounds; ++r)
        reads.push_back(ReadBack(path, image));
      std::printf("read back in 32-sector requests: %.1f MB/s\n", mb / Median(reads));
      std::remove(path.c_str());
    }
    std::printf("\n");
  }
  return 0;
}
