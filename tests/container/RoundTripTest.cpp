// SPDX-License-Identifier: MIT
// Images written through the writer and file sink and read back through the
// reader, whole and split (with small split sizes), on one and on several
// workers; and the writer's refusals, which leave no files behind.
#include <gtest/gtest.h>

#include <random>

#include "ContainerFiles.h"
#include "container/ContainerReader.h"
#include "container/FileSink.h"
#include "tests/support/TempDir.h"

namespace container::testing {
namespace {

struct Case {
  const char* name;
  Format format;
  uint64_t blocks;
  // With split set but splitBytes 0 the "fits" cases expect a single file, not a numbered part.
  bool split;
  uint64_t splitBytes;
  std::vector<std::string> files;  // from "g.<ext>"
};

// 1,000 blocks are 2,048,000 bytes; a 600 KiB split gives two CSO parts, and 300 KiB gives three
// CCI parts. Empty images still produce one file, and a single block stays in one plain-named file
// even with a 64-byte split.
const Case kCases[] = {
    {"cso whole", Format::kCso, 1000, false, 0, {"g.cso"}},
    {"cso split asked, fits", Format::kCso, 1000, true, 0, {"g.cso"}},
    {"cso split", Format::kCso, 1000, true, 600 * 1024, {"g.1.cso", "g.2.cso"}},
    {"cci whole", Format::kCci, 1000, false, 0, {"g.cci"}},
    {"cci split asked, fits", Format::kCci, 1000, true, 0, {"g.cci"}},
    {"cci split", Format::kCci, 1000, true, 300 * 1024, {"g.1.cci", "g.2.cci", "g.3.cci"}},
    {"cso empty", Format::kCso, 0, false, 0, {"g.cso"}},
    {"cci empty", Format::kCci, 0, false, 0, {"g.cci"}},
    {"cso one block", Format::kCso, 1, true, 64, {"g.cso"}},
};

std::string SetName(Format format) {
  return "g" + std::string(Extension(format));
}

TEST(ContainerRoundTrip, ReadsBackWhatWasWritten) {
  for (const Case& c : kCases) {
    // Each case runs on one worker and on three, and both must read back the same image.
    for (const unsigned workers : {1u, 3u}) {
      SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
      tolvar::testing::TempDir dir;
      const Bytes image = MakeImage(c.blocks, 3);
      std::string error;
      const WriterOptions options{.format = c.format,
                                  .level = 4,
                                  .workers = workers,
                                  .split = c.split,
                                  .splitBytes = c.splitBytes};
      const auto paths = WriteSet(dir / SetName(c.format), image, options, error);
      ASSERT_FALSE(paths.empty()) << error;
      // FileNames lists the folder by name, so the set must consist of exactly these files and
      // nothing left over.
      EXPECT_EQ(FileNames(dir.path()), c.files);

      const auto reader = ContainerReader::Open(paths[0], error);
      ASSERT_TRUE(reader) << error;
      EXPECT_EQ(reader->format(), c.format);
      EXPECT_EQ(reader->SectorCount(), c.blocks);
      // The reader finds every part starting from the first path alone.
      EXPECT_EQ(reader->PartPaths(), paths);
      Bytes back(image.size());
      ASSERT_TRUE(reader->ReadSectors(0, c.blocks, back.data(), &error)) << error;
      EXPECT_TRUE(back == image);

      // Ranges anywhere, across part boundaries too.
      std::mt19937 random(7);
      // The blocks > 0 guard also avoids a modulo by zero below; the fixed seed 7 makes the ranges
      // the same on every run.
      for (int i = 0; i < 20 && c.blocks > 0; ++i) {
        const uint64_t first = random() % c.blocks;
        // The count runs from 1 up to the blocks left, capped at 90: a first block of 995 gives a
        // count from 1 to 5.
        const uint64_t count = 1 + random() % std::min<uint64_t>(c.blocks - first, 90);
        Bytes some(count * kBlockBytes);
        ASSERT_TRUE(reader->ReadSectors(first, count, some.data(), &error)) << error;
        EXPECT_TRUE(std::equal(some.begin(), some.end(),
                               image.begin() + static_cast<long>(first * kBlockBytes)));
      }
    }
  }
}

TEST(ContainerRoundTrip, SameBytesOnAnyNumberOfWorkers) {
  const Bytes image = MakeImage(900, 11);
  for (const Format format : {Format::kCso, Format::kCci}) {
    std::vector<Bytes> files;
    for (const unsigned workers : {1u, 2u, 5u}) {
      tolvar::testing::TempDir dir;
      std::string error;
      const auto paths = WriteSet(dir / SetName(format), image,
                                  {.format = format, .level = 9, .workers = workers}, error);
      ASSERT_EQ(paths.size(), 1u) << error;
      files.push_back(ReadFile(paths[0]));
    }
    // At level 9 the bytes written must not depend on the worker count.
    EXPECT_TRUE(files[0] == files[1]);
    EXPECT_TRUE(files[0] == files[2]);
  }
}

// Batches form inside the writer; how the caller cuts the image changes nothing.
TEST(ContainerRoundTrip, SameBytesWhateverTheWriteSizes) {
  const Bytes image = MakeImage(700, 12);
  std::vector<Bytes> files;
  // 700 writes the image in one call; 129 does not divide 700, so the last of six calls carries 55
  // blocks.
  for (const size_t step : {size_t{700}, size_t{1}, size_t{7}, size_t{129}}) {
    tolvar::testing::TempDir dir;
    std::string error;
    {
      FileSink sink(dir / "g.cso");
      ContainerWriter writer(sink, 700, {.format = Format::kCso, .workers = 2});
      for (size_t at = 0; at < 700; at += step) {
        const size_t n = std::min<size_t>(step, 700 - at);
        ASSERT_TRUE(
            writer.Write(std::span(image).subspan(at * kBlockBytes, n * kBlockBytes), error))
            << error;
      }
      ASSERT_TRUE(writer.Finish(error)) << error;
    }
    files.push_back(ReadFile(dir / "g.cso"));
  }
  for (size_t i = 1; i < files.size(); ++i)
    EXPECT_TRUE(files[i] == files[0]) << i;

  // Part of a block is not an image's bytes.
  tolvar::testing::TempDir dir;
  std::string error;
  {
    FileSink sink(dir / "g.cso");
    ContainerWriter writer(sink, 700, {.format = Format::kCso});
    // 3,000 bytes is not a multiple of 2,048, so Write refuses the data.
    EXPECT_FALSE(writer.Write(std::span(image).first(3000), error));
  }
  EXPECT_NE(error.find("whole blocks"), std::string::npos) << error;
  // This is checked after the scope ends: once writer and sink are gone, no file remains.
  EXPECT_TRUE(FileNames(dir.path()).empty());
}

// A caller may read the image straight into the writer's room in pieces of
// any size; the set is the one Write gives, across split parts too.
TEST(ContainerRoundTrip, SameBytesWhenFilledThroughTheRoom) {
  const Bytes image = MakeImage(900, 21);
  for (const Format format : {Format::kCso, Format::kCci}) {
    const WriterOptions options{
        .format = format, .workers = 2, .split = true, .splitBytes = 400 * 1024};
    std::string error;
    tolvar::testing::TempDir written;
    // The reference set comes from WriteSet with the same options; at least two parts means the
    // room-filling path crosses a split as well.
    const auto expected =
        WriteSet((written / "g").string() + std::string(Extension(format)), image, options, error);
    ASSERT_GE(expected.size(), 2u) << error;
    // Steps of 1,000 and 4,097 are not whole blocks, so commits end mid-block; 262,144 is 128
    // blocks; image.size() fills each room in one go.
    for (const size_t step : {size_t{1000}, size_t{4097}, size_t{262144}, image.size()}) {
      SCOPED_TRACE(step);
      tolvar::testing::TempDir dir;
      const std::string path = (dir / "g").string() + std::string(Extension(format));
      {
        FileSink sink(path);
        ContainerWriter writer(sink, 900, options);
        for (size_t at = 0; at < image.size();) {
          // Room gives writable space; the copy takes the smallest of the step, the room and what
          // is left, and Commit then reports how many bytes were filled.
          const std::span<unsigned char> room = writer.Room(error);
          ASSERT_FALSE(room.empty()) << error;
          const size_t n = std::min({step, room.size(), image.size() - at});
          std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at), n, room.begin());
          ASSERT_TRUE(writer.Commit(n, error)) << error;
          at += n;
        }
        ASSERT_TRUE(writer.Finish(error)) << error;
      }
      const auto names = FileNames(dir.path());
      ASSERT_EQ(names.size(), expected.size());
      // Files are compared in name order, with part n of one set against part n of the other.
      for (size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(ReadFile(dir / names[i]) == ReadFile(expected[i])) << names[i];
    }
  }

