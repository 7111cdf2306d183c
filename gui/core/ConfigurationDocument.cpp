// SPDX-License-Identifier: MIT
#include "gui/core/ConfigurationDocument.h"

#include <QFile>
#include <QSaveFile>

#include <pugixml.hpp>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/ConfigEncoding.h"
#include "gui/core/ConfigPath.h"
#include "platform/Cp1252.h"

namespace tolvar {
namespace {

// This is written in front of every saved file, to match the Windows-1252 bytes that
// EncodeConfigText produces.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n";
constexpr char kLoadHeading[] = "Error while loading configuration file\r\n\r\n";
// This is the cap used when a caller gives no positive limit.
constexpr int kUnlimited = 32767;

// Comments and processing instructions are kept so a hand-edited file keeps
// them; whitespace-only text is kept so its indentation survives a save.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

// The document holds UTF-8, since it is loaded with encoding_utf8, so names and values cross over
// through UTF-8.
std::string Utf8(const QString& text) {
  return text.toStdString();
}
QString FromUtf8(const char* text) {
  return QString::fromUtf8(text);
}

// An empty text counts as blank.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The node after `node` in document order within `scope`'s subtree, or null.
// Documents are walked this way, never by recursion: a hand-edited file may
// nest deeper than any stack.
pugi::xml_node NextWithin(pugi::xml_node node, pugi::xml_node scope) {
  // This is a pre-order walk. For a scope with children A (holding B) and C, it yields A, B, C and
  // then null.
  if (node.first_child())
    return node.first_child();
  // It climbs until an ancestor has a next sibling, stopping at scope so the walk never leaves the
  // subtree.
  while (node != scope && !node.next_sibling())
    node = node.parent();
  return node == scope ? pugi::xml_node() : node.next_sibling();
}

// Text content as a reader sees it: whitespace-only text is layout, not value.
void AppendTextContent(pugi::xml_node node, std::string& out) {
  // Text of nested elements is joined in document order. For <a>\r\n\t<b>x</b>\r\n</a> the result
  // is "x".
  for (pugi::xml_node n = NextWithin(node, node); n; n = NextWithin(n, node)) {
    // CDATA always counts, even when it holds only whitespace.
    if (n.type() == pugi::node_cdata) {
      out += n.value();
    } else if (n.type() == pugi::node_pcdata) {
      if (!IsBlank(n.value()))
        out += n.value();
    }
  }
}

QString TextContent(pugi::xml_node node) {
  std::string text;
  AppendTextContent(node, text);
  return QString::fromStdString(text);
}

bool MatchesStep(pugi::xml_node node, const ConfigPathStep& step) {
  // Names are compared exactly, with letter case mattering.
  if (node.type() != pugi::node_element || step.name != node.name())
    return false;
  if (!step.hasPredicate)
    return true;
  const pugi::xml_attribute attribute = node.attribute(step.attribute.c_str());
  // An attribute that is present matches only an equal value. An empty value matches value "", and
  // a missing attribute never matches.
  return attribute && step.value == attribute.value();
}

// True when node ends the path "//root/step1/.../stepN".
bool MatchesPath(pugi::xml_node node, const std::string& root,
                 const std::vector<ConfigPathStep>& steps) {
  // The steps are matched from the last one back while climbing parents. For "/a/b" under root
  // cfg, the node must be b, its parent a, and a's parent an element named cfg.
  for (size_t i = steps.size(); i-- > 0;) {
    if (!MatchesStep(node, steps[i]))
      return false;
    node = node.parent();
  }
  // With no steps, the node itself must be an element named root. Any such element qualifies, not
  // only the document element.
  return node.type() == pugi::node_element && root == node.name();
}

// First element of the document, in document order, that the path selects.
pugi::xml_node FindFirst(const pugi::xml_document& document, const std::string& root,
                         const std::vector<ConfigPathStep>& steps) {
  // Each lookup walks the whole document from the start, so the first match in document order
  // wins.
  for (pugi::xml_node node = NextWithin(document, document); node;
       node = NextWithin(node, document)) {
    if (MatchesPath(node, root, steps))
      return node;
  }
  return {};
}

pugi::xml_node FirstMatchingChild(pugi::xml_node parent, const ConfigPathStep& section) {
  // Only direct children are looked at.
  for (pugi::xml_node child : parent.children()) {
    if (MatchesStep(child, section))
      return child;
  }
  return {};
}

// Adds a value to a list unless empty or already there ignoring letter case.
bool AppendDistinct(QStringList& list, const QString& value) {
  // The first spelling is kept, so "Foo" blocks a later "foo".
  if (value.isEmpty() || list.contains(value, Qt::CaseInsensitive))
    return false;
  list.append(value);
  return true;
}

QString NameOf(pugi::xml_node node) {
  // A missing attribute yields an empty value, which AppendDistinct then drops.
  return FromUtf8(node.attribute("name").value());
}

// The values of the target's children that match the section, in document
// order, without empty ones or repeats, at most limit of them.
int CollectDistinct(pugi::xml_node target, const std::optional<ConfigPathStep>& section, int limit,
                    QString (*valueOf)(pugi::xml_node), QStringList& list) {
  // The list is cleared even on failure, so a missing target or malformed section leaves it empty
  // and returns 0.
  list.clear();
  if (!target || !section)
    return 0;
  for (pugi::xml_node child : target.children()) {
    if (!MatchesStep(child, *section))
      continue;
    AppendDistinct(list, valueOf(child));
    // The limit counts kept values only: with limit 1 the loop stops after the first distinct
    // non-empty value.
    if (list.size() >= limit)
      break;
  }
  return int(list.size());
}

// The whole serialised text is gathered in memory so EncodeConfigText can convert it in one pass.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

// A name the code page cannot hold would turn into a reference and leave a
// file nobody can read back.
bool NamesFitCp1252(const pugi::xml_document& document) {
  for (pugi::xml_node node = NextWithin(document, document); node;
       node = NextWithin(node, document)) {
    // Only element and processing-instruction names and attribute names are checked. Text and
    // attribute values can still fall back to references.
    if (node.type() != pugi::node_element && node.type() != pugi::node_pi)
      continue;
    if (!Cp1252FromUtf8(node.name()))
      return false;
    for (pugi::xml_attribute attribute : node.attributes()) {
      if (!Cp1252FromUtf8(attribute.name()))
        return false;
    }
  }
  return true;
}

// Writes a sibling file and renames it over file, so a failure at any point
// leaves the previous file intact.
bool WriteDocument(const pugi::xml_document& document, const QString& path) {
  // Nothing is written for an empty path, or when a name cannot be stored in Windows-1252.
  if (path.isEmpty() || !NamesFitCp1252(document))
    return false;
  StringWriter writer;
  // format_raw adds no indentation, so the layout is exactly the whitespace text nodes kept at
  // load. The declaration is left out because kDeclaration is put in front instead.
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  const std::string bytes = kDeclaration + EncodeConfigText(writer.text) + "\r\n";
  // QSaveFile writes to a temporary file that commit renames over path.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // Connection profiles keep console passwords here: readable by the user only.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // On a short write, cancelWriting makes sure commit cannot replace the previous file with a
  // partial one.
  if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// "[ERR_XMLPARSE<code>] <reason>", the line without tabs, "Line: n  Position: n".
// Without an offset, `shown` stands where the line would.
QString ParseErrorText(int code, const char* reason, std::string_view text,
                       std::optional<size_t> offset, const QString& shown = QString()) {
  // Without an offset, line and position stay 0 and shown takes the place of the source line.
  QString line = shown;
  size_t lineNumber = 0;
  size_t column = 0;
  if (offset) {
    const size_t at = std::min(*offset, text.size());
    // The search starts before at, so an offset sitting on a '\n' belongs to the line that newline
    // ends. Offset 0 always means the first line.
    const size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t begin = (lineStart == std::string_view::npos || at == 0) ? 0 : lineStart + 1;
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos)
      end = text.size();
    // For "ab\ncd" at offset 4, begin is 3 and the line is "cd", giving Line: 2 Position: 2.
    std::string_view source = text.substr(begin, end - begin);
    // The CR of a CR LF ending is not shown.
    if (!source.empty() && source.back() == '\r')
      source.remove_suffix(1);
    line = QString::fromUtf8(source.data(), qsizetype(source.size())).remove(QLatin1Char('\t'));
    lineNumber = 1;
    for (size_t i = 0; i < begin; ++i)
      lineNumber += text[i] == '\n' ? 1 : 0;
    const std::string_view before = text.substr(begin, at - begin);
    // The column counts UTF-16 units of the text before the offset, tabs included, even though
    // tabs are removed from the shown line.
    column = size_t(QString::fromUtf8(before.data(), qsizetype(before.size())).size()) + 1;
  }
  return QString::fromLatin1(kLoadHeading) + QStringLiteral("[ERR_XMLPARSE%1] ").arg(code) +
         FromUtf8(reason) + QStringLiteral("\r\n") + line + QStringLiteral("\r\n") +
         QStringLiteral("Line: %1  Position: %2").arg(lineNumber).arg(column);
}

// A file that cannot be read has no line to show: the file itself stands
// there, so the user knows which one is missing.
QString FileErrorText(pugi::xml_parse_status status, const QString& path) {
  // A result is built only to borrow pugixml's description of the status.
  pugi::xml_parse_result result;
  result.status = status;
  return ParseErrorText(int(status), result.description(), {}, std::nullopt, path);
}

}  // namespace

ConfigurationDocument::ConfigurationDocument()
    : m_document(std::make_unique<pugi::xml_document>()) {}
ConfigurationDocument::~ConfigurationDocument() = default;

bool ConfigurationDocument::Open(const QString& path, const QString& rootName,
                                 const QString& versionText) {
  // All state is reset before any check, so a failed Open leaves an empty, unloaded document and
  // every read gives defaults.
  m_root = rootName;
  m_file = path;
  m_error.clear();
  m_loaded = false;
  m_document = std::make_unique<pugi::xml_document>();

  QFile file(path);
  // Checking existence first lets a missing file be reported apart from one that cannot be opened.
  if (!file.exists()) {
    m_error = FileErrorText(pugi::status_file_not_found, path);
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    m_error = FileErrorText(pugi::status_io_error, path);
    return false;
  }
  const QByteArray bytes = file.readAll();
  // Whatever the file's encoding, the parser always gets UTF-8, which is why encoding_utf8 is
  // passed below.
  const std::string text = DecodeConfigBytes(std::string_view(bytes.constData(), bytes.size()));
  const pugi::xml_parse_result result =
      m_document->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) {
    m_error = ParseErrorText(int(result.status), result.description(), text,
                             size_t(std::max<std::ptrdiff_t>(result.offset, 0)));
    return false;
  }

