// SPDX-License-Identifier: MIT
#pragma once
// Reads the sectors of an XDVDFS image kept in a CSO or CCI file or set.
// Opening checks the header and the whole index; reading decompresses and
// checks each block it reads. Every refusal names the file and, where one
// is to blame, the block. Reads may run on several threads at once, each
// with a Scratch of its own; opening is one thread's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Format.h"
#include "PartSource.h"

namespace container {

// The format of the file at `path`: by its magic, else by its extension;
// kNone for anything else, also when it cannot be read.
Format DetectFormat(const std::string& path);

class ContainerReader {
 public:
  // Opens `path`, or the whole set when it is "<name>.1.cso" or
  // "<name>.1.cci" (a lone first part whose index never moves on to a second
  // part is a whole image). The format comes from the magic, else from the
  // extension. Empty with `error` set when anything is missing or damaged.
  static std::unique_ptr<ContainerReader> Open(const std::string& path, std::string& error);
  // The same over parts in memory, first part first; messages call them
  // "<name>.1<ext>", "<name>.2<ext>"...
  static std::unique_ptr<ContainerReader> OpenMemory(Format format,
                                                     std::vector<std::vector<unsigned char>> parts,
                                                     const std::string& name, std::string& error);

  Format format() const { return format_; }
  uint64_t SectorCount() const { return blocks_; }
  // The files that hold the image, in part order.
  std::vector<std::string> PartPaths() const;

  // Blocks from `first` on (at most `count`) stored as they are, one after
  // another in one file: their bytes can be copied from `fd` at `offset`
  // unchanged. `blocks` is 0 when `first` is compressed, its stored form is
  // not a whole 2,048 bytes, or its part has no file.
  struct RawRun {
    int fd = -1;
    uint64_t offset = 0;
    uint64_t blocks = 0;
  };
  RawRun RawBlocks(uint64_t first, uint64_t count) const;

  // Reads sectors [first, first + count) into `buffer` (count × 2,048
  // bytes). False with `error` set when they lie past the end or a block is
  // damaged; the buffer's content is then undefined. Uses the reader's own
  // scratch: one thread at a time.
  bool ReadSectors(uint64_t first, uint64_t count, unsigned char* buffer, std::string* error) {
    return ReadSectors(first, count, buffer, error, scratch_);
  }

 private:
  struct Part;
  // Where a block's stored form lies.
  struct Stored {
    const Part* part = nullptr;
    uint64_t start = 0;  // byte offset in the part
    uint64_t span = 0;   // the bytes the index gives it
    size_t head = 0;     // the bytes of it decoding needs
    bool compressed = false;
  };

 public:
  // The buffers one reading thread reuses from call to call.
  class Scratch {
    friend class ContainerReader;
    std::vector<Stored> run_;
    std::vector<unsigned char> bytes_;
  };
  // The same with the caller's scratch; any thread may call it meanwhile.
  bool ReadSectors(uint64_t first, uint64_t count, unsigned char* buffer, std::string* error,
                   Scratch& scratch) const;

 private:
  struct Part {
    std::unique_ptr<PartSource> source;
    std::string name;
    uint64_t firstBlock = 0;
    uint64_t blocks = 0;
    size_t entryBase = 0;  // where its blocks' entries start in entries_
    bool endEntry = true;  // false: its last block runs to the end of the file
  };

  explicit ContainerReader(Format format) : format_(format) {}
  static std::unique_ptr<ContainerReader> Build(Format format, std::vector<Part> parts,
                                                bool namedAsSet, std::string& error);
  bool IndexCso(bool namedAsSet, std::string& error);
  bool IndexCci(std::string& error);
  bool Locate(uint64_t block, Stored& at, std::string& error) const;
  bool IsWholeRaw(const Stored& at) const;
  // Reads and decodes blocks from `first` on, up to `count`, as many as one
  // read brings; how many, or 0 with `error` set.
  uint64_t ReadRun(uint64_t first, uint64_t count, unsigned char* out, std::string& error,
                   Scratch& scratch) const;

  Format format_;
  std::vector<Part> parts_;
  std::vector<uint32_t> entries_;
  uint64_t blocks_ = 0;
  Scratch scratch_;
};

}  // namespace container