  // An image that ends inside a block, or more bytes than the room held.
  for (const size_t extra : {size_t{100}, size_t{0}}) {
    tolvar::testing::TempDir dir;
    std::string error;
    {
      FileSink sink(dir / "g.cso");
      ContainerWriter writer(sink, 900, {.format = Format::kCso});
      const size_t room = writer.Room(error).size();
      // With extra 100, 100 bytes are committed and Finish must refuse an image that ends inside a
      // block; with 0, committing one byte more than the room holds must fail at once, and Finish
      // is never reached.
      const bool wrote = extra != 0 ? writer.Commit(extra, error) && writer.Finish(error)
                                    : writer.Commit(room + 1, error);
      EXPECT_FALSE(wrote);
    }
    EXPECT_NE(error.find(extra != 0 ? "whole blocks" : "more bytes"), std::string::npos) << error;
    EXPECT_TRUE(FileNames(dir.path()).empty());
  }
}

// A CSO's second part has no header; the index in the first part lists its
// blocks from offset 0, and both parts are padded to 1,024 bytes.
TEST(ContainerSplit, CsoSecondPartRestartsTheOffsets) {
  tolvar::testing::TempDir dir;
  const Bytes image = MakeImage(400, 5);
  const uint64_t splitBytes = 300 * 1024;
  std::string error;
  const auto paths =
      WriteSet(dir / "g.cso", image,
               {.format = Format::kCso, .split = true, .splitBytes = splitBytes}, error);
  ASSERT_EQ(paths.size(), 2u) << error;
  const Bytes first = ReadFile(paths[0]);
  const Bytes second = ReadFile(paths[1]);
  // Both parts are padded to a multiple of 1,024, and the second does not start with the "CISO"
  // magic, so it has no header.
  EXPECT_EQ(first.size() % 1024, 0u);
  EXPECT_EQ(second.size() % 1024, 0u);
  EXPECT_NE(second[0], 'C');

  uint64_t restart = 0;
  for (uint64_t n = 1; n < 400; ++n) {
    // Entry n is at 24 + 4n and entry n - 1 at 20 + 4n; the first drop in offset marks the block
    // that starts part 2.
    if (EntryOffset(GetU32(first, 24 + 4 * n)) < EntryOffset(GetU32(first, 20 + 4 * n))) {
      restart = n;
      break;
    }
  }
  ASSERT_NE(restart, 0u);
  EXPECT_EQ(EntryOffset(GetU32(first, 24 + 4 * restart)), 0u);
  // The block before the restart starts at or below the split size, so the
  // data written had not yet passed it; the restart block's would have.
  const uint32_t last = GetU32(first, 24 + 4 * (restart - 1));
  EXPECT_LE(EntryOffset(last), splitBytes);
  // A compressed block spans its 4-byte length plus the LZ4 bytes, rounded up to 4 (a length of 18
  // gives (4 + 18 + 3) / 4 * 4 = 24); a raw block spans 2,048.
  const uint64_t lastEnd =
      EntryOffset(last) +
      (EntryCompressed(last) ? (4 + GetU32(first, EntryOffset(last)) + 3) / 4 * 4 : kBlockBytes);
  EXPECT_GT(lastEnd, splitBytes);
  // The first part is exactly that end rounded up to 1,024.
  EXPECT_EQ((lastEnd + 1023) / 1024 * 1024, first.size());
}

// Every CCI part is a complete file of consecutive blocks; only the last
// may end before the split size.
TEST(ContainerSplit, CciPartsAreWholeFiles) {
  tolvar::testing::TempDir dir;
  const Bytes image = MakeImage(500, 6);
  const uint64_t splitBytes = 150 * 1024;
  std::string error;
  const auto paths =
      WriteSet(dir / "g.cci", image,
               {.format = Format::kCci, .split = true, .splitBytes = splitBytes}, error);
  ASSERT_GE(paths.size(), 3u) << error;
  uint64_t blocks = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    // Under a name of its own, so it is read as the single file it is.
    const auto alone = dir / ("alone" + std::to_string(i) + ".cci");
    // Copying the part to a name without a number makes the reader open it as a complete single
    // file.
    std::filesystem::copy_file(paths[i], alone);
    const auto reader = ContainerReader::Open(alone, error);
    ASSERT_TRUE(reader) << error;
    Bytes part(reader->SectorCount() * kBlockBytes);
    ASSERT_TRUE(reader->ReadSectors(0, reader->SectorCount(), part.data(), &error)) << error;
    EXPECT_TRUE(std::equal(part.begin(), part.end(),
                           image.begin() + static_cast<long>(blocks * kBlockBytes)));
    // Each part's blocks must continue where the previous part's stopped, so the running total is
    // the next part's first block.
    blocks += reader->SectorCount();
    const Bytes file = ReadFile(paths[i]);
    // The header's index offset is where the data ends; every part but the last has passed the
    // split size, and none goes more than one block beyond it.
    const uint64_t dataEnd = GetU32(file, 16);
    if (i + 1 < paths.size()) {
      EXPECT_GT(dataEnd, splitBytes);
    }
    EXPECT_LE(dataEnd, splitBytes + kBlockBytes);
  }
  EXPECT_EQ(blocks, 500u);
}

