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
constexpr char kExeSuffix[] = ".exe";
#else
constexpr char kExeSuffix[] = "";
#endif

constexpr quint32 kSystemWindowText = 0x80000008;
constexpr quint32 kSystemWindow = 0x80000005;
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

QString Q(const char* text) {
  return QString::fromLatin1(text);
}

// Splits "/a/b/c" into the parent "/a/b" and the last step "c".
std::pair<QString, QString> SplitKey(const char* sPath) {
  const QString path = Q(sPath);
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return {path.left(slash), path.mid(slash + 1)};
}

QString WithoutTrailingSeparator(QString sFolder) {
  sFolder = sFolder.trimmed();
  if (sFolder.size() > 1 &&
      (sFolder.endsWith(QLatin1Char('\\')) || sFolder.endsWith(QLatin1Char('/')))) {
    sFolder.chop(1);
  }
  return sFolder;
}

}  // namespace

Settings::Settings(const QString& sConfigFile, const QString& sInstallFolder,
                   const QString& sStartFolder) {
  if (!OpenConfigurationXMF(sConfigFile, Q(kRootName), Q(kVersion)))
    return;
  LoadPreviousFolders(sStartFolder.isEmpty() ? QDir::currentPath() : sStartFolder);
  QStringList layouts;
  ReadTextSection(Q("/layoutmru"), Q("layout"), kLayoutMRUSize, layouts);
  for (int i = 0; i < layouts.size() && i < kLayoutMRUSize; ++i)
    m_sLayoutMRU[i] = layouts[i];
  LoadPreferences(sInstallFolder);
  for (int i = 0; i < 6; ++i) {
    m_bPopupDisabled[i] = ReadAttributeBLN(Q(kPopupKeys[i]), Q("disable"), false);
  }
  LoadExternalEditor();
  m_bLedgerView = ReadAttributeBLN(Q("/preferences/listviewdisplay"), Q("asledger"), true);
  m_lListViewForeColor = ReadColorAttribute(Q("/preferences/listviewdisplay/listviewtext"),
                                            Q("color"), kSystemWindowText);
  m_lListViewBackColor =
      ReadColorAttribute(Q("/preferences/listviewdisplay/listviewback"), Q("color"), kSystemWindow);
}

Settings::~Settings() {
  Shutdown();
}

void Settings::LoadPreviousFolders(const QString& sStartFolder) {
  for (size_t i = 0; i < m_sPreviousFolder.size(); ++i) {
    const QString path = QStringLiteral("/folders/") + Q(kFolderKeys[i]);
    m_sPreviousFolder[i] = WithoutTrailingSeparator(ReadText(path, sStartFolder));
  }
}

void Settings::LoadPreferences(const QString& sInstallFolder) {
  m_sOptimizer = ReadAttribute(Q("/preferences/optimizer"), Q("name"), QString());
  m_bVerifyGameFolder =
      ReadAttributeBLN(Q("/preferences/verifygamefolder"), Q("beforecreatingiso"), true);
  m_bClearLogOnNew = ReadAttributeBLN(Q("/preferences/clearlog"), Q("whenopeningnewlayout"), true);
  m_bAskFilename = ReadAttributeBLN(Q("/preferences/whensavinglayout"), Q("askforfilename"), true);
  m_bOpenToViewer = ReadAttributeBLN(Q("/preferences/opento"), Q("viewer"), true);
  const QString folder = sInstallFolder + QLatin1Char('/');
  m_sMakerEXE = ReadText(Q("/preferences/loomkit/makerexe"), folder + Q("ironloom") + kExeSuffix);
  m_sExtractEXE = ReadText(Q("/preferences/loomkit/extractexe"), folder + Q("unloom") + kExeSuffix);
  m_sTerminalProgram = ReadAttribute(Q("/preferences/terminal"), Q("program"), QString()).trimmed();
}

void Settings::LoadExternalEditor() {
  m_bExternalEditor = false;
  if (!ReadAttributeBLN(Q("/preferences/externaleditor"), Q("enabled"), false))
    return;
  QString name = ReadText(Q("/preferences/externaleditor/displayname"), QString());
  name = name.remove(QLatin1Char('&')).trimmed();
  if (name.isEmpty())
    return;
  m_sExternalEditorName = name;
  m_sExternalEditorPath = ReadText(Q("/preferences/externaleditor/path"), QString());
  if (m_sExternalEditorPath.isEmpty() || !QFileInfo(m_sExternalEditorPath).isFile())
    return;
  m_sExternalEditorParams = ReadText(Q("/preferences/externaleditor/params"), QString());
  m_bExternalEditor = m_sExternalEditorParams.contains(QLatin1String("%1")) ||
                      m_sExternalEditorParams.contains(QLatin1String("%2"));
}

void Settings::Shutdown() {
  if (!ConfigurationLoaded())
    return;
  for (size_t i = 0; i < m_sPreviousFolder.size(); ++i) {
    WriteText(Q("/folders"), Q(kFolderKeys[i]), m_sPreviousFolder[i], false);
  }
  DeleteSection(Q("/layoutmru"), Q("layout"));
  for (const QString& file : m_sLayoutMRU) {
    if (!file.isEmpty())
      WriteText(Q("/layoutmru"), Q("layout"), file, true);
  }
  SaveConfiguration();
}

