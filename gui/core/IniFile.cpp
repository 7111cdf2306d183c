// SPDX-License-Identifier: MIT
#include "gui/core/IniFile.h"

#include <QFile>

#include "platform/Cp1252.h"

namespace tolvar {
namespace {

// What a 2048-character buffer holds besides its terminator.
constexpr qsizetype kMaxValue = 2047;

// Strips only one pair of identical quotes at both ends; for example, "\"x\"" becomes x, while
// "'x\"" and a lone quote stay unchanged.
QString Unquoted(QString value) {
  if (value.size() >= 2 &&
      (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
      value.back() == value.front()) {
    value = value.mid(1, value.size() - 2);
  }
  return value;
}

}  // namespace

IniFile IniFile::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return Parse(file.readAll());
}

IniFile IniFile::Parse(const QByteArray& bytes) {
  IniFile ini;
  const QString text =
      QString::fromStdString(Utf8FromCp1252(std::string_view(bytes.constData(), bytes.size())));
  Section* current = nullptr;
  // Splitting at LF and then trimming removes the CR of CR LF lines.
  for (QString line : text.split(QLatin1Char('\n'))) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      const qsizetype close = line.indexOf(QLatin1Char(']'));
      // With no "]" the rest of the line is the name; for example, "[Main" gives "Main" and "[ a
      // ]x" gives "a".
      const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
      ini.m_sections.push_back({name, {}});
      // current is taken again after each push_back, because a push can move the sections already
      // stored.
      current = &ini.m_sections.back();
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Keys before the first section and lines without "=" are dropped.
    if (current == nullptr || equals < 0)
      continue;
    // The line splits at the first "=", so "a = b=c" gives key "a" and value "b=c".
    current->keys.emplace_back(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
  return ini;
}

const IniFile::Section* IniFile::Find(const QString& name) const {
  for (const Section& section : m_sections) {
    if (section.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
      return &section;
  }
  return nullptr;
}

QString IniFile::Value(const QString& sectionName, const QString& keyName,
                       const QString& defaultValue) const {
  // Find and this loop return the first match, so repeated sections or keys do not override
  // earlier ones.
  if (const Section* section = Find(sectionName)) {
    for (const auto& [key, value] : section->keys) {
      if (key.compare(keyName.trimmed(), Qt::CaseInsensitive) == 0)
        return Unquoted(value).left(kMaxValue);
    }
  }
  // Only trailing spaces leave the default; leading ones stay.
  QString fallback = defaultValue;
  while (fallback.endsWith(QLatin1Char(' ')))
    fallback.chop(1);
  return fallback.left(kMaxValue);
}

std::unordered_map<QString, QString> IniFile::Keys(const QString& sectionName) const {
  std::unordered_map<QString, QString> keys;
  if (const Section* section = Find(sectionName)) {
    for (const auto& [key, value] : section->keys)
      keys.try_emplace(key.toLower(), Unquoted(value).left(kMaxValue));
  }
  return keys;
}

QStringList IniFile::SectionNames() const {
  QStringList names;
  for (const Section& section : m_sections)
    names << section.name;
  return names;
}

QString ReadIniString(const QString& file, const QString& section, const QString& key,
                      const QString& defaultValue) {
  // Loads and parses the whole file on each call.
  return IniFile::Load(file).Value(section, key, defaultValue);
}

}  // namespace tolvar
