// SPDX-License-Identifier: MIT
#include "gui/jobs/JobFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "platform/Cp1252.h"

namespace tolvar {
namespace {

// The product name printed at the right of the banner's title line.
const char kProduct[] = "TolvarGUI v1.2.0";

// The banner lines (without "ECHO"), ending with an arrow towards the command.
QStringList BannerLines(JobKind kind) {
  // The title is padded so it matches the 58-dot lines. ".. Ironloom" (11) plus 28 spaces plus the
  // 19-character tail makes 58. ".. Unloom" gets 30 spaces. qMax keeps at least one space if the
  // tail grows.
  const QString dots56 = QStringLiteral(" ") + QString(56, '.');
  const QString dots58 = QString(58, '.');
  QString title = QStringLiteral(".. ") +
                  (kind == JobKind::kBuild ? QStringLiteral("Ironloom") : QStringLiteral("Unloom"));
  const QString tail = QLatin1String(kProduct) + QStringLiteral(" ..");
  // "ECHO " + title + spaces + tail is 63 characters.
  title += QString(qMax(1, 63 - 5 - int(title.size()) - int(tail.size())), ' ') + tail;
  return {dots56,
          dots58,
          title,
          QStringLiteral("..                                                      .."),
          kind == JobKind::kBuild
              ? QStringLiteral("..                  READY TO BUILD ISO                  ..")
              : QStringLiteral("..                 READY TO EXTRACT ISO                 .."),
          QStringLiteral("..        Please follow any prompts that may show       .."),
          dots58,
          dots56,
          QStringLiteral("          ..."),
          QStringLiteral("          ..."),
          QStringLiteral("        ......."),
          QStringLiteral("         ....."),
          QStringLiteral("          ..."),
          QStringLiteral("           .")};
}

// Only a space triggers quoting. For example "C:\My Games\a.iso" is quoted, while "C:\Games\a.iso"
// stays bare.
QString QuoteIfSpaced(const QString& s) {
  return s.contains(' ') ? QLatin1Char('"') + s + QLatin1Char('"') : s;
}

// Characters ShellQuote leaves unquoted. Anything else, including spaces and non-ASCII letters,
// makes the whole argument single-quoted.
bool ShellSafe(QChar c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         QStringLiteral("-_./=:,+@%").contains(c);
}

}  // namespace

// -buffer goes in only with -pad and a positive size. So pad with 0 gives just "-pad", and no pad
// with 32 gives neither flag. The layout, folder and image always follow in this order.
JobCommand BuildCommand(const QString& makerExe, bool pad, int edgeBufferMB, const QString& layout,
                        const QString& sourceFolder, const QString& image) {
  JobCommand c{makerExe, {}};
  if (pad)
    c.arguments << QStringLiteral("-pad");
  if (pad && edgeBufferMB > 0)
    c.arguments << QStringLiteral("-buffer") << QString::number(edgeBufferMB);
  c.arguments << QStringLiteral("-order") << layout << QStringLiteral("-newlayoutformat")
              << sourceFolder << image;
  return c;
}

JobCommand ExtractCommand(const QString& extractExe, const QString& image,
                          const QString& outputFolder) {
  return {extractExe, {image, QStringLiteral("-o"), outputFolder}};
}

QString BatchCommandLine(const JobCommand& command) {
  QStringList parts{QuoteIfSpaced(command.program)};
  for (const QString& a : command.arguments)
    parts << QuoteIfSpaced(a);
  return parts.join(' ');
}

// An empty string becomes '' so it still counts as an argument. Inside single quotes each '
// becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
QString ShellQuote(const QString& s) {
  if (!s.isEmpty() && std::all_of(s.begin(), s.end(), ShellSafe))
    return s;
  QString quoted = s;
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ShellCommandLine(const JobCommand& command) {
  QStringList parts{ShellQuote(command.program)};
  for (const QString& a : command.arguments)
    parts << ShellQuote(a);
  return parts.join(' ');
}

// Every line, banner included, ends in CR LF, including the last. When Cp1252FromUtf8 yields
// nothing, the UTF-8 text is written unchanged.
QByteArray BatchFileBytes(JobKind kind, const QString& commandLine) {
  QStringList lines{QStringLiteral("@ECHO OFF")};
  for (const QString& l : BannerLines(kind))
    lines << QStringLiteral("ECHO ") + l;
  lines << commandLine << QStringLiteral("pause");
  const std::string text =
      (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString();
  const auto cp1252 = Cp1252FromUtf8(text);
  // A character the code page lacks cannot reach the Windows console intact.
  const std::string bytes = cp1252 ? *cp1252 : text;
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The banner lines are shell-quoted because they hold spaces and dots. They are not shell-safe
// characters.
QByteArray ShellScriptBytes(JobKind kind, const JobCommand& command, const QString& statusFile) {
  QStringList lines{QStringLiteral("#!/bin/sh")};
  for (const QString& l : BannerLines(kind))
    lines << QStringLiteral("echo ") + ShellQuote(l);
  lines << ShellCommandLine(command);
  if (!statusFile.isEmpty()) {
    const QString part = ShellQuote(statusFile + QStringLiteral(".part"));
    // $? is saved straight after the command, before printf or mv can replace it. The write and
    // rename errors are silenced so a failure there does not show in the terminal.
    lines << QStringLiteral("status=$?")
          << QStringLiteral("printf '%s\\n' \"$status\" > ") + part +
                 QStringLiteral(" 2>/dev/null && mv -f ") + part + QLatin1Char(' ') +
                 ShellQuote(statusFile) + QStringLiteral(" 2>/dev/null");
  }
  lines << QStringLiteral("printf '%s' 'Press ENTER to continue . . . '")
        << QStringLiteral("read -r _");
  return (lines.join('\n') + '\n').toUtf8();
}

QString JobFilePath(JobKind kind, bool batchOnly, const QString& userFolder,
                    const QString& layoutOrImage, const QString& extension) {
  if (batchOnly) {
    const QFileInfo f(layoutOrImage);
    const QString stem = f.path() + QLatin1Char('/') + f.completeBaseName();
    return stem +
           (kind == JobKind::kBuild ? QStringLiteral(" BUILD ISO")
                                    : QStringLiteral(" EXTRACT ISO")) +
           extension;
  }
  return userFolder + QLatin1Char('/') +
         (kind == JobKind::kBuild ? QStringLiteral("ISO BUILD - Default")
                                  : QStringLiteral("ISO EXTRACT - Default")) +
         extension;
}

// Only character codes are tested. For example "Café: Disc 1" becomes "Caf Disc 1", with é and the
// colon dropped.
QString CleanFolderName(const QString& name) {
  QString out;
  for (QChar c : name) {
    if (c.unicode() < 32 || c.unicode() > 126)
      continue;
    if (QStringLiteral("\\/:*?\"<>|").contains(c))
      continue;
    out += c;
  }
  return out.trimmed();
}

// A slash is added to the parent unless it already ends with one. A path is free when it does not
// exist or is a folder with no entries, hidden and system ones included. An existing file counts
// as taken. Numbering starts at " (2)".
QString FreeOutputFolder(const QString& parent, const QString& name) {
  const QString base = parent.endsWith('/') ? parent : parent + QLatin1Char('/');
  auto taken = [](const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
      return false;
    return !(info.isDir() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                QDir::Hidden | QDir::System));
  };
  QString candidate = base + name;
  for (int n = 2; taken(candidate); ++n) {
    candidate = base + name + QStringLiteral(" (%1)").arg(n);
  }
  return candidate;
}

}  // namespace tolvar
