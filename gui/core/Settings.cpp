// SPDX-License-Identifier: MIT
#include "gui/core/Settings.h"

#include "gui/core/ProfileName.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tolvar {
namespace {

// Never a real site: the user points "Get Layouts" at a layout collection.
constexpr char kDefaultDownloadLink[] = "http://layout-download-address-not-set.invalid/";

#ifdef Q_OS_WIN
// Added to the default names of the companion programs; on other systems it is empty, so the
// defaults end in "ironloom" and "unloom".
constexpr char kExeSuffix[] = ".exe";
#else
constexpr char kExeSuffix[] = "";
#endif

// Defaults for the list-view text and background colours, used when the stored colour attribute is
// missing or unreadable.
constexpr quint32 kSystemWindowText = 0x80000008;
constexpr quint32 kSystemWindow = 0x80000005;
// Defaults for the two alternating ledger row colours returned by LedgerFirstColor and
// LedgerSecondColor.
constexpr quint32 kLedgerFirstDefault = 0x00FFFFFF;
constexpr quint32 kLedgerSecondDefault = 0x00F7F7F7;

// Element names below /folders, in the order of the previous-folder fields.
constexpr const char* kFolderKeys[] = {"previousgamefolder", "previouslayoutfolder",
                                       "previousisofolder",  "previousextractfolder",
                                       "previousaclfolder",  "previousftpdownloadfolder"};

// Popup switches 1 to 6, each the "disable" attribute of its element.
constexpr const char* kPopupKeys[] = {"/preferences/popupmessages/optimizefirstmsg",
                                      "/preferences/popupmessages/reloadlayoutwarningmsg",
                                      "/preferences/popupmessages/savelayoutwarningmsg",
                                      "/preferences/popupmessages/acltitleidwarningmsg",
                                      "/preferences/popupmessages/customscriptmsg",
                                      "/preferences/popupmessages/allothermessages"};

// Converts a Latin-1 literal; every key and name in this file goes through it.
QString Q(const char* text) {
  return QString::fromLatin1(text);
}

// Splits "/a/b/c" into the parent "/a/b" and the last step "c".
std::pair<QString, QString> SplitKey(const char* key) {
  const QString path = Q(key);
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // "/preferences/opento" splits into "/preferences" and "opento", the parent and section that
  // WriteAttribute takes.
  return {path.left(slash), path.mid(slash + 1)};
}

// Trims white space with QString::trimmed, then removes one trailing "\" or "/"; a lone separator
// is kept. "C:\Games\" gives "C:\Games".
QString WithoutTrailingSeparator(QString folder) {
  folder = folder.trimmed();
  if (folder.size() > 1 &&
      (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))) {
    folder.chop(1);
  }
  return folder;
}

}  // namespace

// Reads everything once: folders, recent layouts, preferences, popup switches, editor and
// list-view display. When Open fails, nothing is read.
Settings::Settings(const QString& configFile, const QString& installFolder,
                   const QString& startFolder) {
  if (!Open(configFile, Q(kRootName), Q(kVersion)))
    return;
  // The start folder, or the current directory when none was given, is the default passed for
  // every folder entry.
  LoadPreviousFolders(startFolder.isEmpty() ? QDir::currentPath() : startFolder);
  QStringList layouts;
  ReadTextSection(Q("/layoutmru"), Q("layout"), kLayoutMRUSize, layouts);
  // Entries beyond the slot count are ignored; slots with no entry are left as they were.
  for (int i = 0; i < layouts.size() && i < kLayoutMRUSize; ++i)
    m_layoutMRU[i] = layouts[i];
  LoadPreferences(installFolder);
  // One switch per entry of kPopupKeys, each read from its "disable" attribute with false as the
  // default.
  for (int i = 0; i < 6; ++i) {
    m_popupDisabled[i] = ReadAttribute(Q(kPopupKeys[i]), Q("disable"), false);
  }
  LoadExternalEditor();
  m_ledgerView = ReadAttribute(Q("/preferences/listviewdisplay"), Q("asledger"), true);
  m_listViewForeColor = ReadColorAttribute(Q("/preferences/listviewdisplay/listviewtext"),
                                           Q("color"), kSystemWindowText);
  m_listViewBackColor =
      ReadColorAttribute(Q("/preferences/listviewdisplay/listviewback"), Q("color"), kSystemWindow);
}

Settings::~Settings() {
  // Because Shutdown runs on destruction, the folders and recent layouts are written back without
  // an explicit call.
  Shutdown();
}

void Settings::LoadPreviousFolders(const QString& startFolder) {
  for (size_t i = 0; i < m_previousFolder.size(); ++i) {
    const QString path = QStringLiteral("/folders/") + Q(kFolderKeys[i]);
    // Each stored folder loses its trailing separator, so later code can append one.
    m_previousFolder[i] = WithoutTrailingSeparator(ReadText(path, startFolder));
  }
}

