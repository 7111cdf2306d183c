// SPDX-License-Identifier: MIT
#pragma once
// INI-style files read the way Windows reads them: section and key names
// compared ignoring letter case, the first section and key of a name win,
// names and values trimmed, one pair of matching quotes around a value
// dropped, lines starting with ";" ignored. The files are Windows-1252 text
// with CR LF or LF line ends.
#include <QString>
#include <QStringList>

#include <unordered_map>
#include <vector>

namespace tolvar {

class IniFile {
 public:
  // An unreadable file reads as empty.
  static IniFile Load(const QString& file);
  static IniFile Parse(const QByteArray& bytes);

  // The key's value, or defaultValue (trailing spaces removed) when the section
  // or key is missing. Values are cut to 2047 characters.
  QString Value(const QString& section, const QString& key, const QString& defaultValue) const;
  QStringList SectionNames() const;
  // Every key of the section (lower-cased, the first of each name wins) with
  // its value as Value gives it: one look-up per key for long key lists.
  std::unordered_map<QString, QString> Keys(const QString& section) const;

 private:
  struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> keys;
  };
  const Section* Find(const QString& section) const;
  std::vector<Section> m_sections;
};

// One value of an INI file (see IniFile).
QString ReadIniString(const QString& file, const QString& section, const QString& key,
                      const QString& defaultValue);

}  // namespace tolvar
