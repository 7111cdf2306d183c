// SPDX-License-Identifier: MIT
#include "gui/layout/LayoutFileIO.h"

#include <QFile>

#include <vector>

#include "gui/layout/LayoutText.h"
#include "layoutfile/LayoutFileIO.h"
#include "layoutfile/Lines.h"

namespace tolvar {

bool ReadLayoutBytes(const QString& file, std::string& bytes, QString* error) {
  std::string reason;
  // The name is passed in the local 8-bit file encoding, and the library's reason is decoded the
  // same way.
  if (layoutfile::ReadLayoutFile(QFile::encodeName(file).toStdString(), bytes, reason))
    return true;
  if (error)
    *error = QString::fromLocal8Bit(reason);
  return false;
}

bool WriteLayoutFile(const QString& file, const QStringList& lines, QString* error) {
  std::vector<std::string> encoded;
  encoded.reserve(static_cast<size_t>(lines.size()));
  // Every line is encoded before anything is written, so an unencodable line fails with the file
  // untouched. The first such line is named in the error.
  for (const QString& line : lines) {
    auto bytes = ToLayoutBytes(line);
    if (!bytes) {
      if (error)
        *error = QStringLiteral("Cannot be stored in a layout file (not Windows-1252): ") + line;
      return false;
    }
    encoded.push_back(std::move(*bytes));
  }
  std::string reason;
  // The encoded lines are joined with CR LF and written in one call.
  if (layoutfile::WriteLayoutFile(QFile::encodeName(file).toStdString(),
                                  layoutfile::JoinCrLf(encoded), reason))
    return true;
  if (error)
    *error = QString::fromLocal8Bit(reason);
  return false;
}

}  // namespace tolvar
