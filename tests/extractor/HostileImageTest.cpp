// SPDX-License-Identifier: MIT
// Damaged and hostile images: every case is reported, skipped, and the rest
// of the image still comes out; nothing is written outside the output folder.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "container/Format.h"
#include "extractor/Extractor.h"
#include "image/ImageDevice.h"
#include "image/TreeWalker.h"
#include "tests/container/ContainerFiles.h"
#include "tests/extractor/UnloomSupport.h"
#include "tests/image/ImageMaker.h"
#include "tests/support/TempDir.h"
#include "xdvdfs/LittleEndian.h"

namespace unloom::testing {
namespace {

using namespace image::testing;

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// The good file every case keeps beside its hostile entry.
Image WithGood(std::vector<Node> hostile) {
  // The good file comes after the hostile entries, so each case also shows that the image is still
  // read past the entry that was skipped.
  hostile.push_back(FileNode("good.txt", "good"));
  return MakeImage(hostile);
}

// The image is built first, then `patch` changes its records or raw bytes into a shape the builder
// would not make.
Image Patched(std::vector<Node> nodes, const std::function<void(Image&)>& patch) {
  Image image = WithGood(std::move(nodes));
  patch(image);
  return image;
}

// The image of `node` beside the good file, with one field of its record set.
std::function<Image()> WithField(Node node, void (Image::*set)(const std::string&, uint32_t),
                                 uint32_t value) {
  // The lambda copies the node, the member pointer and the value, so the image can be built later,
  // once per test. The setter is given the record's path, a backslash before the name.
  return [=] {
    Image image = WithGood({node});
    (image.*set)("\\" + node.name, value);
    return image;
  };
}

struct Case {
  const char* title;
  std::function<Image()> image;
  // It must match a whole line of the output, not part of one.
  std::string message;                                    // one line of standard output
  // By default only good.txt is expected in the output; std::nullopt skips the check of the output
  // tree.
  std::optional<Tree> tree = Tree{{"good.txt", "good"}};  // empty: not checked
  // It runs in the work folder before the snapshot of what lies outside the output, to lay traps
  // in the output folder.
  std::function<void(const fs::path& work)> prepare = {};
};

std::string Repeat(const std::string& s, uint32_t times) {
  std::string r;
  for (uint32_t i = 0; i < times; ++i)
    r += s;
  return r;
}

// The result is `depth` folders named "d" nested inside one another, with the file "f" in the
// innermost one. Chain(1) is a single folder holding f.
Node Chain(int depth) {
  Node n = DirNode("d", {FileNode("f", "1")});
  for (int i = 1; i < depth; ++i)
    n = DirNode("d", {n});
  return n;
}

std::vector<Case> Cases() {
  // The hostile folders hold this file. If such a folder were followed out of the output folder,
  // the file would show up in the comparison with what lies outside.
  const Node escape = FileNode("escape.txt", "x");
  return {
      {"parent folder name", [=] { return WithGood({DirNode("..", {escape})}); },
       "\\: entry \"..\" skipped, its name cannot be a file name."},
      {"current folder name", [=] { return WithGood({DirNode(".", {escape})}); },
       "\\: entry \".\" skipped, its name cannot be a file name."},
      {"empty name", [=] { return WithGood({DirNode("", {escape})}); },
       "\\: entry \"\" skipped, its name cannot be a file name."},
      {"slash in a name", [=] { return WithGood({DirNode("a/b", {escape})}); },
       "\\: entry \"a/b\" skipped, its name cannot be a file name."},
      {"absolute name", [=] { return WithGood({DirNode("/tmp", {escape})}); },
       "\\: entry \"/tmp\" skipped, its name cannot be a file name."},
      {"NUL in a name", [=] { return WithGood({FileNode(std::string("a\0b", 3), "x")}); },
       "\\: entry \"a?b\" skipped, its name cannot be a file name."},
      {"backslash in a name",
       [=] {
         // The paths given to this helper use backslashes between names, so the file is built as
         // "a_b" and its record is renamed afterwards. Folder s itself is still extracted, empty.
         return Patched({DirNode("s", {FileNode("a_b", "x")})},
                        [](Image& i) { i.SetName("\\s\\a_b", "a\\b"); });
       },
       "\\s: entry \"a\\b\" skipped, its name cannot be a file name.",
       Tree{{"good.txt", "good"}, {"s", "<dir>"}}},
      {"control characters of a reported name",
       [=] { return WithGood({FileNode("\x1B[2J/\x9D", "x")}); },
       "\\: entry \"?[2J/?\" skipped, its name cannot be a file name."},
      {"folder looping to the root",
       [=] {
         // The folder's record is given the root table's sector and size, so following it would
         // walk the root again.
         return Patched({DirNode("loop", {escape})}, [](Image& i) {
           i.SetSector("\\loop", i.rootSector);
           i.SetSize("\\loop", i.rootSize);
         });
       },
       "\\loop: folder points back to a folder being extracted, skipped."},
      {"folder looping to itself",
       [=] {
         // "self" is made to point at the table of its parent "d". So "d" and what it holds come
         // out, and the walk does not go down into "self".
         return Patched({DirNode("d", {DirNode("self", {escape})})}, [](Image& i) {
           i.SetSector("\\d\\self", i.SectorOf("\\d"));
           i.SetSize("\\d\\self", i.SizeOf("\\d"));
         });
       },
       "\\d\\self: folder points back to a folder being extracted, skipped.",
       Tree{{"good.txt", "good"}, {"d", "<dir>"}}},
      {"nesting beyond the limit", [=] { return WithGood({Chain(200)}); },
       Repeat("\\d", image::kMaxFolderDepth + 1) + ": folders nest too deep, folder skipped.",
       std::nullopt},
      {"file data past the end", WithField(FileNode("far.bin", "abc"), &Image::SetSector, 0xFFFFFF),
       "\\far.bin: data lies past the end of the image, file skipped."},
      {"file size past the end", WithField(FileNode("huge.bin", "abc"), &Image::SetSize, ~0u),
       "\\huge.bin: data lies past the end of the image, file skipped."},
      {"name running past its table",
       [=] {
         // A name length of 255 reaches past the end of the folder table. The report names the
         // folder "\" whose listing is cut short, not the entry.
         return Patched({FileNode("zz.txt", "z")},
                        [](Image& i) { i.SetNameLength("\\zz.txt", 255); });
       },
       "\\: an entry runs past the end of the folder table, listing cut short."},
      // Of three names the middle one heads the table: "a_2" and "d_2" are met first.
      {"a name twice in one table",
       [=] {
         // After the rename, two records are named "a_2". The expected tree keeps "first", the
         // content of the entry built as "a_2".
         return Patched({FileNode("a_1", "later"), FileNode("a_2", "first")},
                        [](Image& i) { i.SetName("\\a_1", "a_2"); });
       },
       "\\a_2: name used twice in the folder, later entry skipped.",
       Tree{{"good.txt", "good"}, {"a_2", "first"}}},
      {"a file and a folder of one name",
       [=] {
         // A file renamed "d_2" clashes with the folder "d_2". The folder and its file are kept,
         // and the renamed file is reported.
         return Patched({FileNode("d_1", "later"), DirNode("d_2", {FileNode("in", "x")})},
                        [](Image& i) { i.SetName("\\d_1", "d_2"); });
       },
       "\\d_2: name used twice in the folder, later entry skipped.",
       Tree{{"good.txt", "good"}, {"d_2", "<dir>"}, {"d_2/in", "x"}}},
      {"table sector past the end",
       WithField(DirNode("far", {escape}), &Image::SetSector, 0xFFFFFF),
       "\\far: folder table lies past the end of the image, folder skipped."},
      {"table larger than the image", WithField(DirNode("far", {escape}), &Image::SetSize, 900000),
       "\\far: folder table lies past the end of the image, folder skipped."},
      {"table larger than any real one",
       WithField(DirNode("far", {escape}), &Image::SetSize, 0x7FFFFFFF),
       "\\far: folder table is too large, folder skipped."},
      {"root table past the end",
       [=] {
         // A 32-bit little-endian field at byte 20 of sector 32 is overwritten. The expected
         // message shows that the root table then lies past the end, so nothing comes out and the
         // tree is not checked.
         return Patched(
             {}, [](Image& i) { xdvdfs::PutU32(i.bytes.data() + 32 * 2048 + 20, 0x00FFFFFF); });
       },
       "\\: folder table lies past the end of the image, folder skipped.", std::nullopt},
      {"symbolic link to a folder in the output",
       [=] { return WithGood({DirNode("media", {escape})}); },
       "\\media: can't create folder (Not a directory).",
       Tree{{"good.txt", "good"}, {"media", "<dir>"}},
       [](const fs::path& work) {
         // "out/media" is made a symbolic link to a folder beside the output. The extractor
         // refuses to create the folder through it, and escape.txt must not appear in "outside".
         fs::create_directories(work / "outside");
         fs::create_directories(work / "out");
         fs::create_directory_symlink("../outside", work / "out" / "media");
       }},
      {"symbolic link to a file in the output", [=] { return WithGood({}); },
       "Can't open output file.", std::nullopt,
       [](const fs::path& work) {
         // good.txt in the output is a symbolic link to a file outside it. Opening it for output
         // fails, and victim.txt must still read "mine".
         tolvar::testing::WriteText(work / "victim.txt", "mine");
         fs::create_directories(work / "out");
         fs::create_symlink("../victim.txt", work / "out" / "good.txt");
       }},
  };
}

// Everything in the work folder outside the output folder, with contents.
Tree Outside(const fs::path& work) {
  // Drops "out" and every path below it, leaving the rest of the work folder with its contents,
  // for a before-and-after comparison.
  Tree tree = ReadTree(work);
  std::erase_if(tree,
                [](const auto& e) { return e.first == "out" || e.first.starts_with("out/"); });
  return tree;
}

TEST(HostileImage, EachCaseIsReportedSkippedAndContained) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.title);
    tolvar::testing::TempDir work;
    const Image image = c.image();
    // The image is written before `prepare` runs and before the snapshot, so the snapshot includes
    // game.iso.
    WriteBytes(work / "game.iso", image.bytes);
    if (c.prepare)
      c.prepare(work.path());
    const Tree before = Outside(work.path());

