// SPDX-License-Identifier: MIT
// unloom reading CSO and CCI images: every form of a set gives what the
// XDVDFS image gives (files, listing, -partial, -fatx warnings); a damaged
// set is refused naming the file and the block, and nothing is written
// outside the output folder. Long reads decode the next stretch on a second
// thread: what it finds is told only by the read that reaches it.
#include <gtest/gtest.h>
#include <lz4.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "container/Format.h"
#include "image/ContainerDevice.h"
#include "tests/container/ContainerFiles.h"
#include "tests/extractor/UnloomSupport.h"
#include "tests/image/ImageMaker.h"
#include "tests/support/TempDir.h"

namespace unloom::testing {
namespace {

namespace fs = std::filesystem;
using container::Format;
using container::testing::Bytes;
using container::testing::GetU32;
using container::testing::PutU32;
using Tree = std::map<std::string, std::string>;

std::string Text(uint32_t lines, const std::string& word) {
  std::string text;
  for (uint32_t i = 0; i < lines; ++i)
    text += word + " line " + std::to_string(i) + "\r\n";
  return text;
}

// Compressible and raw blocks, a name FATX cannot hold, and a folder to
// start from. "marked.bin" is a marker sector followed by a sector of zeros.
image::testing::Image GameImage() {
  using image::testing::DirNode;
  using image::testing::FileNode;
  return image::testing::MakeImage({
      FileNode("default.xbe", Text(300, "xbe")),
      FileNode("marked.bin", "MARK" + std::string(2044, 'm') + std::string(2048, '\0')),
      FileNode("random.bin", container::testing::RandomBytes(9000, 2)),
      DirNode("media", {FileNode("intro.bik", container::testing::RandomBytes(70000, 3)),
                        FileNode(std::string(50, 'n') + ".txt", Text(40, "long")),
                        DirNode("sub", {FileNode("deep.txt", "deep")})}),
  });
}

Bytes WholeSectors(Bytes bytes) {
  bytes.resize((bytes.size() + container::kBlockBytes - 1) / container::kBlockBytes *
               container::kBlockBytes);
  return bytes;
}

// Writes the image as the set `name` (".cso" or ".cci") in `folder`; its
// files in part order.
std::vector<fs::path> WriteSet(const fs::path& folder, const std::string& name, const Bytes& image,
                               uint64_t splitBytes = 0) {
  container::WriterOptions options;
  options.format = container::FormatFromExtension(name);
  options.split = splitBytes != 0;
  options.splitBytes = splitBytes;
  std::string error;
  const auto paths = container::testing::WriteSet((folder / name).string(), image, options, error);
  EXPECT_FALSE(paths.empty()) << error;
  return {paths.begin(), paths.end()};
}

// Everything below `work` outside its "out" folder.
Tree Outside(const fs::path& work) {
  Tree tree = ReadTree(work);
  std::erase_if(tree,
                [](const auto& e) { return e.first == "out" || e.first.starts_with("out/"); });
  return tree;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Unloom(std::vector<std::string> args) {
  const auto r = RunUnloom(args);
  return {r.status, WithoutProgress(r.out), r.err};
}

TEST(UnloomCompressed, EveryFormOfASetGivesWhatTheImageGives) {
  tolvar::testing::TempDir work;
  const Bytes image = WholeSectors(GameImage().bytes);
  image::testing::WriteBytes(work / "game.iso", image);
  struct Form {
    const char* name;
    fs::path path;
    size_t parts;
  };
  std::vector<Form> forms = {
      {"cso", WriteSet(work.path(), "game.cso", image)[0], 1},
      {"cci", WriteSet(work.path(), "game.cci", image)[0], 1},
      {"split cso", WriteSet(work.path(), "set.cso", image, 64u << 10)[0], 2},
      {"split cci", WriteSet(work.path(), "set.cci", image, 32u << 10)[0], 3},
  };
  // A whole image named as the first part of a set.
  fs::copy_file(work / "game.cso", work / "lone.1.cso");
  forms.push_back({"lone first part", work / "lone.1.cso", 1});
  ASSERT_EQ(forms[2].path.filename(), "set.1.cso");
  EXPECT_TRUE(fs::exists(work / "set.2.cso"));
  EXPECT_TRUE(fs::exists(work / "set.3.cci"));

  const std::string iso = (work / "game.iso").string();
  const std::vector<std::vector<std::string>> runs = {
      {}, {"-l"}, {"-l", "-partial", "\\media"}, {"-fatx"}, {"-partial", "media"}};
  for (const auto& options : runs) {
    const bool list = !options.empty() && options[0] == "-l";
    const auto command = [&](const std::string& input, const std::string& out) {
      std::vector<std::string> args = options;
      args.push_back(input);
      if (!list)
        args.insert(args.end(), {"-o", out});
      return args;
    };
    const Outcome expected = Unloom(command(iso, (work / "from-iso").string()));
    ASSERT_EQ(expected.status, 0) << expected.out << expected.err;
    const Tree expectedTree = list ? Tree{} : ReadTree(work / "from-iso");
    for (const Form& form : forms) {
      SCOPED_TRACE(std::string(form.name) + (options.empty() ? "" : " with " + options[0]));
      fs::remove_all(work / "out");
      const Outcome r = Unloom(command(form.path.string(), (work / "out").string()));
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, expected.out);
      EXPECT_EQ(r.err, expected.err);
      if (!list) {
        EXPECT_EQ(ReadTree(work / "out"), expectedTree);
      }
    }
    fs::remove_all(work / "from-iso");
  }
}

// Edits one file of a written set in place.
void Edit(const fs::path& path, const std::function<void(Bytes&)>& edit) {
  Bytes bytes = container::testing::ReadFile(path);
  edit(bytes);
  container::testing::WriteFile(path, bytes);
}

uint64_t EntryAt(Format format, const Bytes& file, uint64_t block) {
  return (format == Format::kCso ? 24 : GetU32(file, 16)) + 4 * block;
}

// An LZ4 block of `count` zeros that fills a block's stored form of `span`
// bytes (after the CSO size word or the CCI padding byte, with at most three
// bytes of padding); empty when no count but 2048 does.
Bytes ZerosFilling(Format format, uint64_t span) {
  const uint64_t lead = format == Format::kCso ? 4 : 1;
  for (int count = 1; count < 4096; ++count) {
    if (count == 2048)
      continue;
    std::vector<char> zeros(static_cast<size_t>(count), 0);
    std::vector<char> out(static_cast<size_t>(LZ4_compressBound(count)));
    const int size = LZ4_compress_default(zeros.data(), out.data(), count, int(out.size()));
    if (size > 0 && lead + uint64_t(size) <= span && span - lead - uint64_t(size) <= 3)
      return Bytes(out.begin(), out.begin() + size);
  }
  return {};
}

// Replaces block `block`'s compressed data with LZ4 data of another length.
void WrongLength(Format format, Bytes& file, uint64_t block) {
  const uint32_t entry = GetU32(file, EntryAt(format, file, block));
  ASSERT_TRUE(container::EntryCompressed(entry)) << "the block must be stored compressed";
  const uint64_t at = container::EntryOffset(entry);
  const uint64_t span = container::EntryOffset(GetU32(file, EntryAt(format, file, block + 1))) - at;
  const Bytes lz4 = ZerosFilling(format, span);
  ASSERT_FALSE(lz4.empty());
  if (format == Format::kCso) {
    PutU32(file, at, static_cast<uint32_t>(lz4.size()));
    std::copy(lz4.begin(), lz4.end(), file.begin() + long(at + 4));
    std::fill(file.begin() + long(at + 4 + lz4.size()), file.begin() + long(at + span), 0);
  } else {
    file[at] = static_cast<unsigned char>(span - 1 - lz4.size());
    std::copy(lz4.begin(), lz4.end(), file.begin() + long(at + 1));
    std::fill(file.begin() + long(at + 1 + lz4.size()), file.begin() + long(at + span), 0);
  }
}

TEST(UnloomCompressed, DamagedSetsAreRefusedNamingTheBlock) {
  const image::testing::Image game = GameImage();
  const Bytes image = WholeSectors(game.bytes);
  const uint64_t zeros = game.SectorOf("\\marked.bin") + 1;  // stored compressed
  const uint64_t raw = game.SectorOf("\\random.bin");        // stored as it is
  const uint64_t blocks = image.size() / container::kBlockBytes;
  struct Case {
    const char* title;
    Format format;
    uint64_t splitBytes;
    std::function<void(const std::vector<fs::path>& parts)> damage;
    std::string message;    // after "<first part's name>: ", or "$" for a later part's
    bool whenRead = false;  // found only when the block is read, so not by the listing
  };
  const auto onFirst = [](Format format, std::function<void(Format, Bytes&)> edit) {
    return [=](const std::vector<fs::path>& parts) {
      Edit(parts[0], [&](Bytes& file) { edit(format, file); });
    };
  };
  const auto swapEntries = [](uint64_t a) {
    return [=](Format format, Bytes& file) {
      const uint64_t at = EntryAt(format, file, a);
      const uint32_t first = GetU32(file, at);
      PutU32(file, at, GetU32(file, at + 4));
      PutU32(file, at + 4, first);
    };
  };
  const auto entryPastEnd = [](uint64_t block) {
    return [=](Format format, Bytes& file) {
      const uint64_t at = EntryAt(format, file, block);
      PutU32(file, at,
             (GetU32(file, at) & container::kCompressedBit) |
                 static_cast<uint32_t>((file.size() + 4096) >> 2));
    };
  };
  const auto markCompressed = [](uint64_t block) {
    return [=](Format format, Bytes& file) {
      const uint64_t at = EntryAt(format, file, block);
      PutU32(file, at, GetU32(file, at) | container::kCompressedBit);
    };
  };
  const std::string b = "block ";
  const std::vector<Case> cases = {
      {"CSO index cut short", Format::kCso, 0,
       [](const auto& parts) { fs::resize_file(parts[0], 24 + 4 * 10); },
       "the index of " + std::to_string(blocks) +
           " blocks runs past the end of the file: the file is short"},
      {"CCI index cut short", Format::kCci, 0,
       [](const auto& parts) { fs::resize_file(parts[0], fs::file_size(parts[0]) - 6); },
       "the index runs past the end of the file: the file is short"},
      {"CSO offsets out of order", Format::kCso, 0, onFirst(Format::kCso, swapEntries(zeros)),
       b + std::to_string(zeros + 1) + ": index out of order"},
      {"CCI offsets out of order", Format::kCci, 0, onFirst(Format::kCci, swapEntries(zeros)),
       b + std::to_string(zeros + 1) + ": index out of order"},
      {"CSO offset past the end", Format::kCso, 0, onFirst(Format::kCso, entryPastEnd(blocks)),
       "the data ends past the end of the file: the file is short"},
      {"CCI offset past the end", Format::kCci, 0, onFirst(Format::kCci, entryPastEnd(blocks)),
       "the data ends past the end of the data, in the index"},
      {"CSO block of the wrong length", Format::kCso, 0,
       onFirst(Format::kCso, [=](Format f, Bytes& file) { WrongLength(f, file, zeros); }),
       b + std::to_string(zeros) + ": decompresses to ", true},
      {"CCI block of the wrong length", Format::kCci, 0,
       onFirst(Format::kCci, [=](Format f, Bytes& file) { WrongLength(f, file, zeros); }),
       b + std::to_string(zeros) + ": decompresses to ", true},
      {"CSO raw block marked compressed", Format::kCso, 0,
       onFirst(Format::kCso, markCompressed(raw)), b + std::to_string(raw) + ": ", true},
      {"CCI raw block marked compressed", Format::kCci, 0,
       onFirst(Format::kCci, markCompressed(raw)), b + std::to_string(raw) + ": ", true},
      {"CSO second part missing", Format::kCso, 64u << 10,
       [](const auto& parts) { fs::remove(parts[1]); }, "$: second part missing"},
      {"CCI second part missing", Format::kCci, 64u << 10,
       [](const auto& parts) { fs::remove(parts[1]); }, "$: missing: the image records "},
      {"CSO second part short", Format::kCso, 64u << 10,
       [](const auto& parts) { fs::resize_file(parts[1], fs::file_size(parts[1]) - 2048); }, "$: "},
      {"CCI second part short", Format::kCci, 64u << 10,
       [](const auto& parts) { fs::resize_file(parts[1], fs::file_size(parts[1]) - 2048); }, "$: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    tolvar::testing::TempDir work;
    const std::string name = c.format == Format::kCso ? "game.cso" : "game.cci";
    const std::vector<fs::path> parts = WriteSet(work.path(), name, image, c.splitBytes);
    ASSERT_EQ(parts.size(), c.splitBytes ? 2u : 1u);
    c.damage(parts);
    const Tree before = Outside(work.path());
    std::string message = c.message;
    if (message.starts_with("$"))
      message.replace(0, 1, parts[1].string());
    else
      message = parts[0].string() + ": " + message;

    for (const bool list : {false, true}) {
      if (list && c.whenRead)
        continue;
      SCOPED_TRACE(list ? "listed" : "extracted");
      std::vector<std::string> args = {"-quiet", parts[0].string()};
      if (list)
        args.insert(args.begin(), "-l");
      else
        args.insert(args.end(), {"-o", (work / "out").string()});
      const Outcome r = Unloom(args);
      EXPECT_EQ(r.status, 255) << r.out;
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err << "\n" << r.out;
      EXPECT_EQ(Outside(work.path()), before) << "written outside the output folder";
    }
  }
}

// Overwrites block `block`'s LZ4 data with bytes no LZ4 block ends in,
// keeping its size word or padding byte.
void Garble(Format format, Bytes& file, uint64_t block) {
  const uint32_t entry = GetU32(file, EntryAt(format, file, block));
  ASSERT_TRUE(container::EntryCompressed(entry)) << "the block must be stored compressed";
  const uint64_t at = container::EntryOffset(entry);
  const uint64_t lead = format == Format::kCso ? 4 : 1;
  const uint64_t lz4 = format == Format::kCso ? GetU32(file, at) : 0;
  const uint64_t end = format == Format::kCso
                           ? at + lead + lz4
                           : container::EntryOffset(GetU32(file, EntryAt(format, file, block + 1))) -
                                 file[at];
  std::fill(file.begin() + long(at + lead), file.begin() + long(end), 0xFF);
}

// Reads of every shape through a device that decodes ahead give the image's
// bytes: forwards in copy pieces, back over a stretch already decoded, off
// the sector boundaries and across the end.
TEST(UnloomCompressed, ReadsAroundTheStretchDecodedAheadGiveTheImage) {
  const Bytes image = container::testing::MakeImage(3000, 4);  // every kind of block
  const uint64_t mib = 1u << 20;
  const std::vector<std::pair<uint64_t, uint64_t>> reads = {
      {0, mib},           {mib, mib},          {2 * mib, mib},    {mib + 4096, mib},
      {12345, 700000},    {712345, mib},       {3 * mib, 300000}, {3 * mib + 300000, mib},
      {image.size() - 5000, mib}, {2 * mib - 2048, 2048}, {2 * mib, mib},
  };
  for (const Format format : {Format::kCso, Format::kCci}) {
    SCOPED_TRACE(container::Extension(format));
    tolvar::testing::TempDir work;
    const std::string name = format == Format::kCso ? "game.cso" : "game.cci";
    const fs::path path = WriteSet(work.path(), name, image)[0];
    std::string error;
    const auto device = image::ContainerDevice::Open(path.string(), error);
    ASSERT_TRUE(device) << error;
    for (const auto& [offset, length] : reads) {
      SCOPED_TRACE("read of " + std::to_string(length) + " at " + std::to_string(offset));
      Bytes got(length);
      const int64_t n = device->ReadAt(offset, got);
      const uint64_t expected = std::min<uint64_t>(length, image.size() - offset);
      ASSERT_EQ(n, static_cast<int64_t>(expected));
      EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, image.begin() + long(offset)));
    }
  }
}

// A file of a stretch and a half, then a short one: the first piece of
// "a.txt" sets the rest of it and the start of "b.txt" decoding. A damaged
// block in that stretch is told once, by the file whose read reaches it;
// the file before it is complete.
TEST(UnloomCompressed, DamageDecodedAheadIsToldByTheFileThatReachesIt) {
  using image::testing::FileNode;
  const std::string a = Text(110000, "first");  // about 1.5 MiB
  const std::string b = Text(20000, "second");
  const image::testing::Image game =
      image::testing::MakeImage({FileNode("a.txt", a), FileNode("b.txt", b)});
  const Bytes image = WholeSectors(game.bytes);
  const uint64_t aStart = game.SectorOf("\\a.txt");
  const uint64_t bStart = game.SectorOf("\\b.txt");
  ASSERT_GT(a.size(), 1u << 20);
  ASSERT_LT(bStart, aStart + 1024) << "b.txt must begin inside the stretch after a's first piece";
  struct Case {
    const char* title;
    Format format;
    uint64_t block;
    std::string damaged;  // the file reported
    std::string whole;    // the file extracted complete
  };
  const std::vector<Case> cases = {
      {"CSO, in the rest of a.txt", Format::kCso, aStart + 600, "a.txt", "b.txt"},
      {"CCI, in the rest of a.txt", Format::kCci, aStart + 600, "a.txt", "b.txt"},
      {"CSO, at the start of b.txt", Format::kCso, bStart + 1, "b.txt", "a.txt"},
      {"CCI, at the start of b.txt", Format::kCci, bStart + 1, "b.txt", "a.txt"},
  };
  const std::map<std::string, std::string> content = {{"a.txt", a}, {"b.txt", b}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    tolvar::testing::TempDir work;
    const std::string name = c.format == Format::kCso ? "game.cso" : "game.cci";
    const fs::path path = WriteSet(work.path(), name, image)[0];
    Edit(path, [&](Bytes& file) { Garble(c.format, file, c.block); });
    const Outcome r = Unloom({"-quiet", path.string(), "-o", (work / "out").string()});
    EXPECT_EQ(r.status, 255);
    const std::string message = "block " + std::to_string(c.block) + ": is not valid LZ4 data";
    const size_t told = r.err.find(message);
    ASSERT_NE(told, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(message, told + 1), std::string::npos) << "told twice:\n" << r.err;
    EXPECT_EQ(r.out, "\\" + c.damaged + "\n\\" + c.damaged +
                         ": read error (Input/output error), the copy is incomplete.\nDone.\n");
    const Tree out = ReadTree(work / "out");
    EXPECT_EQ(out.at(c.whole), content.at(c.whole));
    const std::string& kept = out.at(c.damaged);
    EXPECT_LT(kept.size(), content.at(c.damaged).size());
    EXPECT_EQ(kept, content.at(c.damaged).substr(0, kept.size()));
  }
}

// Pieces of zeros decoded from a compressed image are left holes, as the
// XDVDFS image's own holes are: the files read the same and the disk holds
// only their data, whether the zeros end the file or data follows them.
TEST(UnloomCompressed, ZerosOfACompressedImageAreLeftHoles) {
  using image::testing::FileNode;
  const uint64_t mib = 1u << 20;
  const std::map<std::string, std::string> files = {
      {"zeros.bin", std::string(3 * mib, '\0')},
      {"zeros then data.bin", std::string(2 * mib, '\0') + Text(100, "tail")},
  };
  std::vector<image::testing::Node> nodes;
  for (const auto& [name, content] : files)
    nodes.push_back(FileNode(name, content));
  const Bytes image = WholeSectors(image::testing::MakeImage(nodes).bytes);
  for (const Format format : {Format::kCso, Format::kCci}) {
    SCOPED_TRACE(container::Extension(format));
    tolvar::testing::TempDir work;
    const std::string name = format == Format::kCso ? "game.cso" : "game.cci";
    const fs::path path = WriteSet(work.path(), name, image)[0];
    const Outcome r = Unloom({"-quiet", path.string(), "-o", (work / "out").string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const Tree out = ReadTree(work / "out");
    for (const auto& [file, content] : files) {
      SCOPED_TRACE(file);
      EXPECT_EQ(out.at(file), content);
      struct stat st {};
      ASSERT_EQ(::stat((work / "out" / file).c_str(), &st), 0);
      EXPECT_LT(uint64_t(st.st_blocks) * 512, mib) << "the zeros were written";
    }
  }
}

}  // namespace
}  // namespace unloom::testing
