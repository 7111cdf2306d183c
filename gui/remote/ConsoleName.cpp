// SPDX-License-Identifier: MIT
#include "gui/remote/ConsoleName.h"

#include <QCoreApplication>
#include <QStringList>

namespace tolvar::remote {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("ConsoleName", text);
}

bool IsControl(QChar c) {
  const char16_t u = c.unicode();
  // C0 is below 0x20, DEL is 0x7F, C1 runs from 0x80 to 0x9F.
  return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

bool IsDriveStep(const QString& step) {
  // "C", "C:" and "e" pass; "CC", "1:" and a non-ASCII letter fail.
  return (step.size() == 1 || (step.size() == 2 && step[1] == QLatin1Char(':'))) &&
         step[0].isLetter() && step[0].unicode() < 0x80;
}

}  // namespace

bool HoldsControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (IsControl(c))
      return true;
  }
  return false;
}

QString ConsoleNameProblem(const QString& name) {
  // Trimmed only for this test: "   " is refused, but " a " passes with its spaces.
  if (name.trimmed().isEmpty())
    return Tr("The name is empty.");
  if (name == QLatin1String(".") || name == QLatin1String(".."))
    return Tr("The name \"%1\" stands for a folder step.").arg(name);
  for (const QChar c : name) {
    if (IsControl(c))
      return Tr("The name holds a control character.");
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
      return Tr("The name holds \"%1\".").arg(c);
  }
  // Counted in UTF-8 bytes, not characters: 128 two-byte characters make 256 bytes and are
  // refused.
  if (name.toUtf8().size() > kMaxConsoleNameBytes)
    return Tr("The name is longer than %1 bytes.").arg(kMaxConsoleNameBytes);
  return QString();
}

QString ConsolePathProblem(const QString& ftpPath) {
  if (ftpPath == QLatin1String("/"))
    return QString();
  QString path = ftpPath;
  // Example: "/C:/Games/" becomes "C:/Games", split into "C:" and "Games"; the drive step is
  // skipped and "Games" is checked. "//x" leaves an empty first step, which is refused as empty.
  const bool absolute = path.startsWith(QLatin1Char('/'));
  if (absolute)
    path.remove(0, 1);
  if (path.endsWith(QLatin1Char('/')))
    path.chop(1);
  const QStringList steps = path.split(QLatin1Char('/'));
  for (qsizetype i = 0; i < steps.size(); ++i) {
    // In a relative path "C:" is an ordinary step, so it is refused for its colon.
    if (i == 0 && absolute && IsDriveStep(steps[i]))
      continue;
    const QString problem = ConsoleNameProblem(steps[i]);
    if (!problem.isEmpty())
      return problem;
  }
  return QString();
}

QString ConsoleChildPath(const QString& folder, const QString& name) {
  if (!IsUsableConsoleName(name) || !ConsolePathProblem(folder).isEmpty())
    return QString();
  // "/C:/" and "a" give "/C:/a"; "/C:" and "a" give the same.
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace tolvar::remote
