// SPDX-License-Identifier: MIT
// CSO and CCI images written by the builder: from every kind of source they
// hold the sectors of the XDVDFS image the same run writes uncompressed,
// whole or split; the options that mean nothing for them are refused; an
// older set's left-over parts go, the source never does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "builder/Ironloom.h"
#include "container/ContainerReader.h"
#include "image/ContainerDevice.h"
#include "image/DiscOrder.h"
#include "image/Volume.h"
#include "tests/builder/BuilderTestSupport.h"
#include "tests/container/ContainerFiles.h"
#include "tests/support/TempDir.h"
#include "tools/fixture/GameFolderFixture.h"

namespace ironloom::testing {
namespace {

namespace fs = std::filesystem;

// Small enough that the test folder's set needs two parts, the most a CSO
// set has.
constexpr uint64_t kTestSplitBytes = 512u << 10;

// A run of the builder inside the test, with a small split size for
// compressed sets.
RunResult BuildHere(const std::vector<std::string>& args,
                    uint64_t containerSplitBytes = kTestSplitBytes) {
  // The builder runs in this process. One memory stream takes both of its output streams, so r.out
  // holds stdout and stderr interleaved, and /dev/null is its input.
  char* text = nullptr;
  size_t length = 0;
  std::FILE* out = open_memstream(&text, &length);
  std::FILE* in = std::fopen("/dev/null", "r");
  const Console console{out, out, in};
  RunResult r;
  // The result is folded to 0 or kFailed, the statuses the tests of the separate program compare.
  r.status = RunIronloom(args, console, containerSplitBytes) == kExitSuccess ? 0 : kFailed;
  std::fclose(in);
  std::fclose(out);
  // text and length are valid only after the fclose above.
  r.out.assign(text, length);
  std::free(text);
  return r;
}

// Every sector of the set whose first file is `path`, or a note of why not.
std::string Sectors(const fs::path& path) {
  std::string error;
  // The set is opened by the path of its first file; the split cases below open it by its .1 part.
  const auto reader = container::ContainerReader::Open(path.string(), error);
  if (!reader)
    return "cannot open: " + error;
  // All sectors are read at once into one string of SectorCount times kBlockBytes.
  std::string bytes(reader->SectorCount() * container::kBlockBytes, '\0');
  if (!reader->ReadSectors(0, reader->SectorCount(), reinterpret_cast<unsigned char*>(bytes.data()),
                           &error)) {
    return "cannot read: " + error;
  }
  return bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // directory_iterator gives no fixed order. Sorting by text puts g.1 before g.2 but also g.10
  // before g.2, so the callers' checks by index hold for at most nine parts.
  std::sort(names.begin(), names.end());
  return names;
}

class IronloomCompressed : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder holds an executable, a plain file, an empty file, a large random file, a nested
    // folder, an empty folder and a sparse file.
    tolvar::fixture::WriteXbe(game() / "default.xbe", {});
    WriteText(game() / "a.bin", std::string(5000, 'a'));
    WriteText(game() / "empty.bin", "");
    // The damaged block test places its bad block inside these 700000 random bytes.
    WriteText(game() / "media/intro.bik", container::testing::RandomBytes(700000, 1));
    WriteText(game() / "media/sub/deep.txt", "deep");
    fs::create_directories(game() / "nothing");
    // Sparse, and larger than the split size.
    WriteText(game() / "data/level.pak", "");
    // The file is 3 MiB of holes, larger than the 512 KiB split size, so this one file alone is
    // bigger than a part.
    fs::resize_file(game() / "data/level.pak", 3u << 20);
    // The layout lists every folder and file of the game in CRLF lines, each folder before what it
    // holds, for the layout source kind.
    WriteText(layout(),
              "D,\\,0,0\r\nD,\\media,0,0\r\nD,\\media\\sub,0,0\r\nF,\\media\\sub\\deep.txt,0,0\r\n"
              "F,\\media\\intro.bik,0,0\r\nD,\\data,0,0\r\nF,\\data\\level.pak,0,0\r\n"
              "D,\\nothing,0,0\r\nF,\\empty.bin,0,0\r\nF,\\a.bin,0,0\r\nF,\\default.xbe,0,0\r\n");
  }
  fs::path game() const { return dir_ / "game"; }
  fs::path layout() const { return dir_ / "g.lyt"; }
  TempDir dir_;
};