void Settings::LoadPreferences(const QString& installFolder) {
  m_optimizer = ReadAttribute(Q("/preferences/optimizer"), Q("name"), QString());
  m_verifyGameFolder =
      ReadAttribute(Q("/preferences/verifygamefolder"), Q("beforecreatingiso"), true);
  m_clearLogOnNew = ReadAttribute(Q("/preferences/clearlog"), Q("whenopeningnewlayout"), true);
  m_askFilename = ReadAttribute(Q("/preferences/whensavinglayout"), Q("askforfilename"), true);
  m_openToViewer = ReadAttribute(Q("/preferences/opento"), Q("viewer"), true);
  const QString folder = installFolder + QLatin1Char('/');
  // The default companion paths are installFolder plus "ironloom" or "unloom" and the platform
  // suffix.
  m_makerEXE = ReadText(Q("/preferences/loomkit/makerexe"), folder + Q("ironloom") + kExeSuffix);
  m_extractEXE = ReadText(Q("/preferences/loomkit/extractexe"), folder + Q("unloom") + kExeSuffix);
  m_terminalProgram = ReadAttribute(Q("/preferences/terminal"), Q("program"), QString()).trimmed();
}

void Settings::LoadExternalEditor() {
  // The editor counts as enabled only when every check below passes; an early return leaves it
  // disabled, though the display name may already be stored.
  m_externalEditor = false;
  if (!ReadAttribute(Q("/preferences/externaleditor"), Q("enabled"), false))
    return;
  QString name = ReadText(Q("/preferences/externaleditor/displayname"), QString());
  // "&" characters are removed before the empty check, so a name made only of "&" counts as empty.
  name = name.remove(QLatin1Char('&')).trimmed();
  if (name.isEmpty())
    return;
  m_externalEditorName = name;
  m_externalEditorPath = ReadText(Q("/preferences/externaleditor/path"), QString());
  if (m_externalEditorPath.isEmpty() || !QFileInfo(m_externalEditorPath).isFile())
    return;
  m_externalEditorParams = ReadText(Q("/preferences/externaleditor/params"), QString());
  // The parameters must hold "%1" or "%2"; parameters without either leave the editor disabled.
  m_externalEditor = m_externalEditorParams.contains(QLatin1String("%1")) ||
                     m_externalEditorParams.contains(QLatin1String("%2"));
}

void Settings::Shutdown() {
  // Nothing is written when the configuration was never loaded.
  if (!ConfigurationLoaded())
    return;
  for (size_t i = 0; i < m_previousFolder.size(); ++i) {
    WriteText(Q("/folders"), Q(kFolderKeys[i]), m_previousFolder[i], false);
  }
  // The old layout entries are deleted first and only non-empty slots are written back, in slot
  // order, so cleared slots leave no entry.
  DeleteSection(Q("/layoutmru"), Q("layout"));
  for (const QString& file : m_layoutMRU) {
    if (!file.isEmpty())
      WriteText(Q("/layoutmru"), Q("layout"), file, true);
  }
  SaveConfiguration();
}

// ---- catalogue ----------------------------------------------------------

quint32 Settings::ReadColorAttribute(const QString& path, const QString& attribute,
                                     quint32 defaultValue) const {
  // Only the last 8 characters count, and they must be an even number of uppercase hexadecimal
  // digits: "FF8000" gives 0xFF8000, while "ff8000" or "ABC" give the default.
  const QString value = ReadAttribute(path, attribute, QString()).right(8);
  if (value.isEmpty() || value.size() % 2 != 0)
    return defaultValue;
  for (QChar c : value) {
    if (!QStringLiteral("0123456789ABCDEF").contains(c))
      return defaultValue;
  }
  return value.toUInt(nullptr, 16);
}

quint32 Settings::LedgerFirstColor() const {
  return ReadColorAttribute(Q("/preferences/listviewdisplay/listviewledgerfirst"), Q("color"),
                            kLedgerFirstDefault);
}

quint32 Settings::LedgerSecondColor() const {
  return ReadColorAttribute(Q("/preferences/listviewdisplay/listviewledgersecond"), Q("color"),
                            kLedgerSecondDefault);
}

QString Settings::DownloadLink() const {
  return ReadAttribute(Q("/preferences/downloadlayouts"), Q("url"), Q(kDefaultDownloadLink));
}

int Settings::GetConnectionList(QStringList& connectionList) const {
  ReadSectionNames(Q("/ftp"), Q("connection"), connectionList);
  // Names that fail IsSafeProfileName are dropped, and the returned count covers only the names
  // kept.
  connectionList.removeIf([](const QString& name) { return !IsSafeProfileName(name); });
  return int(connectionList.size());
}

