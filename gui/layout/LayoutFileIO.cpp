#include "gui/layout/LayoutFileIO.h"

#include <QFile>
#include <QSaveFile>

#include "gui/layout/LayoutText.h"

namespace tolvar {

bool ReadLayoutFile(const QString& path, QString& text, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return false;
  }
  text = DecodeLayoutBytes(bytes);
  return true;
}

bool WriteLayoutFile(const QString& path, const QStringList& lines, QString& error) {
  const auto bytes = EncodeLayoutLines(lines);
  if (!bytes) {
    for (const QString& line : lines) {
      if (!EncodeLayoutLines({line})) {
        error = QStringLiteral("Cannot be stored in a layout file (not Windows-1252): ") + line;
        break;
      }
    }
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace tolvar