// ---- catalogue ----------------------------------------------------------

quint32 Settings::ReadColorAttribute(const QString& sPath, const QString& sAttribute,
                                     quint32 lDefault) const {
  const QString value = ReadAttribute(sPath, sAttribute, QString()).right(8);
  if (value.isEmpty() || value.size() % 2 != 0)
    return lDefault;
  for (QChar c : value) {
    if (!QStringLiteral("0123456789ABCDEF").contains(c))
      return lDefault;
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

int Settings::GetConnectionList(QStringList& sConnectionList) const {
  ReadSectionNames(Q("/ftp"), Q("connection"), sConnectionList);
  sConnectionList.removeIf([](const QString& name) { return !IsSafeProfileName(name); });
  return int(sConnectionList.size());
}

void Settings::WriteFlag(const char* sPath, const char* sAttribute, bool bValue) {
  const auto [parent, section] = SplitKey(sPath);
  WriteAttribute(parent, section, Q(sAttribute), bValue ? Q("1") : Q("0"), false);
}

void Settings::SetOptimizer(const QString& sValue) {
  m_sOptimizer = sValue;
  WriteAttribute(Q("/preferences"), Q("optimizer"), Q("name"), sValue, false);
}

void Settings::SetTerminalProgram(const QString& sValue) {
  m_sTerminalProgram = sValue.trimmed();
  WriteAttribute(Q("/preferences"), Q("terminal"), Q("program"), m_sTerminalProgram, false);
}

void Settings::SetVerifyGameFolder(bool bValue) {
  m_bVerifyGameFolder = bValue;
  WriteFlag("/preferences/verifygamefolder", "beforecreatingiso", bValue);
}

void Settings::SetClearLogOnNew(bool bValue) {
  m_bClearLogOnNew = bValue;
  WriteFlag("/preferences/clearlog", "whenopeningnewlayout", bValue);
}

void Settings::SetAskFilename(bool bValue) {
  m_bAskFilename = bValue;
  WriteFlag("/preferences/whensavinglayout", "askforfilename", bValue);
}

void Settings::SetOpenToViewer(bool bValue) {
  m_bOpenToViewer = bValue;
  WriteFlag("/preferences/opento", "viewer", bValue);
}

void Settings::SetLedgerView(bool bValue) {
  m_bLedgerView = bValue;
  WriteFlag("/preferences/listviewdisplay", "asledger", bValue);
}

void Settings::SetDisableAllOthers(bool bValue) {
  m_bPopupDisabled[5] = bValue;
  WriteFlag(kPopupKeys[5], "disable", bValue);
}

bool Settings::DisableMessage(int n) const {
  return n >= 1 && n <= 6 ? m_bPopupDisabled[size_t(n - 1)] : false;
}

void Settings::SetDisableMessage(int n, bool bValue) {
  if (n < 1 || n > 5)
    return;
  m_bPopupDisabled[size_t(n - 1)] = bValue;
  WriteFlag(kPopupKeys[n - 1], "disable", bValue);
}

// ---- recent layouts and window positions -------------------------------

void Settings::AddLayoutFileMRU(const QString& sFile) {
  if (sFile.isEmpty())
    return;
  int slot = kLayoutMRUSize - 1;
  for (int i = 0; i < kLayoutMRUSize; ++i) {
    if (m_sLayoutMRU[i].compare(sFile, Qt::CaseInsensitive) == 0) {
      slot = i;
      break;
    }
  }
  for (int i = slot; i > 0; --i)
    m_sLayoutMRU[i] = m_sLayoutMRU[i - 1];
  m_sLayoutMRU[0] = sFile;
}

QString Settings::LayoutFileMRU(int nIndex) const {
  return nIndex >= 0 && nIndex < kLayoutMRUSize ? m_sLayoutMRU[size_t(nIndex)] : QString();
}

FormPosition Settings::LoadFormPosition(const QString& sFormName, bool bAll,
                                        const FormPosition& defaults) const {
  const QString path = QStringLiteral("/forms/") + sFormName + QStringLiteral("/position");
  FormPosition position = defaults;
  position.lLeft = ReadAttributeLNG(path, Q("left"), defaults.lLeft);
  position.lTop = ReadAttributeLNG(path, Q("top"), defaults.lTop);
  if (bAll) {
    position.lWidth = ReadAttributeLNG(path, Q("width"), defaults.lWidth);
    position.lHeight = ReadAttributeLNG(path, Q("height"), defaults.lHeight);
  }
  return position;
}

void Settings::SaveFormPosition(const QString& sFormName, const FormPosition& position, bool bAll) {
  const QString parent = QStringLiteral("/forms/") + sFormName;
  const QString section = Q("position");
  WriteAttribute(parent, section, Q("left"), QString::number(position.lLeft), false);
  WriteAttribute(parent, section, Q("top"), QString::number(position.lTop), false);
  if (bAll) {
    WriteAttribute(parent, section, Q("width"), QString::number(position.lWidth), false);
    WriteAttribute(parent, section, Q("height"), QString::number(position.lHeight), false);
  }
}

}  // namespace tolvar
