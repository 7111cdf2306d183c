// SPDX-License-Identifier: MIT
#pragma once
// The configuration document: one XML file, Windows-1252 on disk, read and
// written through paths below its root element.
//
// Paths: empty (the root) or steps "/name" each with at most one predicate
// [@attr="value"]; a value cannot hold a double quote. A path is looked up as
// "//<root>" + path and the first match in document order is the target.
// A section is one such step, relative to the target.
//
// Reads never fail: any problem (no document, malformed path, missing node,
// empty value) gives the caller's default. Writes change memory only;
// SaveConfiguration puts the whole document on disk.
#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tolvar {

class ConfigurationDocument {
 public:
  ConfigurationDocument();
  ~ConfigurationDocument();
  ConfigurationDocument(const ConfigurationDocument&) = delete;
  ConfigurationDocument& operator=(const ConfigurationDocument&) = delete;

  // Loads file; true only when it parses, its root element is named root
  // and its "ver" attribute is exactly version. Otherwise ConfigurationError
  // holds the text to show. Never creates the file.
  bool Open(const QString& file, const QString& root, const QString& version);

  // Writes a fresh document (declaration, empty root with "ver") to file.
  // Leaves the open document alone. True when the file was written.
  bool CreateEmpty(const QString& file, const QString& root, const QString& version);

  // Replaces the opened file atomically (a sibling file, then a rename).
  // False when nothing was opened or the file could not be written; the
  // document in memory is unchanged either way.
  bool SaveConfiguration();

  bool ConfigurationLoaded() const { return m_loaded; }
  const QString& ConfigurationError() const { return m_error; }
  const QString& ConfigurationFile() const { return m_file; }

  // Text content of the target, or defaultValue when missing or empty.
  QString ReadText(const QString& path, const QString& defaultValue) const;

  // Non-empty texts of the target's children matching section, in document
  // order, skipping repeats (letter case ignored), at most max (0: 32767).
  // list is replaced by the texts; the result is their number.
  int ReadTextSection(const QString& path, const QString& section, int max,
                      QStringList& list) const;

  // As ReadTextSection, without a limit, taking each child's "name" attribute.
  int ReadSectionNames(const QString& path, const QString& section, QStringList& list) const;

  // The attribute's value, or defaultValue when the node or attribute is missing
  // or the value is empty.
  QString ReadAttribute(const QString& path, const QString& attribute,
                        const QString& defaultValue) const;
  // Spelled out so a string literal default is a text, not a flag.
  QString ReadAttribute(const QString& path, const QString& attribute,
                        const char* defaultValue) const;
  // "1" gives true, "0" false, anything else isDefault.
  bool ReadAttribute(const QString& path, const QString& attribute, bool isDefault) const;
  // Decimal number in the range of the default's type, else the default.
  qint16 ReadAttribute(const QString& path, const QString& attribute, qint16 defaultValue) const;
  qint32 ReadAttribute(const QString& path, const QString& attribute, qint32 defaultValue) const;
  // Any other default type would convert silently to one of the above and
  // change the range checked; say the type at the call instead.
  template <typename T>
  void ReadAttribute(const QString& path, const QString& attribute, T defaultValue) const = delete;
  // An option button's value: "1" gives 1, "0" gives 0, anything else
  // defaultValue.
  qint16 ReadOption(const QString& path, const QString& attribute, qint16 defaultValue) const;

  // Removes every child of the target matching section. True unless the
  // path or section is malformed; a missing target counts as done.
  // remove is accepted for callers' sake and changes nothing.
  bool DeleteSection(const QString& path, const QString& section, bool remove = true);

  // Sets the text of the target's child section (a bare element name when
  // a new child may be needed). newNode true always appends a new child;
  // false reuses the first matching one. The target must exist: missing
  // ancestors are never created, and the result is then false.
  bool WriteText(const QString& path, const QString& section, const QString& value,
                 bool newNode = false);
  bool WriteAttribute(const QString& path, const QString& section, const QString& attribute,
                      const QString& value, bool newNode = false);

 private:
  // The first element the path selects; null when none or malformed.
  pugi::xml_node Select(const QString& path) const;
  // The element a write goes to, created with its indentation when needed.
  pugi::xml_node SectionForWrite(const QString& path, const QString& section, bool newNode);

  std::unique_ptr<pugi::xml_document> m_document;
  bool m_loaded = false;
  QString m_root;  // paths are looked up as "//" + m_root + path
  QString m_file;
  QString m_error;
};

}  // namespace tolvar