TEST_F(IronloomCompressed, EverySourceKindGivesTheSectorsOfItsXdvdfsImage) {
  const fs::path sources = dir_ / "sources";
  fs::create_directories(sources);
  ASSERT_EQ(BuildHere({game().string(), (sources / "game.iso").string()}).status, 0);
  // With split size 0 the set stays a single file, which LeftOverPartsOfAnOlderLongerSetAreRemoved
  // also checks with -split.
  ASSERT_EQ(BuildHere({game().string(), (sources / "game.cso").string()}, 0).status, 0);
  ASSERT_EQ(BuildHere({game().string(), (sources / "game.cci").string()}, 0).status, 0);
  {
    // A full disc dump: the volume at one of the dump offsets, sparse in front.
    const std::string image = ReadAll(sources / "game.iso");
    const int fd = ::open((sources / "dump.iso").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Only the volume is written at the offset; the bytes in front stay a hole and read as zeros.
    ASSERT_EQ(::pwrite(fd, image.data(), image.size(), 0x02080000),
              static_cast<ssize_t>(image.size()));
    ::close(fd);
  }
  struct Source {
    const char* kind;
    std::vector<std::string> args;
  };
  const std::vector<Source> kinds = {
      {"folder", {game().string()}},
      {"layout", {"-order", layout().string(), "-newlayoutformat", game().string()}},
      {"image", {(sources / "game.iso").string()}},
      {"dump", {(sources / "dump.iso").string()}},
      {"cso", {(sources / "game.cso").string()}},
      {"cci", {(sources / "game.cci").string()}},
  };
  // Six source kinds, two extensions, and split or not give 24 compressed builds. Each one is
  // compared with a plain .iso built from the same source in the same pass.
  for (const Source& source : kinds) {
    for (const char* extension : {".cso", ".cci"}) {
      for (const bool split : {false, true}) {
        SCOPED_TRACE(std::string(source.kind) + " to " + extension + (split ? " split" : ""));
        const fs::path out = dir_ / "out";
        // A fresh out folder for each case, so Names sees only the files of this run.
        fs::remove_all(out);
        fs::create_directories(out);
        std::vector<std::string> args = source.args;
        if (split)
          args.insert(args.begin(), "-split");
        std::vector<std::string> plainArgs = source.args;
        plainArgs.push_back((dir_ / "plain.iso").string());
        // The uncompressed image of the same source is the reference that the container's sectors
        // must match.
        const RunResult plain = BuildHere(plainArgs);
        ASSERT_EQ(plain.status, 0) << plain.out;
        args.push_back((out / (std::string("g") + extension)).string());
        const RunResult r = BuildHere(args);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(r.out.ends_with("Done...\n")) << r.out;

        const std::vector<std::string> names = Names(out);
        if (split) {
          // At the 512 KiB test split size the fixture's set needs at least two parts, named from
          // g.1 on without a gap.
          ASSERT_GE(names.size(), 2u) << "the set passes the split size";
          for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i], "g." + std::to_string(i + 1) + extension);
          // Read through its first part, the whole set must give the plain image.
          EXPECT_TRUE(Sectors(out / ("g.1" + std::string(extension))) ==
                      ReadAll(dir_ / "plain.iso"));
        } else {
          // Without -split exactly one file, under the plain name, is written.
          EXPECT_EQ(names, std::vector<std::string>{std::string("g") + extension});
          EXPECT_TRUE(Sectors(out / (std::string("g") + extension)) == ReadAll(dir_ / "plain.iso"));
        }
      }
    }
  }
  // The compressed sources hold the folder's own image.
  ASSERT_EQ(BuildHere({(sources / "game.cso").string(), (dir_ / "back.iso").string()}).status, 0);
  // A CSO turned back into an .iso gives, byte for byte, the image built from the folder.
  EXPECT_TRUE(ReadAll(dir_ / "back.iso") == ReadAll(sources / "game.iso"));
}

