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

  // Loads sFile; true only when it parses, its root element is named sRoot
  // and its "ver" attribute is exactly sVersion. Otherwise ConfigurationError
  // holds the text to show. Never creates the file.
  bool OpenConfigurationXMF(const QString& sFile, const QString& sRoot, const QString& sVersion);

  // Writes a fresh document (declaration, empty root with "ver") to sFile.
  // Leaves the open document alone. True when the file was written.
  bool CreateConfigurationXMF(const QString& sFile, const QString& sRoot, const QString& sVersion);

  // Replaces the opened file atomically (a sibling file, then a rename).
  // False when nothing was opened or the file could not be written; the
  // document in memory is unchanged either way.
  bool SaveConfiguration();

  bool ConfigurationLoaded() const { return m_bLoaded; }
  const QString& ConfigurationError() const { return m_sError; }
  const QString& ConfigurationFile() const { return m_sFile; }

  // Text content of the target, or sDefault when missing or empty.
  QString ReadText(const QString& sPath, const QString& sDefault) const;

  // Non-empty texts of the target's children matching sSection, in document
  // order, skipping repeats (letter case ignored), at most nMax (0: 32767).
  // sList is replaced by the texts; the result is their number.
  int ReadTextSection(const QString& sPath, const QString& sSection, int nMax,
                      QStringList& sList) const;

  // As ReadTextSection, without a limit, taking each child's "name" attribute.
  int ReadSectionNames(const QString& sPath, const QString& sSection, QStringList& sList) const;

  // The attribute's value, or sDefault when the node or attribute is missing
  // or the value is empty.
  QString ReadAttribute(const QString& sPath, const QString& sAttribute,
                        const QString& sDefault) const;
  // "1" gives true, "0" false, anything else bDefault.
  bool ReadAttributeBLN(const QString& sPath, const QString& sAttribute, bool bDefault) const;
  // "1" gives 1, "0" gives 0, anything else nDefault.
  qint16 ReadAttributeOPT(const QString& sPath, const QString& sAttribute, qint16 nDefault) const;
  // Decimal number in range, else the default.
  qint16 ReadAttributeINT(const QString& sPath, const QString& sAttribute, qint16 nDefault) const;
  qint32 ReadAttributeLNG(const QString& sPath, const QString& sAttribute, qint32 lDefault) const;

  // Removes every child of the target matching sSection. True unless the
  // path or section is malformed; a missing target counts as done.
  // bRemove is accepted for callers' sake and changes nothing.
  bool DeleteSection(const QString& sPath, const QString& sSection, bool bRemove = true);

  // Sets the text of the target's child sSection (a bare element name when
  // a new child may be needed). bNewNode true always appends a new child;
  // false reuses the first matching one. The target must exist: missing
  // ancestors are never created, and the result is then false.
  bool WriteText(const QString& sPath, const QString& sSection, const QString& sValue,
                 bool bNewNode = false);
  bool WriteAttribute(const QString& sPath, const QString& sSection, const QString& sAttribute,
                      const QString& sValue, bool bNewNode = false);

 private:
  // The first element the path selects; null when none or malformed.
  pugi::xml_node Select(const QString& sPath) const;
  // The element a write goes to, created with its indentation when needed.
  pugi::xml_node SectionForWrite(const QString& sPath, const QString& sSection, bool bNewNode);

  std::unique_ptr<pugi::xml_document> m_document;
  bool m_bLoaded = false;
  QString m_sRoot;  // paths are looked up as "//" + m_sRoot + path
  QString m_sFile;
  QString m_sError;
};

}  // namespace tolvar
