// SPDX-License-Identifier: MIT
#pragma once
// The dashboards a console may run, recognised by their SYST line, and how
// each writes drive-letter paths on its FTP server.
#include <QString>

namespace tolvar::remote {

// Single bits, so a window can hold the set it accepts.
namespace Dashboard {
constexpr quint16 kUnknown = 1;
constexpr quint16 kAvalaunch = 2;
constexpr quint16 kUnleashX = 4;
constexpr quint16 kEvolutionX = 8;
constexpr quint16 kAll = kUnknown | kAvalaunch | kUnleashX | kEvolutionX;
}  // namespace Dashboard

// How the server writes F:\Games\Demo.
namespace PathFormat {
constexpr quint16 kNotLearned = 0;
constexpr quint16 kWithColon = 1;     // /F:/Games/Demo
constexpr quint16 kWithoutColon = 2;  // /F/Games/Demo
}  // namespace PathFormat

// The dashboard named by the first line of a SYST reply (lines joined by
// CR LF); only the exact lines of the supported versions count.
quint16 DashboardFromSystemReply(const QString& systemReply);
// "Avalaunch", "UnleashX", "EvolutionX" or "Unknown".
QString DashboardName(quint16 dashboard);
// The path format a dashboard is known to use; kNotLearned for unknown ones.
quint16 PresetPathFormat(quint16 dashboard);

}  // namespace tolvar::remote