TEST_F(IronloomCompressed, OptionsWithoutMeaningForItAreRefusedAndNothingIsWritten) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  // An older file under the target's name, checked after each refusal to be untouched.
  WriteText(out / "old.cso", "older image");
  struct Case {
    std::vector<std::string> options;
    const char* image;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-pad"},
       "old.cso",
       "$/old.cso: -pad cannot be used for a compressed image: its zeros would only be "
       "compressed away.\n"},
      {{"-pad", "-buffer", "10"},
       "n.CCI",
       "$/n.CCI: -pad cannot be used for a compressed image: its zeros would only be "
       "compressed away.\n"},
      {{"-level", "0"}, "old.cso", "0: -level needs a whole number from 1 to 12.\n"},
      {{"-level", "13"}, "n.cci", "13: -level needs a whole number from 1 to 12.\n"},
      {{"-level", "7x"}, "n.cci", "7x: -level needs a whole number from 1 to 12.\n"},
      {{"-level"}, "n.cci", ": -level needs a whole number from 1 to 12.\n"},
      {{"-level", "3"}, "n.iso", "-level can only be used for a .cso or .cci image.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = c.options;
    // The game folder and the output come first and the options follow them.
    args.insert(args.begin(), {game().string(), (out / c.image).string()});
    // Options after the paths too: the refusal must not depend on the order.
    const RunResult r = BuildHere(args);
    EXPECT_EQ(r.status, kFailed);
    std::string message = c.message;
    if (message.starts_with("$"))
      message.replace(0, 1, out.string());
    // The whole output must be this one message, so nothing is printed before the refusal.
    EXPECT_EQ(r.out, message);
    // No new file appears in the folder, not even a temporary one, and old.cso keeps its bytes.
    EXPECT_EQ(Names(out), std::vector<std::string>{"old.cso"});
    EXPECT_EQ(ReadAll(out / "old.cso"), "older image");
  }
  // A level in range is taken, and a higher one packs no larger.
  ASSERT_EQ(BuildHere({"-level", "1", game().string(), (out / "fast.cso").string()}).status, 0);
  ASSERT_EQ(BuildHere({"-level", "12", game().string(), (out / "small.cso").string()}).status, 0);
  // Level 12 gives a file no larger than level 1 does, and both hold the same sectors.
  EXPECT_LE(fs::file_size(out / "small.cso"), fs::file_size(out / "fast.cso"));
  EXPECT_TRUE(Sectors(out / "small.cso") == Sectors(out / "fast.cso"));
}

TEST_F(IronloomCompressed, LeftOverPartsOfAnOlderLongerSetAreRemoved) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  for (const char* extension : {".cso", ".cci"}) {
    SCOPED_TRACE(extension);
    const std::string ext = extension;
    // Thirty parts of an older set, more than the new set writes.
    const auto older = [&] {
      for (int n = 1; n <= 30; ++n)
        WriteText(out / ("g." + std::to_string(n) + ext), "older part");
    };
    older();
    // The parts of the new set run from 1 without a gap and none holds the older text, so older
    // parts past the new count were removed.
    ASSERT_EQ(BuildHere({"-split", game().string(), (out / ("g" + ext)).string()}).status, 0);
    std::vector<std::string> names = Names(out);
    ASSERT_GE(names.size(), 2u);
    ASSERT_LT(names.size(), 30u);
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(names[i], "g." + std::to_string(i + 1) + ext);
      EXPECT_NE(ReadAll(out / names[i]), "older part");
    }
    // The first part still opens as a set and yields sectors.
    EXPECT_TRUE(Sectors(out / ("g.1" + ext)).size() > 0);

    // A set that fits in one file keeps the plain name; the older parts go.
    fs::remove_all(out);
    fs::create_directories(out);
    older();
    // With -split and split size 0 the set fits in one file: it takes the plain name and all
    // thirty older parts are removed.
    ASSERT_EQ(BuildHere({"-split", game().string(), (out / ("g" + ext)).string()}, 0).status, 0);
    EXPECT_EQ(Names(out), std::vector<std::string>{"g" + ext});

    // Without -split no part is touched.
    older();
    ASSERT_EQ(BuildHere({game().string(), (out / ("g" + ext)).string()}).status, 0);
    // The plain file from the step before is still there, so the thirty untouched older parts and
    // that file give 31 names.
    EXPECT_EQ(Names(out).size(), 31u);
    EXPECT_EQ(ReadAll(out / ("g.30" + ext)), "older part");
    fs::remove_all(out);
    fs::create_directories(out);
  }
}