  const pugi::xml_node root = m_document->document_element();
  // The root name must match exactly, with letter case mattering.
  if (FromUtf8(root.name()) != rootName) {
    m_error = QString::fromLatin1(kLoadHeading) +
              QStringLiteral("[ERR_XMLROOT] Unrecognized configuration file");
    return false;
  }
  const pugi::xml_attribute version = root.attribute("ver");
  // A missing "ver" fails just like a different one, since only an exact text match is accepted.
  if (!version || FromUtf8(version.value()) != versionText) {
    m_error = QString::fromLatin1(kLoadHeading) +
              QStringLiteral("[ERR_XMLVER] Unrecognized configuration version");
    return false;
  }
  // m_loaded becomes true only here, after parsing, the root name and the version have all been
  // accepted.
  m_loaded = true;
  return true;
}

bool ConfigurationDocument::CreateEmpty(const QString& file, const QString& rootName,
                                        const QString& version) {
  const std::string root = Utf8(rootName);
  // Only the root name is checked. The version is stored as an attribute value, which can hold any
  // text.
  if (!IsConfigName(root))
    return false;
  pugi::xml_document document;
  pugi::xml_node element = document.append_child(root.c_str());
  element.append_attribute("ver").set_value(Utf8(version).c_str());
  // The line break puts the closing tag on its own line. SectionForWrite later reuses this text
  // node as indentation.
  element.append_child(pugi::node_pcdata).set_value("\r\n");
  return WriteDocument(document, file);
}

