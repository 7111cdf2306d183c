#pragma once
// INI-style files read the way Windows reads them: section and key names
// compared ignoring letter case, the first section and key of a name win,
// names and values trimmed, one pair of matching quotes around a value
// dropped, lines starting with ";" ignored. The files are Windows-1252 text
// with CR LF or LF line ends.
#include <QString>
#include <QStringList>

#include <vector>

namespace tolvar {

class IniFile {
 public:
  // An unreadable file reads as empty.
  static IniFile Load(const QString& sFile);
  static IniFile Parse(const QByteArray& bytes);

  // The key's value, or sDefault (trailing spaces removed) when the section
  // or key is missing. Values are cut to 2047 characters.
  QString Value(const QString& sSection, const QString& sKey, const QString& sDefault) const;
  QStringList SectionNames() const;

 private:
  struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> keys;
  };
  const Section* Find(const QString& sSection) const;
  std::vector<Section> m_sections;
};

// One value of an INI file (see IniFile).
QString ReadIniString(const QString& sFile, const QString& sSection, const QString& sKey,
                      const QString& sDefault);

}  // namespace tolvar