TEST_F(IronloomCompressed, PartsNeverReplaceOrRemoveTheSource) {
  // Parts small enough that a CCI set of the folder takes more than three.
  constexpr uint64_t kSmallParts = 160u << 10;
  // A split CSO source that has at least src.1.cso and src.2.cso.
  ASSERT_EQ(BuildHere({"-split", game().string(), (dir_ / "src.cso").string()}).status, 0);
  ASSERT_TRUE(fs::exists(dir_ / "src.2.cso"));
  ASSERT_EQ(
      BuildHere({"-split", game().string(), (dir_ / "many.cci").string()}, kSmallParts).status, 0);
  // With 160 KiB parts the CCI set of this folder reaches a fourth part, so a set named lone.cci
  // would also write lone.3.cci.
  ASSERT_TRUE(fs::exists(dir_ / "many.4.cci")) << "the set would write the source's name";
  ASSERT_EQ(BuildHere({game().string(), (dir_ / "lone.cci").string()}).status, 0);
  // A single image renamed to the third part's name of lone.cci's set.
  fs::rename(dir_ / "lone.cci", dir_ / "lone.3.cci");
  struct Case {
    const char* title;
    std::vector<std::string> args;
    std::string message;
    uint64_t splitBytes = kTestSplitBytes;
  };
  const std::vector<Case> cases = {
      {"output is the source set's name",
       {"-split", (dir_ / "src.1.cso").string(), (dir_ / "src.cso").string()},
       "$/src.1.cso: Image file is the source image !\n"},
      {"source is a left-over part of the output",
       {"-split", (dir_ / "lone.3.cci").string(), (dir_ / "lone.cci").string()},
       "$/lone.3.cci: Image file is the source image !\n",
       kSmallParts},
      {"output is a later part of the source set",
       {(dir_ / "src.1.cso").string(), (dir_ / "src.2.cso").string()},
       "$/src.2.cso: Image file is the source image !\n"},
  };
  // The bytes of the sources, compared after every refused run.
  const std::string set1 = ReadAll(dir_ / "src.1.cso");
  const std::string set2 = ReadAll(dir_ / "src.2.cso");
  const std::string lone = ReadAll(dir_ / "lone.3.cci");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const RunResult r = BuildHere(c.args, c.splitBytes);
    EXPECT_EQ(r.status, kFailed);
    std::string message = c.message;
    message.replace(0, 1, dir_.path().string());
    // Only the end of the output is checked; what comes before the refusal is not.
    EXPECT_TRUE(r.out.ends_with(message)) << r.out;
    EXPECT_TRUE(ReadAll(dir_ / "src.1.cso") == set1);
    EXPECT_TRUE(ReadAll(dir_ / "src.2.cso") == set2);
    EXPECT_TRUE(ReadAll(dir_ / "lone.3.cci") == lone);
  }
}

TEST_F(IronloomCompressed, DamagedBlockOfACompressedSourceStopsTheBuild) {
  ASSERT_EQ(BuildHere({game().string(), (dir_ / "src.cso").string()}, 0).status, 0);
  // block stays 0 unless intro.bik is found, which the assertion below checks.
  uint64_t block = 0;
  {
    std::string error;
    const auto device = image::ContainerDevice::Open((dir_ / "src.cso").string(), error);
    ASSERT_TRUE(device) << error;
    const auto volume = image::Volume::Mount(*device);
    ASSERT_TRUE(volume);
    // Walk problems are ignored; only the sector of intro.bik is needed, and three blocks past it
    // lie inside the file's random bytes.
    for (const image::DiscEntry& e :
         image::ListInDiscOrder(*volume, volume->root(),
                                [](image::WalkProblem, std::string_view, std::string_view) {}))
      if (e.path == "\\media\\intro.bik")
        block = e.sector + 3;
    ASSERT_NE(block, 0u);
  }
  // A raw block of the random file marked as LZ4 data.
  std::string bytes = ReadAll(dir_ / "src.cso");
  // Entry `block` of a table of 4-byte entries after the first 24 bytes gets the top bit of its
  // last byte set; for block 100 that byte is 24 + 400 + 3 = 427.
  bytes[24 + 4 * block + 3] = static_cast<char>(bytes[24 + 4 * block + 3] | 0x80);
  // The whole altered container is written back in place.
  WriteText(dir_ / "src.cso", bytes);

  const RunResult r = BuildHere({(dir_ / "src.cso").string(), (dir_ / "out.iso").string()});
  EXPECT_EQ(r.status, kFailed);
  // The reader's error names the container and the same block number, and the build then names the
  // file it was copying, with EIO's text.
  EXPECT_NE(r.out.find((dir_ / "src.cso").string() + ": block " + std::to_string(block) + ": "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\\media\\intro.bik: Read or write error (Input/output error), aborting..."),
            std::string::npos)
      << r.out;
  // The failed build leaves no image behind.
  EXPECT_FALSE(fs::exists(dir_ / "out.iso"));
}

}  // namespace
}  // namespace ironloom::testing
