// SPDX-License-Identifier: MIT
// Writes the fuzzer's seed corpus: images built here byte by byte, damaged
// variants of them, and, when the builder is there, an image it wrote from a
// generated game folder. Each seed is an image from sector 32 on.
// usage: extractor_fuzz_seeds CORPUS_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/image/ImageMaker.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GameFolderFixture.h"

namespace fs = std::filesystem;
using namespace image::testing;

namespace {

constexpr size_t kFront = 32 * 2048;

void WriteSeed(const fs::path& dir, const std::string& name,
               const std::vector<unsigned char>& image) {
  std::vector<unsigned char> tail(image.begin() + static_cast<long>(kFront), image.end());
  // Trailing zero sectors add nothing for the fuzzer.
  while (!tail.empty() && tail.back() == 0)
    tail.pop_back();
  WriteBytes(dir / name, tail);
}

std::vector<Node> Sample() {
  return {FileNode("default.xbe", "XBEH"),
          DirNode("media", {FileNode("a.bik", "movie"), FileNode("empty"),
                            DirNode("Sub", {FileNode("x", "1"), DirNode("deeper")})}),
          DirNode("A", {DirNode("b", {FileNode("c", "3")})}),
          FileNode(std::string(255, 'n'), "long name"), FileNode("caf\xE9", "accent")};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: extractor_fuzz_seeds CORPUS_DIR\n", stderr);
    return 2;
  }
  const fs::path dir = argv[1];
  fs::create_directories(dir);

  WriteSeed(dir, "sample", MakeImage(Sample()).bytes);
  Image looped = MakeImage(Sample());
  looped.SetSector("\\media\\Sub", looped.rootSector);
  looped.SetSize("\\media\\Sub", looped.rootSize);
  WriteSeed(dir, "looped", looped.bytes);
  Image damaged = MakeImage(Sample());
  damaged.SetNameLength("\\default.xbe", 200);
  damaged.SetSize("\\A", 0x10000);
  WriteSeed(dir, "damaged", damaged.bytes);
  std::vector<Node> many;
  for (int i = 0; i < 300; ++i)
    many.push_back(FileNode("file" + std::to_string(i)));
  WriteSeed(dir, "two-sector-table", MakeImage({DirNode("media", many)}).bytes);

  // A real image from the builder, when it has been built.
  const fs::path ironloom = fs::path(TOLVAR_BIN_DIR) / "ironloom";
  if (fs::exists(ironloom)) {
    tolvar::testing::TempDir work;
    tolvar::fixture::TreeSpec treeSpec;
    treeSpec.files = 12;
    treeSpec.folders = 4;
    treeSpec.maxSize = 3000;
    tolvar::fixture::MakeGameFolder(work / "game", {}, tolvar::fixture::GenerateTree(treeSpec));
    const auto r = tolvar::testing::RunProgram(
        ironloom.string(), {(work / "game").string(), (work / "game.iso").string()});
    if (r.status != 0) {
      std::fprintf(stderr, "ironloom failed:\n%s%s", r.out.c_str(), r.err.c_str());
      return 1;
    }
    std::ifstream in(work / "game.iso", std::ios::binary);
    std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)), {});
    WriteSeed(dir, "ironloom", image);
  }
  return 0;
}