bool ConfigurationDocument::SaveConfiguration() {
  return m_loaded && WriteDocument(*m_document, m_file);
}

pugi::xml_node ConfigurationDocument::Select(const QString& path) const {
  if (!m_loaded)
    return {};
  // The path is parsed on every call, and a malformed one selects nothing.
  const auto steps = ParseConfigPath(Utf8(path));
  if (!steps)
    return {};
  return FindFirst(*m_document, Utf8(m_root), *steps);
}

QString ConfigurationDocument::ReadText(const QString& path, const QString& defaultValue) const {
  const pugi::xml_node target = Select(path);
  if (!target)
    return defaultValue;
  const QString text = TextContent(target);
  // An element holding only whitespace has empty content, so it also gives the default.
  return text.isEmpty() ? defaultValue : text;
}

int ConfigurationDocument::ReadTextSection(const QString& path, const QString& section, int max,
                                           QStringList& list) const {
  // A malformed section parses to nullopt, which CollectDistinct turns into an empty list and 0.
  return CollectDistinct(Select(path), ParseConfigSection(Utf8(section)),
                         max <= 0 ? kUnlimited : max, TextContent, list);
}

int ConfigurationDocument::ReadSectionNames(const QString& path, const QString& section,
                                            QStringList& list) const {
  return CollectDistinct(Select(path), ParseConfigSection(Utf8(section)), kUnlimited, NameOf, list);
}

