// SPDX-License-Identifier: MIT
#pragma once
// The list a download works through: console folders and the files of
// each, from the content file the console writes for
// MAKE_FILE_TREE or from the layout in hand. Everything in it comes from the
// console, so it is checked here, before anything is written: every folder
// lies below the requested one and every name is one safe step.
#include <QString>

#include "gui/remote/ContentFile.h"

namespace tolvar::download {

using remote::ContentEntry;
using remote::CountEntries;
using remote::EntryFolder;
using remote::EntryList;
using remote::EntryListResult;
using remote::ParseContentFile;

// The first entry must be the folder ftpBase, exactly but for a trailing
// backslash; every folder must lie below it and every name must be usable
// on this computer.
QString VerifyEntryList(const EntryList& list, const QString& ftpBase);

// The folder on this computer for console folder `folder` below ftpBase,
// "/"-separated and ending in "/"; "" when it does not lie below ftpBase.
QString LocalFolderFor(const QString& folder, const QString& ftpBase, const QString& pcBase);

}  // namespace tolvar::download
