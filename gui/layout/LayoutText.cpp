#include "gui/layout/LayoutText.h"

#include <limits>
#include <string>

#include "platform/Cp1252.h"

namespace tolvar {

QString LayoutKey(QStringView sPath) {
  // Simple case folding: one character for one, so the classes match the
  // Windows-1252 letter pairs the file system treats as equal.
  return sPath.toString().toCaseFolded();
}

QString ParentPath(QStringView sPath) {
  const qsizetype slash = sPath.lastIndexOf(u'\\');
  if (slash <= 0)
    return QStringLiteral("\\");
  return sPath.left(slash).toString();
}

bool IsBelow(QStringView sPath, QStringView sFolder, Qt::CaseSensitivity cs) {
  if (sFolder == u"\\")
    return sPath.size() > 1 && sPath.startsWith(u'\\');
  return sPath.size() > sFolder.size() + 1 && sPath.at(sFolder.size()) == u'\\' &&
         sPath.startsWith(sFolder, cs);
}

QString EntryLine(QChar cType, const QString& sPath, qint64 lSize) {
  return cType + QLatin1Char(',') + sPath + QLatin1Char(',') + QString::number(lSize) +
         QStringLiteral(",0");
}

QString KeyLine(const QString& sKey, const QString& sValue) {
  return QStringLiteral("# ") + sKey.leftJustified(11) + QStringLiteral(" : ") + sValue;
}

HeaderFact ParseHeaderFact(QStringView sLine) {
  const QStringView text = sLine.mid(1);
  const qsizetype colon = sLine.indexOf(u':', 1);
  if (colon > 0) {
    return {sLine.mid(1, colon - 1).trimmed().toString(),
            sLine.mid(colon + 1).trimmed().toString()};
  }
  qsizetype end = text.size();
  while (end > 0 && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
    --end;
  return {QString(), text.left(end).toString()};
}

qint64 LayoutNumber(QStringView sField) {
  qsizetype i = 0;
  while (i < sField.size() && (sField.at(i) == u' ' || sField.at(i) == u'\t'))
    ++i;
  bool negative = false;
  if (i < sField.size() && (sField.at(i) == u'-' || sField.at(i) == u'+')) {
    negative = sField.at(i) == u'-';
    ++i;
  }
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 value = 0;
  for (; i < sField.size() && sField.at(i).isDigit() && sField.at(i).unicode() < 128; ++i) {
    const int digit = sField.at(i).unicode() - '0';
    if (value > (kMax - digit) / 10) {
      value = kMax;
      break;
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

QString LastComponent(const QString& sPath) {
  QString path = sPath;
  while (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
    path.chop(1);
  const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  return path.mid(cut + 1);
}

QStringList SplitLines(const QString& sText) {
  QStringList lines = sText.split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();  // the line end of the last line
  for (QString& line : lines) {
    if (line.endsWith(u'\r'))
      line.chop(1);
  }
  return lines;
}

QString DecodeLayoutBytes(const QByteArray& bytes) {
  return QString::fromStdString(Utf8FromCp1252(std::string_view(bytes.constData(), bytes.size())));
}

std::optional<QByteArray> EncodeLayoutLines(const QStringList& lines) {
  const QByteArray utf8 = JoinCrLf(lines).toUtf8();
  const auto bytes = Cp1252FromUtf8(std::string_view(utf8.constData(), utf8.size()));
  if (!bytes)
    return std::nullopt;
  return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

QString JoinCrLf(const QStringList& lines) {
  QString text;
  qsizetype total = 0;
  for (const QString& line : lines)
    total += line.size() + 2;
  text.reserve(total);
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  return text;
}

}  // namespace tolvar
