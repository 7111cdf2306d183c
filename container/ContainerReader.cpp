// SPDX-License-Identifier: MIT
#include "ContainerReader.h"

#include <algorithm>
#include <array>

#include "BlockCodec.h"
#include "Bytes.h"
#include "PartNames.h"

namespace container {

namespace {

// Sets `error` to "name: why" and returns false, so a check can refuse in a single `return
// Refuse(...)`.
bool Refuse(std::string& error, const std::string& name, const std::string& why) {
  error = name + ": " + why;
  return false;
}

// Prefix for messages that blame one block; Block(7) gives "block 7: ".
std::string Block(uint64_t n) {
  return "block " + std::to_string(n) + ": ";
}

// Reads `count` index entries at `offset` of `source`.
bool ReadEntries(PartSource& source, uint64_t offset, uint64_t count,
                 std::vector<uint32_t>& entries) {
  // Four bytes per entry. Every caller checks IndexFits first, so 4 * count stays within the
  // file's size. Entries are appended, not replaced: IndexCci relies on this to gather every
  // part's index into one vector.
  std::vector<unsigned char> bytes(4 * count);
  if (!source.ReadAt(offset, bytes))
    return false;
  for (uint64_t i = 0; i < count; ++i)
    entries.push_back(GetLittle<uint32_t>(bytes.data() + 4 * i));
  return true;
}

// Whether `count` entries from `offset` lie inside a file of `size` bytes.
bool IndexFits(uint64_t offset, uint64_t count, uint64_t size) {
  // Division avoids the overflow that offset + 4 * count could hit, and the first test keeps the
  // subtraction from wrapping. Example: size 100 and offset 24 leave 76 bytes, so 19 entries fit
  // and 20 do not.
  return offset <= size && count <= (size - offset) / 4;
}

// By the magic of an open part, else by the name.
Format FormatOf(PartSource& source, const std::string& path) {
  // Zero-filled, and consulted only when the read succeeds. A part shorter than four bytes
  // therefore falls back to its name.
  std::array<unsigned char, 4> magic{};
  const Format format = source.ReadAt(0, magic) ? FormatFromMagic(magic) : Format::kNone;
  return format != Format::kNone ? format : FormatFromExtension(path);
}

}  // namespace

// The open error is discarded: a path that cannot be opened is simply kNone.
Format DetectFormat(const std::string& path) {
  std::string error;
  const auto source = OpenFilePart(path, error);
  return source ? FormatOf(*source, path) : Format::kNone;
}

// The first part is `path` itself. Further parts are probed by sibling name only when `path` is
// named as a set.
std::unique_ptr<ContainerReader> ContainerReader::Open(const std::string& path,
                                                       std::string& error) {
  error.clear();
  std::vector<Part> parts(1);
  parts[0].name = path;
  parts[0].source = OpenFilePart(path, error);
  if (!parts[0].source) {
    // A null source with no error means the file is absent, so a message is supplied here.
    if (error.empty())
      error = path + ": no such file";
    return nullptr;
  }
  const Format format = FormatOf(*parts[0].source, path);
  if (format == Format::kNone) {
    error = path + ": neither a CSO nor a CCI file (no \"CISO\" or \"CCIM\" magic)";
    return nullptr;
  }
  // A set only when a name for part 2 can be formed from `path`. Otherwise the file stands alone,
  // and a CSO index in it may not restart.
  const bool namedAsSet = !SiblingPartPath(path, 2).empty();
  // A CSO set has two parts at most; a CCI set as many as its parts run on.
  const unsigned most = format == Format::kCso ? 2 : UINT32_MAX;
  for (unsigned n = 2; namedAsSet && n <= most; ++n) {
    Part part;
    part.name = SiblingPartPath(path, n);
    // An error from an existing part ends the open. A null source with no error is an absent part
    // and ends the probing.
    part.source = OpenFilePart(part.name, error);
    if (!error.empty())
      return nullptr;
    if (!part.source) {
      // The parts must run on without a gap.
      const std::string next = SiblingPartPath(path, n + 1);
      std::string ignored;
      if (format == Format::kCci && OpenFilePart(next, ignored)) {
        error = part.name + ": missing, but " + next + " follows it";
        return nullptr;
      }
      break;
    }
    parts.push_back(std::move(part));
  }
  // Files that were opened but not needed, such as a second CSO part with no restart in the index,
  // are dropped by IndexCso.
  return Build(format, std::move(parts), namedAsSet, error);
}

std::unique_ptr<ContainerReader> ContainerReader::OpenMemory(
    Format format, std::vector<std::vector<unsigned char>> parts, const std::string& name,
    std::string& error) {
  // Each buffer becomes a part named by its position, so messages read like those for files.
  // namedAsSet is passed true, so a CSO index may continue into a second buffer.
  std::vector<Part> built;
  for (auto& bytes : parts) {
    Part part;
    part.name = name + "." + std::to_string(built.size() + 1) + std::string(Extension(format));
    part.source = MemoryPart(std::move(bytes));
    built.push_back(std::move(part));
  }
  if (built.empty()) {
    error = name + ": no parts";
    return nullptr;
  }
  return Build(format, std::move(built), true, error);
}

std::unique_ptr<ContainerReader> ContainerReader::Build(Format format, std::vector<Part> parts,
                                                        bool namedAsSet, std::string& error) {
  // `new` because the constructor is private, out of make_unique's reach.
  std::unique_ptr<ContainerReader> reader(new ContainerReader(format));
  reader->parts_ = std::move(parts);
  // A CSO set has one index, in the first part, covering every block. Each CCI part carries its
  // own header and index.
  const bool indexed =
      format == Format::kCso ? reader->IndexCso(namedAsSet, error) : reader->IndexCci(error);
  if (!indexed)
    return nullptr;
  return reader;
}

// blocks_ truncates imageBytes to whole blocks. The index holds blocks_ + 1 entries; the last one
// marks where the last block's data ends.
bool ContainerReader::IndexCso(bool namedAsSet, std::string& error) {
  Part& first = parts_[0];
  PartSource& source = *first.source;
  std::array<unsigned char, CsoHeader::kSize> headerBytes{};
  if (!source.ReadAt(0, headerBytes))
    return Refuse(error, first.name, "too short for a CSO header");
  std::string why;
  const auto header = CsoHeader::Decode(headerBytes, why);
  if (!header)
    return Refuse(error, first.name, why);
  blocks_ = header->imageBytes / kBlockBytes;
  // Example: 1000 blocks need 1001 entries, 4004 bytes after the header.
  if (!IndexFits(CsoHeader::kSize, blocks_ + 1, source.Size()))
    return Refuse(error, first.name,
                  "the index of " + std::to_string(blocks_) +
                      " blocks runs past the end of the file: the file is short");
  if (!ReadEntries(source, CsoHeader::kSize, blocks_ + 1, entries_))
    return Refuse(error, first.name, "cannot read the index");
  // With 1000 blocks, data may start no earlier than kSize + 4004.
  const uint64_t dataStart = CsoHeader::kSize + 4 * (blocks_ + 1);
  if (EntryOffset(entries_[0]) < dataStart)
    return Refuse(error, first.name, Block(0) + "its data starts inside the header or index");

  // The offsets restart once, at the first block of a second part.
  uint64_t restart = 0;
  // Offsets must never fall, with one exception: a drop marks the first block of the second part.
  // The drop is refused when it is a second drop, when it is the end entry (n == blocks_), or when
  // the file is not named as a set. Example: offsets rising to the end of part 1, then block 600
  // starting low again, give restart 600.
  for (uint64_t n = 1; n <= blocks_; ++n) {
    if (EntryOffset(entries_[n]) >= EntryOffset(entries_[n - 1]))
      continue;
    if (restart != 0 || n == blocks_ || !namedAsSet)
      return Refuse(error, first.name, Block(n) + "index out of order");
    restart = n;
  }
  if (restart != 0) {
    if (parts_.size() < 2)
      return Refuse(
          error, SiblingPartPath(first.name, 2),
          "second part missing: the index continues there from block " + std::to_string(restart));
    // The first part holds blocks [0, restart). It has no end entry of its own, because entry
    // `restart` belongs to part 2, so Locate ends its last block at the file's size.
    first.blocks = restart;
    first.endEntry = false;
    Part& second = parts_[1];
    // Part 2 indexes into the shared entries_ from `restart` on, and keeps the end entry blocks_.
    second.firstBlock = restart;
    second.blocks = blocks_ - restart;
    second.entryBase = restart;
  } else {
    // Without a restart the whole image is in the first file, so any sibling that was opened is
    // dropped.
    parts_.resize(1);
    first.blocks = blocks_;
  }
  for (const Part& part : parts_) {
    // Every offset must lie within its own file. The first part's missing end entry is skipped,
    // and the end entry is reported as "the data ends".
    for (uint64_t i = 0; i <= part.blocks; ++i) {
      if (i == part.blocks && !part.endEntry)
        break;
      if (EntryOffset(entries_[part.entryBase + i]) <= part.source->Size())
        continue;
      return Refuse(
          error, part.name,
          (i < part.blocks ? Block(part.firstBlock + i) + "its data lies" : "the data ends") +
              std::string(" past the end of the file: the file is short"));
    }
  }
  return true;
}

// Parts are numbered on from blocks_, so block numbers in messages and in Locate are global. Each
// part's entries land at entryBase in the shared entries_.
bool ContainerReader::IndexCci(std::string& error) {
  for (Part& part : parts_) {
    PartSource& source = *part.source;
    std::array<unsigned char, CciHeader::kSize> headerBytes{};
    if (!source.ReadAt(0, headerBytes))
      return Refuse(error, part.name, "too short for a CCI header");
    std::string why;
    const auto header = CciHeader::Decode(headerBytes, why);
    if (!header)
      return Refuse(error, part.name, why);
    part.firstBlock = blocks_;
    part.blocks = header->blockBytes / kBlockBytes;
    part.entryBase = entries_.size();
    if (!IndexFits(header->indexOffset, part.blocks + 1, source.Size()))
      return Refuse(error, part.name, "the index runs past the end of the file: the file is short");
    if (!ReadEntries(source, header->indexOffset, part.blocks + 1, entries_))
      return Refuse(error, part.name, "cannot read the index");
    const uint32_t* entries = entries_.data() + part.entryBase;
    // Messages use Block(blocks_ + i), the global block number, because blocks_ still counts only
    // the earlier parts here.
    if (EntryOffset(entries[0]) < CciHeader::kSize)
      return Refuse(error, part.name, Block(blocks_) + "its data starts inside the header");
    // Within a part, offsets never fall and never pass indexOffset. The index follows the data, so
    // data reaching into it is damage.
    for (uint64_t i = 0; i <= part.blocks; ++i) {
      if (i > 0 && EntryOffset(entries[i]) < EntryOffset(entries[i - 1]))
        return Refuse(error, part.name, Block(blocks_ + i) + "index out of order");
      if (EntryOffset(entries[i]) > header->indexOffset)
        return Refuse(error, part.name,
                      (i < part.blocks ? Block(blocks_ + i) + "its data lies" : "the data ends") +
                          std::string(" past the end of the data, in the index"));
    }
    // Advanced only after the part passes, so the next part's firstBlock continues the count.
    blocks_ += part.blocks;
  }
  return true;
}

std::vector<std::string> ContainerReader::PartPaths() const {
  std::vector<std::string> paths;
  for (const Part& part : parts_)
    paths.push_back(part.name);
  return paths;
}

// The range test avoids overflowing first + count. count 0 with first ≤ blocks_ passes and reads
// nothing.
bool ContainerReader::ReadSectors(uint64_t first, uint64_t count, unsigned char* buffer,
                                  std::string* error, Scratch& scratch) const {
  std::string why;
  if (first > blocks_ || count > blocks_ - first) {
    why = "sectors " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
          " lie past the end of the image (" + std::to_string(blocks_) + " sectors)";
    if (error != nullptr)
      *error = parts_[0].name + ": " + why;
    return false;
  }
  for (uint64_t done = 0; done < count;) {
    // ReadRun decodes at least one block or returns 0. The loop therefore advances or stops, and
    // the buffer fills at 2048 bytes per block done.
    const uint64_t read = ReadRun(first + done, count - done, buffer + done * kBlockBytes, why, scratch);
    if (read == 0) {
      if (error != nullptr)
        *error = why;
      return false;
    }
    done += read;
  }
  return true;
}

// The part is found by a linear search over parts_. A block's span runs to the next entry, or to
// the file's size when the part has no end entry. head caps the bytes read for decoding, so
// padding past the stored form is not fetched; an uncompressed span of 2060 gives a head of 2048.
bool ContainerReader::Locate(uint64_t block, Stored& at, std::string& error) const {
  const auto part = std::find_if(parts_.begin(), parts_.end(), [block](const Part& p) {
    return block >= p.firstBlock && block - p.firstBlock < p.blocks;
  });
  if (part == parts_.end())
    return Refuse(error, parts_[0].name, Block(block) + "in no part");
  const uint64_t i = block - part->firstBlock;
  const uint32_t entry = entries_[part->entryBase + i];
  at.part = &*part;
  at.start = EntryOffset(entry);
  const uint64_t end = i + 1 < part->blocks || part->endEntry
                           ? EntryOffset(entries_[part->entryBase + i + 1])
                           : part->source->Size();
  // Refused rather than letting the unsigned span wrap.
  if (end < at.start)
    return Refuse(error, part->name, Block(block) + "index out of order");
  at.span = end - at.start;
  at.compressed = EntryCompressed(entry);
  const uint64_t most = at.compressed ? MaxCompressedStoredBytes(format_) : kBlockBytes;
  at.head = static_cast<size_t>(std::min(at.span, most));
  return true;
}

// Raw blocks join a run only while they stay in the same part, are whole and uncompressed, and
// each starts exactly 2048 bytes after the last. With offsets 4096, 6144 and 8192 the run is 3
// blocks from 4096. A source whose Descriptor is negative yields no run.
ContainerReader::RawRun ContainerReader::RawBlocks(uint64_t first, uint64_t count) const {
  RawRun run;
  std::string ignored;
  Stored at;
  if (count == 0 || !Locate(first, at, ignored) || !IsWholeRaw(at))
    return run;
  run.fd = at.part->source->Descriptor();
  if (run.fd < 0)
    return run;
  run.offset = at.start;
  const Part* part = at.part;
  for (run.blocks = 1; run.blocks < count; ++run.blocks) {
    if (!Locate(first + run.blocks, at, ignored) || at.part != part || !IsWholeRaw(at) ||
        at.start != run.offset + run.blocks * kBlockBytes) {
      break;
    }
  }
  return run;
}

// What DecodeBlock takes as a block stored as it is, and all of it in the file.
bool ContainerReader::IsWholeRaw(const Stored& at) const {
  // CSO may pad an uncompressed block, so its span may exceed 2048; a CCI span must be exactly
  // 2048. The 2048 bytes must also lie within the file.
  return !at.compressed && at.span >= kBlockBytes &&
         (format_ != Format::kCci || at.span == kBlockBytes) &&
         at.start + kBlockBytes <= at.part->source->Size();
}

uint64_t ContainerReader::ReadRun(uint64_t first, uint64_t count, unsigned char* out,
                                  std::string& error, Scratch& scratch) const {
  // The buffers live in the Scratch and keep their capacity from call to call. Concurrent calls
  // therefore need separate Scratch objects.
  std::vector<Stored>& run = scratch.run_;
  std::vector<unsigned char>& bytes = scratch.bytes_;
  // One read for the blocks that lie together in a part, not one per block.
  constexpr uint64_t kRunBytes = 1 << 20;
  run.resize(1);
  if (!Locate(first, run[0], error))
    return 0;
  // push_back may reallocate `run`, which would leave a reference to run[0] dangling.
  const Stored lead = run[0];  // a copy: the run grows
  uint64_t runEnd = lead.start + lead.head;
  std::string ignored;  // a block that cannot join is read, and reported, on its own
  // Blocks join while they stay in the same part, start no earlier than the lead, and end within 1
  // MiB of lead.start. runEnd takes the farthest end, so gaps between blocks are read and skipped.
  for (Stored next; run.size() < count && Locate(first + run.size(), next, ignored);) {
    const uint64_t end = next.start + next.head;
    if (next.part != lead.part || next.start < lead.start || end - lead.start > kRunBytes)
      break;
    runEnd = std::max(runEnd, end);
    run.push_back(next);
  }
  bytes.resize(static_cast<size_t>(runEnd - lead.start));
  // If the combined read fails, only the first block is retried. If that retry succeeds, this call
  // returns 1, and the next call starts at the following block, so the failure ends up named at
  // the right block.
  if (!lead.part->source->ReadAt(lead.start, bytes)) {
    // Short or unreadable somewhere: the first block alone says whether it is to blame.
    run.resize(1);
    bytes.resize(lead.head);
    if (!lead.part->source->ReadAt(lead.start, bytes)) {
      Refuse(error, lead.part->name,
             Block(first) + "cannot read its data at offset " + std::to_string(lead.start));
      return 0;
    }
  }
  // Each block's head is sliced from `bytes` at its offset from the lead and decoded into its own
  // 2048-byte slot of `out`.
  for (size_t k = 0; k < run.size(); ++k) {
    const Stored& at = run[k];
    const auto head =
        std::span(bytes).subspan(static_cast<size_t>(at.start - lead.start), at.head);
    std::string why;
    if (!DecodeBlock(format_, at.compressed, at.span, head,
                     std::span<unsigned char, kBlockBytes>(out + k * kBlockBytes, kBlockBytes),
                     why)) {
      Refuse(error, at.part->name, Block(first + k) + why);
      return 0;
    }
  }
  return run.size();
}

}  // namespace container
