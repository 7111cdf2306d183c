// SPDX-License-Identifier: MIT
#pragma once
// The name of the folder an upload creates on the console.
#include <QString>

namespace tolvar::uploadcheck {

// The title of the XBE file `xbe`, "" when it cannot be read.
QString XbeFileTitle(const QString& xbe);

// The title of `folder`'s default.xbe, "" when there is none or it cannot
// be read.
QString GameFolderTitle(const QString& folder);

// `title` cleaned for the console; when nothing of it is left, `fallback`
// (the source's own name) cleaned; never empty.
QString ProposedFolderName(const QString& title, const QString& fallback);

}  // namespace tolvar::uploadcheck
