// SPDX-License-Identifier: MIT
#pragma once
// Hexadecimal strings as the patch definitions keep them.
#include <QByteArray>
#include <QString>

namespace tolvar {

// 0 when valid; error 25 when empty, 27 when of odd length, 26 when a
// character is not one of "0123456789ABCDEF".
int CheckHexString(const QString& hex);
// Each pair of hex digits as one byte; the string must pass CheckHexString.
QByteArray HexToBytes(const QString& hex);
// Two upper-case hex digits per byte.
QString BytesToHex(const QByteArray& bytes);

}  // namespace tolvar
