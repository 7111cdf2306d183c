#pragma once
// Text rules of layout files shared by the parser and the writers, free of
// I/O: entry and header lines, numbers, paths and the file encoding.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tolvar {

// First sector of layer 1 on a dual-layer disc.
inline constexpr qint64 kLayer1StartSector = 1715632;

inline constexpr char kLayoutFilter[] = "Layout Files (*.lyt)|*.lyt|All files (*.*)|*.*";

// The key used to find a path with letter case ignored.
QString LayoutKey(QStringView path);

// The path without its last component; "\" for a top-level entry and for
// the root itself.
QString ParentPath(QStringView path);

// True when the path names something directly or at any depth below
// folder (the root "\" holds every other path).
bool IsBelow(QStringView path, QStringView folder, Qt::CaseSensitivity cs);

// "type,path,size,0": entry lines never carry a sector.
QString EntryLine(QChar type, const QString& path, qint64 size);

// "# " + key filled with blanks to 11 characters + " : " + value.
QString KeyLine(const QString& key, const QString& value);

struct HeaderFact {
  QString key;  // empty for a comment line without a colon
  QString value;
};

// A header comment line ("#..."): with a colon from the second character on,
// the trimmed key before it and the trimmed value after it; otherwise no key
// and the text after "#" without trailing blanks.
HeaderFact ParseHeaderFact(QStringView line);

// A number field read the forgiving way: leading blanks, a sign, digits; what
// follows is ignored, no digits read as 0, too many digits stop at the limit.
qint64 LayoutNumber(QStringView field);

// The last component of a host or console path.
QString LastComponent(QString path);

// The lines of a text; CR LF and LF both end a line, and the end of the
// last line needs no line end.
QStringList SplitLines(const QString& text);

// Layout files are Windows-1252. Decoding always succeeds; encoding fails
// when a character has no Windows-1252 byte.
QString DecodeLayoutBytes(const QByteArray& bytes);
std::optional<QByteArray> EncodeLayoutLines(const QStringList& lines);

// Every line with a CR LF line end, as the program writes them.
QString JoinCrLf(const QStringList& lines);

}  // namespace tolvar
