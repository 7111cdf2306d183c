#include "gui/layout/LayoutFileIO.h"

#include <QFile>
#include <QSaveFile>

#include "gui/layout/LayoutText.h"

namespace tolvar {

bool ReadLayoutFile(const QString& sFile, QString& sText, QString& sError) {
  QFile file(sFile);
  if (!file.open(QIODevice::ReadOnly)) {
    sError = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    sError = file.errorString();
    return false;
  }
  sText = DecodeLayoutBytes(bytes);
  return true;
}

bool WriteLayoutFile(const QString& sFile, const QStringList& lines, QString& sError) {
  const auto bytes = EncodeLayoutLines(lines);
  if (!bytes) {
    for (const QString& line : lines) {
      if (!EncodeLayoutLines({line})) {
        sError = QStringLiteral("Cannot be stored in a layout file (not Windows-1252): ") + line;
        break;
      }
    }
    return false;
  }
  QSaveFile file(sFile);
  if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
    sError = file.errorString();
    return false;
  }
  return true;
}

}  // namespace tolvar
