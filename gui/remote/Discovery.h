// SPDX-License-Identifier: MIT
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
  int port = 0;       // its value, 1 to 65535
  QString ipAddress;  // the sender
};

// Longest field an answer may hold, in characters: nicknames, log-ins and
// passwords of consoles are short; longer text is not a console's answer.
inline constexpr int kMaxDiscoveryField = 255;

// The answer a datagram holds, or nothing for our own "ping" coming back,
// for any text without exactly five ";"-separated fields, and for answers
// whose port is not a number in 1 to 65535 or whose fields hold a control
// character or pass kMaxDiscoveryField (they would end up in a profile).
std::optional<DiscoveryAnswer> ParseDiscoveryAnswer(const QByteArray& datagram,
                                                    const QString& sender);

// Whether an answer comes from the console a profile knows by `nickname`
// (letter case ignored; an empty nickname matches nothing).
bool AnswerIsFrom(const DiscoveryAnswer& answer, const QString& nickname);

}  // namespace tolvar::remote
