#pragma once
// The datagrams of console discovery: "ping" out, and the console's answer
// "name;login;password;port;x" back, its sender being the console's address.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvar::remote {

inline constexpr char kDiscoveryPing[] = "ping";

struct DiscoveryAnswer {
  QString name;  // the console's nickname
  QString userID;
  QString password;
  QString portText;   // as the console wrote it
  int port = 0;       // its value; 0 when it is not a number
  QString ipAddress;  // the sender
};

// The answer a datagram holds, or nothing for our own "ping" coming back
// and for any text without exactly five ";"-separated fields.
std::optional<DiscoveryAnswer> ParseDiscoveryAnswer(const QByteArray& datagram,
                                                    const QString& sender);

// Whether an answer comes from the console a profile knows by `nickname`
// (letter case ignored; an empty nickname matches nothing).
bool AnswerIsFrom(const DiscoveryAnswer& answer, const QString& nickname);

}  // namespace tolvar::remote