    const auto r =
        RunUnloom({"-quiet", (work / "game.iso").string(), "-o", (work / "out").string()});
    // A run that skipped an entry exits with 255 and writes nothing to standard error.
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "");
    const std::string out = WithoutProgress(r.out);
    // Prefixing a newline lets a match on the very first line also count as a whole line.
    EXPECT_NE(("\n" + out).find("\n" + c.message + "\n"), std::string::npos) << out.substr(0, 2000);
    // Ending with "Done." shows the run went on to the end after the skip.
    EXPECT_TRUE(out.ends_with("Done.\n")) << out.substr(0, 2000);
    if (c.tree) {
      EXPECT_EQ(ReadTree(work / "out"), *c.tree);
    }
    EXPECT_EQ(Outside(work.path()), before) << "written outside the output folder";
  }
}

// The same cases inside CSO and CCI images: every guard holds on the
// decompressed sectors.
TEST(HostileImage, SameCasesInsideCompressedImages) {
  for (const Case& c : Cases()) {
    for (const char* name : {"game.cso", "game.cci"}) {
      SCOPED_TRACE(std::string(c.title) + " in " + name);
      tolvar::testing::TempDir work;
      std::vector<unsigned char> bytes = c.image().bytes;
      // The data is padded to whole 2048-byte sectors, for example 5000 bytes to 6144.
      bytes.resize((bytes.size() + 2047) / 2048 * 2048);
      container::WriterOptions options;
      options.format = container::FormatFromExtension(name);
      std::string error;
      // An empty result from WriteSet means the container was not written, and `error` then says
      // why.
      ASSERT_FALSE(
          container::testing::WriteSet((work / name).string(), bytes, options, error).empty())
          << error;
      if (c.prepare)
        c.prepare(work.path());
      const Tree before = Outside(work.path());

      const auto r = RunUnloom({"-quiet", (work / name).string(), "-o", (work / "out").string()});
      EXPECT_EQ(r.status, 255);
      const std::string out = WithoutProgress(r.out);
      EXPECT_NE(("\n" + out).find("\n" + c.message + "\n"), std::string::npos)
          << out.substr(0, 2000) << r.err;
      if (c.tree) {
        EXPECT_EQ(ReadTree(work / "out"), *c.tree);
      }
      EXPECT_EQ(Outside(work.path()), before) << "written outside the output folder";
    }
  }
}