QString ConfigurationDocument::ReadAttribute(const QString& path, const QString& attribute,
                                             const QString& defaultValue) const {
  const pugi::xml_node target = Select(path);
  if (!target)
    return defaultValue;
  // A missing attribute reads as an empty value, which falls back to the default below.
  const QString value = FromUtf8(target.attribute(Utf8(attribute).c_str()).value());
  return value.isEmpty() ? defaultValue : value;
}

QString ConfigurationDocument::ReadAttribute(const QString& path, const QString& attribute,
                                             const char* defaultValue) const {
  return ReadAttribute(path, attribute, QString::fromUtf8(defaultValue));
}

bool ConfigurationDocument::ReadAttribute(const QString& path, const QString& attribute,
                                          bool isDefault) const {
  // Reading with an empty default lets a missing attribute and an unlisted value such as "true"
  // both end in isDefault.
  const QString value = ReadAttribute(path, attribute, QString());
  if (value == QLatin1String("1"))
    return true;
  if (value == QLatin1String("0"))
    return false;
  return isDefault;
}

qint16 ConfigurationDocument::ReadOption(const QString& path, const QString& attribute,
                                         qint16 defaultValue) const {
  const QString value = ReadAttribute(path, attribute, QString());
  if (value == QLatin1String("1"))
    return 1;
  if (value == QLatin1String("0"))
    return 0;
  return defaultValue;
}

qint16 ConfigurationDocument::ReadAttribute(const QString& path, const QString& attribute,
                                            qint16 defaultValue) const {
  bool ok = false;
  // toShort fails on empty text or a value outside qint16. For example, "40000" gives the default.
  const qint16 value = ReadAttribute(path, attribute, QString()).toShort(&ok, 10);
  return ok ? value : defaultValue;
}

qint32 ConfigurationDocument::ReadAttribute(const QString& path, const QString& attribute,
                                            qint32 defaultValue) const {
  bool ok = false;
  // toInt fails the same way, here checked against the qint32 range.
  const qint32 value = ReadAttribute(path, attribute, QString()).toInt(&ok, 10);
  return ok ? value : defaultValue;
}

