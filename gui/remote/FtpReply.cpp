#include "gui/remote/FtpReply.h"

#include "platform/Cp1252.h"

namespace tolvar::remote {
namespace {

// The reply code of a line that starts one, else 0; `dash` tells "ddd-".
int LineCode(const QString& line, bool* dash) {
  if (line.size() < 3)
    return 0;
  for (int i = 0; i < 3; ++i) {
    if (!line[i].isDigit())
      return 0;
  }
  if (line.size() > 3 && line[3] != QLatin1Char(' ') && line[3] != QLatin1Char('-'))
    return 0;
  *dash = line.size() > 3 && line[3] == QLatin1Char('-');
  return line.left(3).toInt();
}

}  // namespace

QString DecodeWire(const QByteArray& bytes) {
  return QString::fromStdString(Utf8FromCp1252(std::string_view(bytes.constData(), bytes.size())));
}

std::vector<FtpReply> FtpReplyReader::Feed(const QByteArray& bytes) {
  std::vector<FtpReply> replies;
  m_pending.append(bytes);
  qsizetype start = 0;
  for (qsizetype end; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1) {
    QByteArray raw = m_pending.mid(start, end - start);
    if (raw.endsWith('\r'))
      raw.chop(1);
    const QString line = DecodeWire(raw);
    bool dash = false;
    const int code = LineCode(line, &dash);
    if (m_multi.code != 0) {
      m_multi.lines.append(line);
      if (code == m_multi.code && !dash) {
        replies.push_back(std::move(m_multi));
        m_multi = FtpReply();
      }
    } else if (code != 0 && dash) {
      m_multi.code = code;
      m_multi.lines = QStringList{line};
    } else if (code != 0) {
      replies.push_back(FtpReply{code, QStringList{line}});
    }
  }
  m_pending.remove(0, start);
  return replies;
}

void FtpReplyReader::Reset() {
  m_pending.clear();
  m_multi = FtpReply();
}

}  // namespace tolvar::remote