// The same cases read as from a DVD device, in disc order: the same messages,
// the same tree, nothing outside.
TEST(HostileImage, DiscOrderCopyIsContainedToo) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.title);
    tolvar::testing::TempDir work;
    const Image image = c.image();
    if (c.prepare)
      c.prepare(work.path());
    const Tree before = Outside(work.path());
    image::MemoryImageDevice device(image.bytes);
    ExtractOptions options;
    options.outputPath = (work / "out").string();
    options.quiet = true;
    char* text = nullptr;
    size_t length = 0;
    // One memory stream takes both the normal and the error output, so the message is found
    // wherever it is printed.
    std::FILE* out = open_memstream(&text, &length);
    const int status = ExtractFrom(device, options, true, out, out);
    std::fclose(out);
    const std::string printed = WithoutProgress(std::string(text, length));
    std::free(text);
    // -1 here is the counterpart of the program's 255 exit status in the other tests.
    EXPECT_EQ(status, -1);
    EXPECT_NE(("\n" + printed).find("\n" + c.message + "\n"), std::string::npos)
        << printed.substr(0, 2000);
    if (c.tree) {
      EXPECT_EQ(ReadTree(work / "out"), *c.tree);
    }
    EXPECT_EQ(Outside(work.path()), before) << "written outside the output folder";
  }
}

