// SPDX-License-Identifier: MIT
#include "gui/remote/Dashboard.h"

namespace tolvar::remote {

// Only the first line counts, compared whole, so another version string, an extra space or an
// empty reply gives kUnknown.
quint16 DashboardFromSystemReply(const QString& systemReply) {
  const QString first = systemReply.section(QStringLiteral("\r\n"), 0, 0);
  if (first == QLatin1String("215 UNIX emulation by Avalaunch 0.47.5"))
    return Dashboard::kAvalaunch;
  if (first == QLatin1String("215 UNIX emulated by UnleashX 0.36.0620A"))
    return Dashboard::kUnleashX;
  if (first == QLatin1String("215 UNIX Type: L8"))
    return Dashboard::kEvolutionX;
  return Dashboard::kUnknown;
}

// Takes one value: a combined set such as kAll matches no case and gives "Unknown".
QString DashboardName(quint16 dashboard) {
  switch (dashboard) {
    case Dashboard::kAvalaunch:
      return QStringLiteral("Avalaunch");
    case Dashboard::kUnleashX:
      return QStringLiteral("UnleashX");
    case Dashboard::kEvolutionX:
      return QStringLiteral("EvolutionX");
    default:
      return QStringLiteral("Unknown");
  }
}

// kUnknown, and any combination of bits, falls to kNotLearned.
quint16 PresetPathFormat(quint16 dashboard) {
  switch (dashboard) {
    case Dashboard::kAvalaunch:
      return PathFormat::kWithColon;
    case Dashboard::kUnleashX:
    case Dashboard::kEvolutionX:
      return PathFormat::kWithoutColon;
    default:
      return PathFormat::kNotLearned;
  }
}

}  // namespace tolvar::remote
