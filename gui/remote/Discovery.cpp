// SPDX-License-Identifier: MIT
#include "gui/remote/Discovery.h"

#include <QStringList>

#include "gui/remote/ConsoleName.h"
#include "gui/remote/FtpReply.h"

namespace tolvar::remote {

std::optional<DiscoveryAnswer> ParseDiscoveryAnswer(const QByteArray& datagram,
                                                    const QString& sender) {
  const QString text = DecodeWire(datagram);
  // The ping this program sends can arrive back on the same socket, and it is not an answer.
  if (text == QLatin1String(kDiscoveryPing))
    return std::nullopt;
  const QStringList fields = text.split(QLatin1Char(';'));
  // A ';' inside a nickname or password makes six fields, so that answer is dropped.
  if (fields.size() != 5)
    return std::nullopt;
  for (const QString& field : fields) {
    if (field.size() > kMaxDiscoveryField || HoldsControlCharacter(field))
      return std::nullopt;
  }
  bool ok = false;
  // Spaces around the port are tolerated here (" 21 " gives 21), but portText below keeps the
  // field unchanged.
  const int port = fields[3].trimmed().toInt(&ok);
  if (!ok || port < 1 || port > 65535)
    return std::nullopt;
  DiscoveryAnswer answer;
  answer.name = fields[0];
  answer.userID = fields[1];
  answer.password = fields[2];
  answer.portText = fields[3];
  answer.port = port;
  answer.ipAddress = sender;
  return answer;
}

bool AnswerIsFrom(const DiscoveryAnswer& answer, const QString& nickname) {
  // The empty check comes first, because an empty nickname would otherwise match an answer whose
  // name is empty.
  return !nickname.isEmpty() && answer.name.compare(nickname, Qt::CaseInsensitive) == 0;
}

}  // namespace tolvar::remote
