// SPDX-License-Identifier: MIT
#pragma once
// Writes a container set to files: each part goes to a temporary file
// beside the target and is renamed to its part name ("<name>.cso", or
// "<name>.1.cso", "<name>.2.cso") only when the whole set is complete, so a
// failed or dropped write leaves no container and keeps what the names held.
#include <memory>
#include <string>
#include <vector>

#include "OutputSink.h"
#include "platform/InterruptCleanup.h"

namespace container {

class FileSink final : public OutputSink {
 public:
  // `path` is the set's name, "<name>.cso" or "<name>.cci".
  explicit FileSink(std::string path);
  ~FileSink() override;  // abandons an unfinished set
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool OpenPart(unsigned part, std::string& error) override;
  bool Append(unsigned part, std::span<const unsigned char> bytes, std::string& error) override;
  bool Overwrite(unsigned part, uint64_t offset, std::span<const unsigned char> bytes,
                 std::string& error) override;
  bool ClosePart(unsigned part, std::string& error) override;
  bool Finish(unsigned partCount, std::string& error) override;
  void Abandon() override;

  // The files of the finished set, in part order.
  const std::vector<std::string>& paths() const { return finished_; }

 private:
  struct Part {
    std::string temporary;
    int fd = -1;
    // An interrupted run leaves no temporary part behind.
    std::shared_ptr<tolvar::RemovedOnInterrupt> removal;
  };
  Part* Find(unsigned part, std::string& error);
  bool Fail(const std::string& what, std::string& error);

  std::string path_;
  std::vector<Part> parts_;
  std::vector<std::string> finished_;
};

}  // namespace container
