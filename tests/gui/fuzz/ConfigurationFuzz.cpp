// SPDX-License-Identifier: MIT
// The configuration document under libFuzzer: any bytes as the file (any
// depth, size or encoding), opened, read along every kind of path, written
// to and saved. A refused file always says why, and a saved file always
// opens again: the settings of a session are never lost to a save.
#include <QString>
#include <QStringList>

#include "gui/core/ConfigurationDocument.h"
#include "tests/gui/fuzz/FuzzInputFile.h"

namespace {

const QString kRoot = QStringLiteral("tolvargui");
const QString kVersion = QStringLiteral("1.2.0");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString file = tolvar::fuzz::InputFile("TolvarGUI.xml");
  tolvar::fuzz::WriteInput(file, data, size);
  tolvar::ConfigurationDocument config;
  if (!config.Open(file, kRoot, kVersion)) {
    if (config.ConfigurationError().isEmpty())
      __builtin_trap();
    return 0;
  }
  // The root's text walks the whole document.
  config.ReadText(QString(), QString());
  config.ReadText(QStringLiteral("/forms/frmlog/font"), QString());
  config.ReadAttribute(QStringLiteral("/forms/frmlog/position"), QStringLiteral("top"), 0);
  QStringList list;
  config.ReadTextSection(QStringLiteral("/recent"), QStringLiteral("layout"), 10, list);
  config.ReadSectionNames(QStringLiteral("/preferences/patches"), QStringLiteral("patch"), list);
  config.ReadAttribute(QStringLiteral("/connections/connection[@name=\"Xbox\"]"),
                       QStringLiteral("ip"), QString());
  config.DeleteSection(QStringLiteral("/recent"), QStringLiteral("layout"));
  config.WriteText(QString(), QStringLiteral("fuzz"),
                   QString::fromUtf8("a & <b> \"c\" \xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"));
  config.WriteAttribute(QString(), QStringLiteral("fuzz"), QStringLiteral("v"),
                        QStringLiteral("1\r\n2\t'"));
  if (config.SaveConfiguration()) {
    tolvar::ConfigurationDocument saved;
    if (!saved.Open(file, kRoot, kVersion))
      __builtin_trap();
  }
  return 0;
}
