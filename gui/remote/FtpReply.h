#pragma once
// Splits the bytes of an FTP control connection into complete replies,
// single-line ("250 text") or multi-line ("250-first" ... "250 last").
// Lines are Windows-1252 on the wire and Unicode here.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tolvar::remote {

struct FtpReply {
  int code = 0;
  QStringList lines;  // without line ends

  QString Text() const { return lines.join(QStringLiteral("\r\n")); }
  bool IsPreliminary() const { return code / 100 == 1; }
  bool IsPositive() const { return code / 100 == 2 || code / 100 == 3; }
};

class FtpReplyReader {
 public:
  // Appends bytes and returns the replies they complete, in order. Lines
  // outside a reply that carry no code are dropped.
  std::vector<FtpReply> Feed(const QByteArray& bytes);
  void Reset();

 private:
  QByteArray m_pending;  // an incomplete line
  FtpReply m_multi;      // a multi-line reply under way (code 0: none)
};

QString DecodeWire(const QByteArray& bytes);

}  // namespace tolvar::remote
