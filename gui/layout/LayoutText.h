// SPDX-License-Identifier: MIT
#pragma once
// The desktop's edge of the layout format (layoutfile/ holds the format
// itself): Qt text to and from the Windows-1252 bytes of a layout, the
// letter-case key of its lookups, and the library's line writers over Qt
// text.
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace tolvar {

inline constexpr char kLayoutFilter[] = "Layout Files (*.lyt)|*.lyt|All files (*.*)|*.*";

// The key used to find a path with letter case ignored.
QString LayoutKey(QStringView path);

// The last component of a host or console path.
QString LastComponent(QString path);

// Layout bytes as text; always succeeds.
QString FromLayoutBytes(std::string_view bytes);
// The text as layout bytes; nothing when a character has no Windows-1252 byte.
std::optional<std::string> ToLayoutBytes(QStringView text);

// layoutfile::ParentPath over Qt text.
QString ParentPath(const QString& path);

// layoutfile::KeyLine over Qt text. Text Windows-1252 cannot hold is kept,
// so that the writer can name the line it refuses.
QString KeyLine(const QString& key, const QString& value);

// "kind,path,size,0": the desktop's entry lines never carry a sector.
QString EntryLine(QChar kind, const QString& path, qint64 size);

}  // namespace tolvar
