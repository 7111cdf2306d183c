// SPDX-License-Identifier: MIT
#pragma once
// File names of a split set: "<name>.1.cso", "<name>.2.cso", ... beside the
// single file "<name>.cso" a set that fits in one file keeps.
#include <string>

namespace container {

// Part `part` (from 1) of a set of `partCount` parts written for `path`
// ("<name>.<ext>"): `path` itself when the set is one file, else
// "<name>.<part>.<ext>".
std::string PartPath(const std::string& path, unsigned part, unsigned partCount);

// Part `part` of the set whose first part is `firstPart`; empty when
// `firstPart` is not named "<name>.1.<ext>".
std::string SiblingPartPath(const std::string& firstPart, unsigned part);

}  // namespace container
