// SPDX-License-Identifier: MIT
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

// Limits on what a server may send as one reply, far above any console's
// replies while keeping a broken or hostile server from growing the client.
namespace FtpReplyLimits {
// Dashboards write lines of at most a few hundred bytes.
constexpr qsizetype kMaxLineBytes = 8 * 1024;
// Multi-line replies of dashboards (FEAT, HELP, STAT) run to a few dozen lines.
constexpr qsizetype kMaxLines = 1000;
// Bytes of one multi-line reply, line ends included: 1,000 lines of 1 KiB.
constexpr qsizetype kMaxReplyBytes = 1024 * 1024;
}  // namespace FtpReplyLimits

class FtpReplyReader {
 public:
  // Appends bytes and returns the replies they complete, in order. Lines
  // outside a reply that carry no code are dropped. Once a limit of
  // FtpReplyLimits is passed the reader is broken: Feed returns nothing more
  // and Problem() says why, until Reset.
  std::vector<FtpReply> Feed(const QByteArray& bytes);
  void Reset();
  // Why the reader stopped; empty while it reads.
  const QString& Problem() const { return m_problem; }

 private:
  QByteArray m_pending;        // an incomplete line
  qsizetype m_searched = 0;    // bytes of m_pending already known to hold no LF
  FtpReply m_multi;            // a multi-line reply under way (code 0: none)
  qsizetype m_multiBytes = 0;  // its bytes so far
  QString m_problem;
};

QString DecodeWire(const QByteArray& bytes);

}  // namespace tolvar::remote
