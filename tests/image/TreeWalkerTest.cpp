// SPDX-License-Identifier: MIT
#include "image/TreeWalker.h"

#include <gtest/gtest.h>

#include "tests/image/ImageMaker.h"

namespace image {
namespace {

using testing::DirNode;
using testing::FileNode;
using testing::MakeImage;

// Writes every event as one line, so a test states the whole walk at once.
class Recorder final : public WalkVisitor {
 public:
  std::vector<std::string> events;

  // The second argument is ignored; the root arrives with an empty path, which is why a walk
  // starts with the line "enter ".
  void EnterFolder(std::string_view path, std::string_view) override {
    events.push_back("enter " + std::string(path));
  }
  void LeaveFolder() override { events.push_back("leave"); }
  // The folder path and the name are joined with a backslash, so a root file shows as \c and a
  // nested one as \e\f\z.
  void File(std::string_view folder, const xdvdfs::DirectoryRecord& r) override {
    events.push_back("file " + std::string(folder) + "\\" + std::string(r.name) + " " +
                     std::to_string(r.byteSize));
  }
  // The problem kind is printed as its integer value, followed by the folder and the name split by
  // |.
  void Problem(WalkProblem p, std::string_view folder, std::string_view name) override {
    events.push_back("problem " + std::to_string(static_cast<int>(p)) + " " + std::string(folder) +
                     "|" + std::string(name));
  }
};

// Mounts the bytes from memory; a failed mount marks the test as failed and returns no events
// instead of walking.
std::vector<std::string> WalkAll(const testing::Image& image) {
  MemoryImageDevice device(image.bytes);
  const auto volume = Volume::Mount(device);
  EXPECT_TRUE(volume);
  Recorder recorder;
  if (volume)
    TreeWalker(*volume, recorder).Walk(volume->root());
  return recorder.events;
}

// Builds the shared start of a problem line, so a test only appends folder|name.
std::string P(WalkProblem p) {
  return "problem " + std::to_string(static_cast<int>(p)) + " ";
}

TEST(TreeWalker, FilesFirstThenSubfoldersDepthFirstInTableOrder) {
  // Tables hold the balanced tree in pre-order: c, then a, b, then d, e.
  const testing::Image image =
      MakeImage({DirNode("b", {FileNode("y", "12")}), FileNode("c", "123"), DirNode("d"),
                 FileNode("a", ""), DirNode("e", {DirNode("f", {FileNode("z", "1")})})});
  // The root's files c and a come first in table order, then b, d and e, each walked fully before
  // the next; every enter is closed by a leave, and the last leave is the root's.
  EXPECT_EQ(WalkAll(image), (std::vector<std::string>{
                                "enter ", "file \\c 3", "file \\a 0", "enter \\b", "file \\b\\y 2",
                                "leave", "enter \\d", "leave", "enter \\e", "enter \\e\\f",
                                "file \\e\\f\\z 1", "leave", "leave", "leave"}));
}

TEST(TreeWalker, ReadsTablesLongerThanTheCache) {
  std::vector<testing::Node> many;
  const std::string longName(200, 'n');
  // Each name is 204 bytes (200 n plus four digits), so 700 records need more than 700 * 204 =
  // 142800 bytes, past the 64 * 2048 = 131072 bytes that the cache slots hold.
  for (int i = 0; i < 700; ++i)
    many.push_back(FileNode(longName + std::to_string(1000 + i), "x"));
  const testing::Image image = MakeImage({DirNode("big", many)});
  ASSERT_GT(image.SizeOf("\\big"), 64u * 2048) << "the table must outgrow the 64 cache slots";
  const auto events = WalkAll(image);
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.starts_with("file "); }),
            700);
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.starts_with("problem"); }),
            0);
}

TEST(TreeWalker, CutsLoopsSharedTablesAndDeepNesting) {
  testing::Image image =
      MakeImage({DirNode("a", {DirNode("back", {FileNode("f", "1")}), FileNode("g", "2")}),
                 DirNode("twin", {FileNode("h", "3")})});
  // "back" leads to the root again, "twin" to a's table.
  image.SetSector("\\a\\back", image.rootSector);
  image.SetSize("\\a\\back", image.rootSize);
  image.SetSector("\\twin", image.SectorOf("\\a"));
  image.SetSize("\\twin", image.SizeOf("\\a"));
  // back's table is already on the path being walked, so it is reported as a loop and not entered,
  // and f never appears; twin's table was already walked under a, so it is reported from the root
  // and h never appears.
  EXPECT_EQ(WalkAll(image),
            (std::vector<std::string>{"enter ", "enter \\a", "file \\a\\g 1",
                                      P(WalkProblem::kLoop) + "\\a|back", "leave",
                                      P(WalkProblem::kSharedTable) + "|twin", "leave"}));

  // A chain of folders one deeper than allowed.
  testing::Node deepest = DirNode("d", {FileNode("f", "1")});
  // Wrapping kMaxFolderDepth times yields kMaxFolderDepth + 1 nested d folders below the root.
  for (uint32_t i = 0; i < kMaxFolderDepth; ++i)
    deepest = DirNode("d", {deepest});
  const auto events = WalkAll(MakeImage({deepest}));
  ASSERT_GE(events.size(), 2u);
  // The root and the first kMaxFolderDepth d folders are entered and the innermost d is refused;
  // no folder on the chain holds a file, so its problem is the event right after the last enter.
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.starts_with("enter"); }),
            kMaxFolderDepth + 1);
  EXPECT_TRUE(events[kMaxFolderDepth + 1].starts_with(P(WalkProblem::kTooDeep)))
      << events[kMaxFolderDepth + 1];
}

}  // namespace
}  // namespace image
