// SPDX-License-Identifier: MIT
#include "gui/core/Hex.h"

namespace tolvar {

int CheckHexString(const QString& hex) {
  // Checks run in order (empty, odd length, characters), so "AZC" gives 27. Lower-case digits such
  // as "0a" give 26.
  if (hex.isEmpty())
    return 25;
  if (hex.size() % 2 != 0)
    return 27;
  for (QChar c : hex) {
    if (!QStringView(u"0123456789ABCDEF").contains(c))
      return 26;
  }
  return 0;
}

QByteArray HexToBytes(const QString& hex) {
  return QByteArray::fromHex(hex.toLatin1());
}

QString BytesToHex(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex().toUpper());
}

}  // namespace tolvar
