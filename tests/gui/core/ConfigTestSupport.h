// SPDX-License-Identifier: MIT
#pragma once
// Small helpers the configuration tests share: readable QString output in
// failures and a document written to a fresh folder.
#include <QString>
#include <QStringList>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/TempDir.h"

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}

namespace tolvar::testing {

inline QString Q(const std::string& utf8) {
  return QString::fromStdString(utf8);
}
inline QString QPath(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";

// A configuration document in a fresh folder: kDeclaration + the body given.
class ConfigFolder {
 public:
  std::filesystem::path Write(const std::string& body, const std::string& name = "TolvarGUI.xml") {
    const auto file = dir_ / name;
    WriteText(file, kDeclaration + body);
    return file;
  }
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& rel) const { return dir_ / rel; }

 private:
  TempDir dir_;
};

}  // namespace tolvar::testing
