// SPDX-License-Identifier: MIT
#include "SetAssembler.h"

#include <array>
#include <vector>

#include "Bytes.h"

namespace container {

namespace {

// Zeros are written in chunks of at most 64 KiB from one static buffer. For example, 100,000 bytes
// go as 65,536 then 34,464; a count of 0 appends nothing.
bool AppendZeros(OutputSink& sink, unsigned part, uint64_t count, std::string& error) {
  static const std::array<unsigned char, 65536> kZeros{};
  while (count > 0) {
    const size_t n = count < kZeros.size() ? static_cast<size_t>(count) : kZeros.size();
    if (!sink.Append(part, std::span(kZeros.data(), n), error))
      return false;
    count -= n;
  }
  return true;
}

// The entries as their little-endian bytes.
std::vector<unsigned char> IndexBytes(const std::vector<uint32_t>& entries, size_t front) {
  // The first `front` bytes stay zero as room for a header to be encoded later. A CSO index of 3
  // entries with front 24 makes 36 bytes.
  std::vector<unsigned char> bytes(front + 4 * entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    PutLittle<uint32_t>(bytes.data() + front + 4 * i, entries[i]);
  return bytes;
}

// The offset is stored shifted right by 2, with the flag on top. Offset 1000 gives 250, or
// 0x800000FA when compressed.
uint32_t Entry(uint64_t offset, bool compressed) {
  return static_cast<uint32_t>(offset >> 2) | (compressed ? kCompressedBit : 0);
}

// Shared by both formats: the block count, the part being written and what
// an index entry can hold.
class Counted : public SetAssembler {
 public:
  // Bytes are not appended block by block. `run` and `at` mark a span of `stored`, and the sink
  // receives it only when a part fills or the call ends, so each part's share arrives in one
  // Append.
  bool Add(std::span<const unsigned char> stored, std::span<const uint32_t> sizes,
           std::string& error) final {
    size_t at = 0;
    size_t run = 0;  // where the bytes not yet appended begin
    for (const uint32_t entry : sizes) {
      if (!TakeOne(error))
        return false;
      // The check follows the previous block, so a part can end past splitBytes by the block that
      // crossed it.
      if (PartFull()) {
        if (!AppendRun(stored, run, at, error) || !NextPart(error))
          return false;
        // Bytes from `at` onward belong to the new part.
        run = at;
      }
      // The offset the entry will hold is checked before it is recorded.
      if (!Fits(position_, error))
        return false;
      // The low 31 bits are the stored size, and the top bit only marks LZ4.
      const size_t size = entry & ~kCompressedBit;
      entries_.push_back(Entry(position_, (entry & kCompressedBit) != 0));
      position_ += size;
      at += size;
    }
    return AppendRun(stored, run, at, error);
  }

 protected:
  Counted(OutputSink& sink, uint64_t blocks, uint64_t splitBytes, const char* format)
      : sink_(sink), blocks_(blocks), splitBytes_(splitBytes), format_(format) {}

  bool AppendRun(std::span<const unsigned char> stored, size_t from, size_t to,
                 std::string& error) {
    // An empty run skips the sink call.
    return from == to || sink_.Append(part_, stored.subspan(from, to - from), error);
  }

  // The test is strictly greater, and splitBytes 0 never splits.
  bool PartFull() const { return splitBytes_ != 0 && position_ > splitBytes_; }

  // Closes the full part and opens the next.
  virtual bool NextPart(std::string& error) = 0;

  // A block beyond `blocks_` is refused before any of it is laid out.
  bool TakeOne(std::string& error) {
    if (added_ == blocks_) {
      error = "more blocks than the " + std::to_string(blocks_) + " the image has";
      return false;
    }
    ++added_;
    return true;
  }
  bool AllTaken(std::string& error) const {
    if (added_ == blocks_)
      return true;
    error = "the image ended after " + std::to_string(added_) + " of its " +
            std::to_string(blocks_) + " blocks";
    return false;
  }
  bool Fits(uint64_t offset, std::string& error) const {
    if (offset <= kMaxEntryOffset)
      return true;
    error = std::string("the image is too large for one ") + format_ +
            " file: its index reaches only 8 GiB; write it split";
    return false;
  }

  OutputSink& sink_;
  uint64_t blocks_;
  uint64_t splitBytes_;
  const char* format_;
  uint64_t added_ = 0;
  std::vector<uint32_t> entries_;
  unsigned part_ = 1;
  uint64_t position_ = 0;
};

class CsoAssembler final : public Counted {
 public:
  CsoAssembler(OutputSink& sink, uint64_t blocks, uint64_t splitBytes)
      : Counted(sink, blocks, splitBytes, "CSO") {}

  bool Begin(std::string& error) override {
    entries_.reserve(blocks_ + 1);
    // Room is reserved for the header and the whole index, then filled with zeros that Finish
    // overwrites. For 10 blocks that is 24 + 4 × 11 = 68 bytes.
    position_ = CsoHeader::kSize + 4 * (blocks_ + 1);
    return sink_.OpenPart(1, error) && AppendZeros(sink_, 1, position_, error);
  }

  bool NextPart(std::string& error) override {
    // A split CSO has at most two parts, so a second split fails.
    if (part_ == 2) {
      error = "the image does not fit in the two parts a split CSO has";
      return false;
    }
    // The second part's offsets count from its own start.
    if (!Pad(error) || !sink_.OpenPart(2, error))
      return false;
    part_ = 2;
    position_ = 0;
    return true;
  }

  bool Finish(std::string& error) override {
    if (!AllTaken(error) || !Fits(position_, error))
      return false;
    // The closing entry marks where the last block ends, which gives that block its size.
    entries_.push_back(Entry(position_, false));
    // The last part is padded and part 2 closed before part 1's front is rewritten and closed.
    if (!Pad(error) || (part_ == 2 && !sink_.ClosePart(2, error)))
      return false;
    auto front = IndexBytes(entries_, CsoHeader::kSize);
    CsoHeader{blocks_ * kBlockBytes}.Encode(std::span(front).first<CsoHeader::kSize>());
    // part_ is 1 or 2 here, and that number is the set's part count.
    return sink_.Overwrite(1, 0, front, error) && sink_.ClosePart(1, error) &&
           sink_.Finish(part_, error);
  }

 private:
  bool Pad(std::string& error) {
    // For example, position 1500 gets 548 zeros to reach 2048, while 2048 gets none.
    const uint64_t pad = (kCsoPadding - position_ % kCsoPadding) % kCsoPadding;
    return AppendZeros(sink_, part_, pad, error);
  }
};

class CciAssembler final : public Counted {
 public:
  CciAssembler(OutputSink& sink, uint64_t blocks, uint64_t splitBytes)
      : Counted(sink, blocks, splitBytes, "CCI") {}

  bool Begin(std::string& error) override { return StartPart(error); }

  bool NextPart(std::string& error) override {
    if (!FinishPart(error))
      return false;
    ++part_;
    return StartPart(error);
  }

  bool Finish(std::string& error) override {
    return AllTaken(error) && FinishPart(error) && sink_.Finish(part_, error);
  }

 private:
  bool StartPart(std::string& error) {
    // Each CCI part has its own index, so the entries restart and the position starts just past
    // its 32-byte header.
    entries_.clear();
    position_ = CciHeader::kSize;
    return sink_.OpenPart(part_, error) && AppendZeros(sink_, part_, position_, error);
  }

  // Every part is a whole CCI file of its own blocks.
  bool FinishPart(std::string& error) {
    if (!Fits(position_, error))
      return false;
    // This counts the entries before the closing entry is added, so it is the number of blocks in
    // this part.
    const uint64_t blocks = entries_.size();
    entries_.push_back(Entry(position_, false));
    std::array<unsigned char, CciHeader::kSize> header;
    // The index goes right after the data, so its offset is the current position.
    CciHeader{blocks * kBlockBytes, position_}.Encode(header);
    return sink_.Append(part_, IndexBytes(entries_, 0), error) &&
           sink_.Overwrite(part_, 0, header, error) && sink_.ClosePart(part_, error);
  }
};

}  // namespace

std::unique_ptr<SetAssembler> MakeSetAssembler(Format format, OutputSink& sink, uint64_t blocks,
                                               uint64_t splitBytes) {
  // Every format other than kCci, kNone included, gets a CSO assembler.
  if (format == Format::kCci)
    return std::make_unique<CciAssembler>(sink, blocks, splitBytes);
  return std::make_unique<CsoAssembler>(sink, blocks, splitBytes);
}

}  // namespace container
