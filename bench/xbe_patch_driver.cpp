// SPDX-License-Identifier: MIT
// Patches one XBE as the patcher's run does (search it window by window,
// copy it to its backup and to a sibling that takes the replacements, flush
// both, rename): xbe_patch_driver FILE FIND REPLACE with FIND and REPLACE in
// upper-case hex. Prints what was applied.
#include <QCoreApplication>

#include <cstdio>

#include "gui/core/Hex.h"
#include "gui/gametools/XbeFilePatch.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: xbe_patch_driver FILE FIND REPLACE\n");
    return 2;
  }
  using namespace tolvar;
  const QString find = QString::fromLatin1(argv[2]);
  const QString replace = QString::fromLatin1(argv[3]);
  if (CheckHexString(find) || CheckHexString(replace) || find.size() != replace.size()) {
    std::fprintf(stderr, "FIND and REPLACE: upper-case hex of equal length\n");
    return 2;
  }
  const std::vector<Patch> patches{
      {QStringLiteral("bench"), HexToBytes(find), HexToBytes(replace)}};
  const QString path = QString::fromLocal8Bit(argv[1]);
  const XbeRead read = ReadAndPatchXbe(path, patches);
  if (read.state != XbeRead::kChanged) {
    std::fprintf(stderr, "not patched: %s\n", qPrintable(read.error));
    return 1;
  }
  const XbeWrite write = WritePatchedXbe(path, read.bytes);
  if (!write.written) {
    std::fprintf(stderr, "%s\n", qPrintable(write.error));
    return 1;
  }
  for (const AppliedPatch& applied : read.applied)
    std::printf("patched at 0x%llX\n", static_cast<unsigned long long>(applied.offset));
  return 0;
}
