#include "gui/layout/LayoutText.h"

#include <limits>
#include <string>

#include "platform/Cp1252.h"

namespace tolvar {

QString LayoutKey(QStringView path) {
  // Simple case folding: one character for one, so the classes match the
  // Windows-1252 letter pairs the file system treats as equal.
  return path.toString().toCaseFolded();
}

QString ParentPath(QStringView path) {
  const qsizetype slash = path.lastIndexOf(u'\\');
  if (slash <= 0)
    return QStringLiteral("\\");
  return path.left(slash).toString();
}

bool IsBelow(QStringView path, QStringView folder, Qt::CaseSensitivity cs) {
  if (folder == u"\\")
    return path.size() > 1 && path.startsWith(u'\\');
  return path.size() > folder.size() + 1 && path.at(folder.size()) == u'\\' &&
         path.startsWith(folder, cs);
}

QString EntryLine(QChar type, const QString& path, qint64 size) {
  return type + QLatin1Char(',') + path + QLatin1Char(',') + QString::number(size) +
         QStringLiteral(",0");
}

QString KeyLine(const QString& key, const QString& value) {
  return QStringLiteral("# ") + key.leftJustified(11) + QStringLiteral(" : ") + value;
}

HeaderFact ParseHeaderFact(QStringView line) {
  const QStringView text = line.mid(1);
  const qsizetype colon = line.indexOf(u':', 1);
  if (colon > 0) {
    return {line.mid(1, colon - 1).trimmed().toString(), line.mid(colon + 1).trimmed().toString()};
  }
  qsizetype end = text.size();
  while (end > 0 && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
    --end;
  return {QString(), text.left(end).toString()};
}

qint64 LayoutNumber(QStringView field) {
  qsizetype i = 0;
  while (i < field.size() && (field.at(i) == u' ' || field.at(i) == u'\t'))
    ++i;
  bool negative = false;
  if (i < field.size() && (field.at(i) == u'-' || field.at(i) == u'+')) {
    negative = field.at(i) == u'-';
    ++i;
  }
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 value = 0;
  for (; i < field.size() && field.at(i).isDigit() && field.at(i).unicode() < 128; ++i) {
    const int digit = field.at(i).unicode() - '0';
    if (value > (kMax - digit) / 10) {
      value = kMax;
      break;
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

QString LastComponent(QString path) {
  while (path.size() > 1 && (path.endsWith(u'\\') || path.endsWith(u'/')))
    path.chop(1);
  const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  return path.mid(cut + 1);
}

QStringList SplitLines(const QString& text) {
  QStringList lines = text.split(u'\n');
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
