// SPDX-License-Identifier: MIT
#pragma once
// Where a container writer's files go, so the format code does no I/O.
// Parts are numbered from 1. The writer appends to a part in order and may
// overwrite bytes it appended earlier (a header, an index) before closing
// it; more than one part can be open at a time. Each call returns false with
// `error` set when it fails, and the writer stops.
#include <cstdint>
#include <span>
#include <string>

namespace container {

class OutputSink {
 public:
  virtual ~OutputSink() = default;

  virtual bool OpenPart(unsigned part, std::string& error) = 0;
  virtual bool Append(unsigned part, std::span<const unsigned char> bytes, std::string& error) = 0;
  virtual bool Overwrite(unsigned part, uint64_t offset, std::span<const unsigned char> bytes,
                         std::string& error) = 0;
  virtual bool ClosePart(unsigned part, std::string& error) = 0;
  // Every part is closed and complete; the set has `partCount` parts.
  virtual bool Finish(unsigned partCount, std::string& error) = 0;
  // The writer failed or was dropped before finishing: nothing written so
  // far may pass for a container.
  virtual void Abandon() = 0;
};

}  // namespace container