// The builder reading such an image as its source refuses it with the same
// message, stops within its time, and writes nothing at all; so does the
// listing.
TEST(HostileImage, RefusedAsTheBuildersSource) {
  for (const Case& c : Cases()) {
    // Only cases that prepare nothing are run here.
    if (c.prepare)
      continue;  // those concern the extractor's output folder
    SCOPED_TRACE(c.title);
    tolvar::testing::TempDir work;
    WriteBytes(work / "game.iso", c.image().bytes);
    const Tree before = ReadTree(work.path());
    // The builder must end within the given limit, so a loop or a very deep nesting cannot keep it
    // running.
    const auto r = tolvar::testing::RunProgramWithin(
        60, "ironloom", {(work / "game.iso").string(), (work / "out.iso").string()});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(("\n" + r.out).find("\n" + c.message + "\n"), std::string::npos)
        << r.out.substr(0, 2000);
    // unloom's listing reports the same and writes nothing either.
    const auto listed = RunUnloom({"-quiet", "-l", (work / "game.iso").string()});
    EXPECT_EQ(listed.status, 255);
    EXPECT_NE(("\n" + listed.out).find("\n" + c.message + "\n"), std::string::npos)
        << listed.out.substr(0, 2000);
    // The whole work folder is compared, so neither out.iso nor any other file may appear.
    EXPECT_EQ(ReadTree(work.path()), before) << "nothing written";
  }
}

// Two names one table holds that differ only in letter case: unloom writes
// what it can, the builder cannot put both in one table and refuses.
TEST(HostileImage, LetterCaseTwinsRefusedAsTheBuildersSource) {
  tolvar::testing::TempDir work;
  // The two names differ only in letter case, which the builder checks within one table.
  WriteBytes(
      work / "game.iso",
      MakeImage({DirNode("d", {FileNode("Twin.txt", "1"), FileNode("TWIN.txt", "2")})}).bytes);
  const auto r = tolvar::testing::RunProgram(
      "ironloom", {(work / "game.iso").string(), (work / "out.iso").string()});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("differs only in letter case from"), std::string::npos) << r.out;
  // When refused, the builder leaves no output image at all.
  EXPECT_FALSE(fs::exists(work / "out.iso"));
}

}  // namespace
}  // namespace unloom::testing