void Settings::WriteFlag(const char* path, const char* attribute, bool value) {
  const auto [parent, section] = SplitKey(path);
  // Flags are stored as "1" or "0" in the section named by the last step of path.
  WriteAttribute(parent, section, Q(attribute), value ? Q("1") : Q("0"), false);
}

void Settings::SetOptimizer(const QString& value) {
  m_optimizer = value;
  WriteAttribute(Q("/preferences"), Q("optimizer"), Q("name"), value, false);
}

void Settings::SetTerminalProgram(const QString& value) {
  m_terminalProgram = value.trimmed();
  WriteAttribute(Q("/preferences"), Q("terminal"), Q("program"), m_terminalProgram, false);
}

void Settings::SetVerifyGameFolder(bool value) {
  m_verifyGameFolder = value;
  WriteFlag("/preferences/verifygamefolder", "beforecreatingiso", value);
}

void Settings::SetClearLogOnNew(bool value) {
  m_clearLogOnNew = value;
  WriteFlag("/preferences/clearlog", "whenopeningnewlayout", value);
}

void Settings::SetAskFilename(bool value) {
  m_askFilename = value;
  WriteFlag("/preferences/whensavinglayout", "askforfilename", value);
}

void Settings::SetOpenToViewer(bool value) {
  m_openToViewer = value;
  WriteFlag("/preferences/opento", "viewer", value);
}

void Settings::SetLedgerView(bool value) {
  m_ledgerView = value;
  WriteFlag("/preferences/listviewdisplay", "asledger", value);
}

void Settings::SetDisableAllOthers(bool value) {
  // Switch 6 is set only here; SetDisableMessage stops at 5.
  m_popupDisabled[5] = value;
  WriteFlag(kPopupKeys[5], "disable", value);
}

bool Settings::DisableMessage(int n) const {
  // Numbers outside 1 to 6 have no switch and report false, so ConfirmMessage always shows them.
  return n >= 1 && n <= 6 ? m_popupDisabled[size_t(n - 1)] : false;
}

void Settings::SetDisableMessage(int n, bool value) {
  // Numbers outside 1 to 5 are ignored and nothing is written.
  if (n < 1 || n > 5)
    return;
  m_popupDisabled[size_t(n - 1)] = value;
  WriteFlag(kPopupKeys[n - 1], "disable", value);
}

// ---- recent layouts and window positions -------------------------------

void Settings::AddLayoutFileMRU(const QString& file) {
  if (file.isEmpty())
    return;
  // With no match, the last slot is the one overwritten, so the oldest entry drops out.
  int slot = kLayoutMRUSize - 1;
  for (int i = 0; i < kLayoutMRUSize; ++i) {
    // The first case-insensitive match moves to the front: with slots A, B, C and C added again,
    // the result is C, A, B.
    if (m_layoutMRU[i].compare(file, Qt::CaseInsensitive) == 0) {
      slot = i;
      break;
    }
  }
  // Shifts slots slot - 1 down to 0 one place towards the end before the new file takes slot 0.
  for (int i = slot; i > 0; --i)
    m_layoutMRU[i] = m_layoutMRU[i - 1];
  m_layoutMRU[0] = file;
}

QString Settings::LayoutFileMRU(int index) const {
  // Out-of-range indexes give an empty string.
  return index >= 0 && index < kLayoutMRUSize ? m_layoutMRU[size_t(index)] : QString();
}

FormPosition Settings::LoadFormPosition(const QString& formName, bool all,
                                        const FormPosition& defaults) const {
  const QString path = QStringLiteral("/forms/") + formName + QStringLiteral("/position");
  // Width and height keep the defaults unless all is set; left and top are always read.
  FormPosition position = defaults;
  position.left = ReadAttribute(path, Q("left"), defaults.left);
  position.top = ReadAttribute(path, Q("top"), defaults.top);
  if (all) {
    position.width = ReadAttribute(path, Q("width"), defaults.width);
    position.height = ReadAttribute(path, Q("height"), defaults.height);
  }
  return position;
}

void Settings::SaveFormPosition(const QString& formName, const FormPosition& position, bool all) {
  const QString parent = QStringLiteral("/forms/") + formName;
  const QString section = Q("position");
  WriteAttribute(parent, section, Q("left"), QString::number(position.left), false);
  WriteAttribute(parent, section, Q("top"), QString::number(position.top), false);
  // Width and height are written only with all, so a position saved without it leaves the stored
  // size untouched.
  if (all) {
    WriteAttribute(parent, section, Q("width"), QString::number(position.width), false);
    WriteAttribute(parent, section, Q("height"), QString::number(position.height), false);
  }
}

}  // namespace tolvar
