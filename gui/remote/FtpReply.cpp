// SPDX-License-Identifier: MIT
#include "gui/remote/FtpReply.h"

#include <QCoreApplication>

#include "platform/Cp1252.h"

namespace tolvar::remote {
namespace {

// The reply code of a line that starts one, else 0; `dash` tells "ddd-".
int LineCode(const QByteArray& line, bool* dash) {
  // A bare "220" counts as a code with dash false; a fourth character other than a space or a
  // dash, as in "2200", gives 0.
  if (line.size() < 3)
    return 0;
  for (int i = 0; i < 3; ++i) {
    if (line[i] < '0' || line[i] > '9')
      return 0;
  }
  if (line.size() > 3 && line[3] != ' ' && line[3] != '-')
    return 0;
  *dash = line.size() > 3 && line[3] == '-';
  return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

QString Tr(const char* text) {
  return QCoreApplication::translate("FtpReplyReader", text);
}

}  // namespace

QString DecodeWire(const QByteArray& bytes) {
  // Each byte is read as Windows-1252 and passed through UTF-8 into the QString.
  return QString::fromStdString(Utf8FromCp1252(std::string_view(bytes.constData(), bytes.size())));
}

std::vector<FtpReply> FtpReplyReader::Feed(const QByteArray& bytes) {
  std::vector<FtpReply> replies;
  // A broken reader drops all input until Reset.
  if (!m_problem.isEmpty())
    return replies;
  m_pending.append(bytes);
  qsizetype start = 0;
  qsizetype end;
  // The search goes on where the last one stopped, so a long line that
  // arrives in small pieces costs time in proportion to its length.
  while ((end = m_pending.indexOf('\n', qMax(start, m_searched))) >= 0) {
    const qsizetype length = end - start;
    m_searched = end + 1;
    // length still holds a CR, so a line of exactly kMaxLineBytes bytes plus its CR passes.
    if (length > FtpReplyLimits::kMaxLineBytes + 1) {
      m_problem = Tr("The server sent a reply line longer than %1 bytes.")
                      .arg(FtpReplyLimits::kMaxLineBytes);
      return replies;
    }
    QByteArray raw = m_pending.mid(start, length);
    start = end + 1;
    if (raw.endsWith('\r'))
      raw.chop(1);
    bool dash = false;
    const int code = LineCode(raw, &dash);
    // Within a multi-line reply every line is kept, with or without a code, and only the same code
    // followed by a space ends it: "250-a", "x", "250 b" give one reply of three lines.
    if (m_multi.code != 0) {
      // The +1 counts the LF.
      m_multiBytes += length + 1;
      if (m_multi.lines.size() >= FtpReplyLimits::kMaxLines ||
          m_multiBytes > FtpReplyLimits::kMaxReplyBytes) {
        m_problem = Tr("The server sent a reply of more than %1 lines or %2 bytes.")
                        .arg(FtpReplyLimits::kMaxLines)
                        .arg(FtpReplyLimits::kMaxReplyBytes);
        return replies;
      }
      m_multi.lines.append(DecodeWire(raw));
      if (code == m_multi.code && !dash) {
        replies.push_back(std::move(m_multi));
        m_multi = FtpReply();
        m_multiBytes = 0;
      }
    } else if (code != 0 && dash) {
      m_multi.code = code;
      m_multi.lines = QStringList{DecodeWire(raw)};
      m_multiBytes = length + 1;
    } else if (code != 0) {
      replies.push_back(FtpReply{code, QStringList{DecodeWire(raw)}});
    }
  }
  // Only the partial line after the last LF stays, and none of it holds an LF, hence m_searched at
  // its end.
  m_pending.remove(0, start);
  m_searched = m_pending.size();
  // Catches an overlong line before its LF arrives, so the reader does not wait for the line to
  // end before stopping.
  if (m_pending.size() > FtpReplyLimits::kMaxLineBytes + 1) {
    m_problem =
        Tr("The server sent a reply line longer than %1 bytes.").arg(FtpReplyLimits::kMaxLineBytes);
  }
  return replies;
}

// Clears the broken state as well as any partial line or reply under way.
void FtpReplyReader::Reset() {
  m_pending.clear();
  m_searched = 0;
  m_multi = FtpReply();
  m_multiBytes = 0;
  m_problem.clear();
}

}  // namespace tolvar::remote