TEST(ContainerWriterRefusals, LeaveNoFiles) {
  const Bytes image = MakeImage(300, 2);
  const struct {
    const char* name;
    uint64_t declared;
    size_t written;
    WriterOptions options;
    const char* message;
  } cases[] = {
      {"short image", 300, 200, {.format = Format::kCso}, "ended after 200 of its 300 blocks"},
      {"long image", 200, 300, {.format = Format::kCci}, "more blocks than the 200"},
      {"CSO over two parts",
       300,
       300,
       {.format = Format::kCso, .split = true, .splitBytes = 64 * 1024},
       "does not fit in the two parts"},
      {"level 0", 300, 300, {.format = Format::kCso, .level = 0}, "level 0 is not from 1 to 12"},
      {"level 13", 300, 300, {.format = Format::kCci, .level = 13}, "level 13 is not from 1 to 12"},
      {"no format", 300, 300, {.format = Format::kNone}, "no container format given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tolvar::testing::TempDir dir;
    std::string error;
    {
      FileSink sink(dir / "g.cso");
      ContainerWriter writer(sink, c.declared, c.options);
      // Because of &&, Finish runs only when Write succeeded, so each case is refused by exactly
      // one of the two calls.
      const bool wrote = writer.Write(std::span(image).first(c.written * kBlockBytes), error) &&
                         writer.Finish(error);
      EXPECT_FALSE(wrote);
    }
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Whichever call refused, no file remains once writer and sink are destroyed.
    EXPECT_TRUE(FileNames(dir.path()).empty());
  }
}

TEST(ContainerWriterRefusals, ImageReadFails) {
  tolvar::testing::TempDir dir;
  FileSink sink(dir / "g.cci");
  uint64_t blocksRead = 0;
  // The reader callback fills zeros and counts blocks until more than 1,000 have been read, then
  // fails with its own message.
  const auto read = [&](std::span<unsigned char> bytes, std::string& error) {
    if (blocksRead > 1000) {
      error = "image.iso: read error";
      return false;
    }
    std::fill(bytes.begin(), bytes.end(), 0);
    blocksRead += bytes.size() / kBlockBytes;
    return true;
  };
  std::string error;
  EXPECT_FALSE(WriteContainer(sink, 5000, {.format = Format::kCci}, read, error));
  // The writer returns the callback's error text unchanged and keeps no file.
  EXPECT_EQ(error, "image.iso: read error");
  EXPECT_TRUE(FileNames(dir.path()).empty());
}

TEST(ContainerWriterRefusals, UnwritableFolder) {
  tolvar::testing::TempDir dir;
  std::string error;
  // The parent folder does not exist, so the sink cannot create the file and WriteSet returns no
  // paths.
  const auto paths = WriteSet((dir / "missing" / "g.cso").string(), MakeImage(10),
                              {.format = Format::kCso}, error);
  EXPECT_TRUE(paths.empty());
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

}  // namespace
}  // namespace container::testing
