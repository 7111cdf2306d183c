// SPDX-License-Identifier: MIT
#include "DigestRecord.h"

#include "platform/Cp1252.h"

namespace tolvar::digest {

std::optional<std::string> RecordNameOf(std::string_view hostName) {
  // A backslash is rejected before conversion, and an empty conversion result is passed through.
  if (hostName.find('\\') != std::string_view::npos)
    return std::nullopt;
  return Cp1252FromUtf8(hostName);
}

std::optional<std::string> JoinRecordPath(const std::optional<std::string>& parent,
                                          std::string_view hostName) {
  if (!parent)
    return std::nullopt;
  std::optional<std::string> name = RecordNameOf(hostName);
  // The separator byte counts toward the limit. A parent of 250 bytes plus 1 plus a 5-byte name
  // makes 256, which is rejected.
  if (!name || parent->size() + 1 + name->size() > kMaxRecordPathBytes)
    return std::nullopt;
  // With the root's parent "", name "a" becomes "\a".
  return *parent + '\\' + *name;
}

std::string EncodeRecord(const Md5& md5, std::string_view recordPath) {
  std::string record(md5.begin(), md5.end());
  // One length byte follows the digest, which is why paths are kept to 255 bytes.
  record.push_back(static_cast<char>(recordPath.size()));
  record.append(recordPath);
  return record;
}

}  // namespace tolvar::digest
