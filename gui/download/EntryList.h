#pragma once
// The list a download works through: "D,<console folder>" and
// "F,<name>,<size>" entries, from the content file the console writes for
// MAKE_FILE_TREE or from the layout in hand. Everything in it comes from the
// console, so it is checked here, before anything is written: every folder
// lies below the requested one and every name is one safe step.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolvar::download {

struct EntryList {
  QStringList entries;
  int folders = 0;
  int files = 0;
  qint64 totalBytes = 0;
  int Count() const { return int(entries.size()); }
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
// Entries already in list form ("D,<path>", "F,<name>,<size>").
EntryListResult CountEntries(const QStringList& entries);
// The first entry must be "D," + ftpBase, exactly; every folder must lie
// below it and every name must be usable on this computer.
QString VerifyEntryList(const EntryList& list, const QString& ftpBase);

// The folder on this computer for console folder `folder` below ftpBase,
// "/"-separated and ending in "/"; "" when it does not lie below ftpBase.
QString LocalFolderFor(const QString& folder, const QString& ftpBase, const QString& pcBase);

}  // namespace tolvar::download
