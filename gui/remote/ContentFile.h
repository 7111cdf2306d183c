// SPDX-License-Identifier: MIT
#pragma once
// The content file the console writes for MAKE_FILE_TREE, and the entry
// list made of it: folders and the files of each, in file order. The
// downloads work through the list; the MD5 verification reads from it which
// files the console holds.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tolvar::remote {

struct ContentEntry {
  enum class Kind { kFolder, kFile };
  Kind kind = Kind::kFolder;
  QString name;     // a folder's drive-letter path as the console wrote it; a file's bare name
  qint64 size = 0;  // bytes; files only
  bool IsFolder() const { return kind == Kind::kFolder; }
  // "D,<path>" or "F,<name>,<size>": the form the console takes the list back in.
  QString Line() const;
};

struct EntryList {
  QList<ContentEntry> entries;
  int folders = 0;
  int files = 0;
  qint64 totalBytes = 0;
  int Count() const { return int(entries.size()); }
  QStringList Lines() const;
};

// Why the list cannot be used; "" when it can. Each is a detail for the
// "FTP Parsing Error" text, starting with "||".
struct EntryListResult {
  EntryList list;
  QString problem;
  bool Ok() const { return problem.isEmpty(); }
};

// CR LF lines of Windows-1252 text: "D,<path>" (2 fields) and
// "F,<name>,<size>,x,y" (5 fields); empty lines are skipped.
EntryListResult ParseContentFile(const QByteArray& content);
// Entries in the form of ContentEntry::Line.
EntryListResult CountEntries(const QStringList& entries);

// A folder entry's path without the one trailing backslash some consoles
// write (D:\ for the DVD drive's root, the others' folders alike).
QString EntryFolder(const QString& folder);

// The files of the list below console folder `base` (drive-letter form),
// as paths relative to it with a leading backslash (\media\intro.bik);
// folders compared ignoring letter case, as the console's file system does.
QStringList FilesBelow(const EntryList& list, const QString& base);

}  // namespace tolvar::remote
