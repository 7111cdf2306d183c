// SPDX-License-Identifier: MIT
// Writes the reader fuzzer's seeds: small CSO and CCI sets, whole and split,
// written by the real writer and framed as the fuzzer reads them.
// usage: container_fuzz_seeds CORPUS_DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/container/ContainerFiles.h"
#include "tests/container/fuzz/Framing.h"

namespace fs = std::filesystem;
using namespace container;
using namespace container::testing;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: container_fuzz_seeds CORPUS_DIR\n", stderr);
    return 2;
  }
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  const fs::path work = dir / "work";
  const Bytes image = MakeImage(24, 4);
  const struct {
    const char* name;
    Format format;
    uint64_t splitBytes;
  } seeds[] = {{"whole.cso", Format::kCso, 0},
               {"split.cso", Format::kCso, 20 * 1024},
               {"whole.cci", Format::kCci, 0},
               {"split.cci", Format::kCci, 12 * 1024}};
  for (const auto& seed : seeds) {
    fs::remove_all(work);
    fs::create_directories(work);
    std::string error;
    const auto paths = WriteSet(
        (work / seed.name).string(), image,
        {.format = seed.format, .split = seed.splitBytes != 0, .splitBytes = seed.splitBytes},
        error);
    if (paths.empty() || paths.size() > 3) {
      std::fprintf(stderr, "%s: %s (%zu parts)\n", seed.name, error.c_str(), paths.size());
      return 1;
    }
    std::vector<Bytes> parts;
    for (const auto& path : paths)
      parts.push_back(ReadFile(path));
    WriteFile(dir / seed.name, fuzzing::Frame(seed.format, parts));
  }
  fs::remove_all(work);
  return 0;
}