bool ConfigurationDocument::DeleteSection(const QString& path, const QString& sectionName,
                                          bool /*remove*/) {
  const auto steps = ParseConfigPath(Utf8(path));
  const auto section = ParseConfigSection(Utf8(sectionName));
  // A malformed path or section is rejected before the loaded check, so it returns false even with
  // no document.
  if (!steps || !section)
    return false;
  if (!m_loaded)
    return true;
  pugi::xml_node target = FindFirst(*m_document, Utf8(m_root), *steps);
  if (!target)
    return true;
  // The matches are gathered first, because removing children during the children() loop would
  // break that iteration.
  std::vector<pugi::xml_node> doomed;
  for (pugi::xml_node child : target.children()) {
    if (MatchesStep(child, *section))
      doomed.push_back(child);
  }
  for (pugi::xml_node child : doomed) {
    // The indentation in front of a removed element goes with it, so a list
    // rewritten on every run does not pile up blank lines.
    const pugi::xml_node before = child.previous_sibling();
    // Only the whitespace text node right before the element is removed.
    if (before.type() == pugi::node_pcdata && IsBlank(before.value()))
      target.remove_child(before);
    target.remove_child(child);
  }
  return true;
}

pugi::xml_node ConfigurationDocument::SectionForWrite(const QString& path,
                                                      const QString& sectionName, bool newNode) {
  const auto section = ParseConfigSection(Utf8(sectionName));
  // Select runs only when the section parsed, so a malformed section gives null as well.
  pugi::xml_node target = section ? Select(path) : pugi::xml_node();
  if (!target)
    return {};
  if (!newNode) {
    // An existing child is reused even when the section has a predicate. Only creating a new child
    // needs a bare name.
    if (pugi::xml_node existing = FirstMatchingChild(target, *section))
      return existing;
  }
  // A new child is named by the section, so a predicate cannot create one.
  if (section->hasPredicate)
    return {};

  // The depth is the number of '/' in the path. For example, "/a" gives depth 1, so the new child
  // gets two tabs and the closing tag one.
  const auto depth = size_t(path.count(QLatin1Char('/')));
  const std::string before = "\r\n" + std::string(depth + 1, '\t');
  const std::string after = "\r\n" + std::string(depth, '\t');
  // The trailing text node, normally the line break before the target's closing tag, becomes the
  // indentation in front of the new child. If the target ends in some other node, a text node is
  // added for this.
  pugi::xml_node last = target.last_child();
  if (last.type() != pugi::node_pcdata)
    last = target.append_child(pugi::node_pcdata);
  last.set_value(before.c_str());
  pugi::xml_node element = target.append_child(section->name.c_str());
  // This puts the target's closing tag back on its own line at the target's indentation.
  target.append_child(pugi::node_pcdata).set_value(after.c_str());
  return element;
}

bool ConfigurationDocument::WriteText(const QString& path, const QString& section,
                                      const QString& value, bool newNode) {
  pugi::xml_node element = SectionForWrite(path, section, newNode);
  if (!element)
    return false;
  // Old text and child elements are all dropped, so an empty value leaves an empty element.
  element.remove_children();
  if (!value.isEmpty())
    element.append_child(pugi::node_pcdata).set_value(Utf8(value).c_str());
  return true;
}

bool ConfigurationDocument::WriteAttribute(const QString& path, const QString& section,
                                           const QString& attributeName, const QString& value,
                                           bool newNode) {
  const std::string name = Utf8(attributeName);
  // The attribute name is checked before SectionForWrite, so a bad name cannot leave a newly
  // created element behind.
  if (!IsConfigName(name))
    return false;
  pugi::xml_node element = SectionForWrite(path, section, newNode);
  if (!element)
    return false;
  // An existing attribute keeps its place and only gets the new value.
  pugi::xml_attribute attribute = element.attribute(name.c_str());
  if (!attribute)
    attribute = element.append_attribute(name.c_str());
  attribute.set_value(Utf8(value).c_str());
  return true;
}

}  // namespace tolvar
