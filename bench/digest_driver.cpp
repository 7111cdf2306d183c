// SPDX-License-Identifier: MIT
// Benchmark driver: digest_driver OUTPUT FOLDER. Writes the digest file of
// FOLDER through libtolvarmd5 and prints the file count; exit status 1 when
// the library reports anything but success.
#include <cstdio>
#include <string>

#include "digest/tolvarmd5.h"

namespace {

int32_t total = 0;

int32_t RememberTotal(int32_t kind, int32_t value) {
  if (kind == kDigestTotal)
    total = value;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: digest_driver OUTPUT FOLDER\n");
    return 2;
  }
  std::string folder = argv[2];
  const int32_t result = CreateMD5FromPath(argv[1], folder.data(), &RememberTotal);
  if (result != kDigestOk) {
    std::fprintf(stderr, "CreateMD5FromPath failed with result %d\n", result);
    return 1;
  }
  std::printf("%d files\n", total);
  return 0;
}
