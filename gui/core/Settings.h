#pragma once
// The one settings object of the desktop program. It owns the configuration
// document, caches the preferences used often, writes a preference back to
// the document whenever its setter runs, and hands every other read and
// write straight through. The file reaches the disk once, when the object is
// destroyed (remembered folders, then the recent-layout list, then the save).
#include <QString>
#include <QStringList>

#include <array>

#include "gui/core/ConfigurationDocument.h"

namespace tolvar {

// A window's place on screen in twips (1/1440 inch; 15 twips per pixel at
// 96 dots per inch).
struct FormPosition {
  qint32 lLeft = 0;
  qint32 lTop = 0;
  qint32 lWidth = 0;
  qint32 lHeight = 0;
};

class Settings : private ConfigurationDocument {
 public:
  static constexpr const char* kRootName = "tolvargui";
  static constexpr const char* kVersion = "1.2.0";
  static constexpr int kLayoutMRUSize = 5;

  // Opens sConfigFile. When that fails, ConfigurationLoaded() is false,
  // ConfigurationError() holds the text to show, nothing is loaded and
  // nothing is written at destruction (a broken file is never overwritten).
  // sInstallFolder is the program's own folder (defaults of MakerEXE and
  // ExtractEXE); sStartFolder the working folder at start-up (default of
  // the previous folders; empty means the current one).
  Settings(const QString& sConfigFile, const QString& sInstallFolder,
           const QString& sStartFolder = QString());
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The document's own operations, passed through unchanged (see
  // ConfigurationDocument); opening and saving stay with this object.
  using ConfigurationDocument::ConfigurationError;
  using ConfigurationDocument::ConfigurationLoaded;
  using ConfigurationDocument::DeleteSection;
  using ConfigurationDocument::ReadAttribute;
  using ConfigurationDocument::ReadAttributeBLN;
  using ConfigurationDocument::ReadAttributeINT;
  using ConfigurationDocument::ReadAttributeLNG;
  using ConfigurationDocument::ReadAttributeOPT;
  using ConfigurationDocument::ReadSectionNames;
  using ConfigurationDocument::ReadText;
  using ConfigurationDocument::ReadTextSection;
  using ConfigurationDocument::WriteAttribute;
  using ConfigurationDocument::WriteText;

  // Colour attribute in the Windows layout (0x00BBGGRR, or 0x80000000 plus a
  // system colour index): the last 8 characters, even in number, upper-case
  // hexadecimal digits only; anything else gives lDefault.
  quint32 ReadColorAttribute(const QString& sPath, const QString& sAttribute,
                             quint32 lDefault) const;

  // Names of the connection profiles below /ftp in document order, keeping
  // only names safe inside a path predicate (printable ASCII without '"' and
  // '&'). sConnectionList is replaced; the result is the count.
  int GetConnectionList(QStringList& sConnectionList) const;

  // Preferences; each setter writes the document at once.
  const QString& Optimizer() const { return m_sOptimizer; }
  void SetOptimizer(const QString& sValue);
  bool VerifyGameFolder() const { return m_bVerifyGameFolder; }
  void SetVerifyGameFolder(bool bValue);
  bool ClearLogOnNew() const { return m_bClearLogOnNew; }
  void SetClearLogOnNew(bool bValue);
  bool AskFilename() const { return m_bAskFilename; }
  void SetAskFilename(bool bValue);
  bool OpenToViewer() const { return m_bOpenToViewer; }
  void SetOpenToViewer(bool bValue);
  bool LedgerView() const { return m_bLedgerView; }
  void SetLedgerView(bool bValue);
  bool DisableAllOthers() const { return m_bPopupDisabled[5]; }
  void SetDisableAllOthers(bool bValue);

  // Popup switches: n = 1 to 5 read and set their own switch; reading 6
  // gives DisableAllOthers; any other n reads false and sets nothing.
  bool DisableMessage(int n) const;
  void SetDisableMessage(int n, bool bValue);

  quint32 ListViewForeColor() const { return m_lListViewForeColor; }
  quint32 ListViewBackColor() const { return m_lListViewBackColor; }
  // The two ledger bands, read from the document on every call.
  quint32 LedgerFirstColor() const;
  quint32 LedgerSecondColor() const;

  // True only when the editor is enabled, named, present on disk and its
  // argument template names the file ("%1" or "%2").
  bool ExternalEditor() const { return m_bExternalEditor; }
  const QString& ExternalEditorName() const { return m_sExternalEditorName; }
  const QString& ExternalEditorPath() const { return m_sExternalEditorPath; }
  const QString& ExternalEditorParams() const { return m_sExternalEditorParams; }

  const QString& MakerEXE() const { return m_sMakerEXE; }
  const QString& ExtractEXE() const { return m_sExtractEXE; }

  // The terminal program job scripts run in; "" means the first of the
  // usual terminals found.
  const QString& TerminalProgram() const { return m_sTerminalProgram; }
  void SetTerminalProgram(const QString& sValue);

  // Base address of the layout downloads; read from the document each call.
  QString DownloadLink() const;

  // Last folders used in the file dialogs; kept in the document at shutdown.
  const QString& PreviousGameFolder() const { return m_sPreviousFolder[0]; }
  void SetPreviousGameFolder(const QString& sValue) { m_sPreviousFolder[0] = sValue; }
  const QString& PreviousLayoutFolder() const { return m_sPreviousFolder[1]; }
  void SetPreviousLayoutFolder(const QString& sValue) { m_sPreviousFolder[1] = sValue; }
  const QString& PreviousISOFolder() const { return m_sPreviousFolder[2]; }
  void SetPreviousISOFolder(const QString& sValue) { m_sPreviousFolder[2] = sValue; }
  const QString& PreviousExtractFolder() const { return m_sPreviousFolder[3]; }
  void SetPreviousExtractFolder(const QString& sValue) { m_sPreviousFolder[3] = sValue; }
  const QString& PreviousACLFolder() const { return m_sPreviousFolder[4]; }
  void SetPreviousACLFolder(const QString& sValue) { m_sPreviousFolder[4] = sValue; }
  const QString& PreviousDownFolderFTP() const { return m_sPreviousFolder[5]; }
  void SetPreviousDownFolderFTP(const QString& sValue) { m_sPreviousFolder[5] = sValue; }

  // Recent layouts, newest first. Adding a file already listed (letter case
  // ignored) moves it to the front with the new spelling; otherwise the
  // oldest of five drops out. LayoutFileMRU gives "" for a free slot or an
  // index outside 0 to 4.
  void AddLayoutFileMRU(const QString& sFile);
  QString LayoutFileMRU(int nIndex) const;

  // Window positions below /forms/<sFormName>/position, in twips. Load
  // returns the stored left and top (and width and height when bAll), each
  // falling back to the matching field of defaults. Save writes the same.
  FormPosition LoadFormPosition(const QString& sFormName, bool bAll,
                                const FormPosition& defaults) const;
  void SaveFormPosition(const QString& sFormName, const FormPosition& position, bool bAll);

 private:
  void LoadPreviousFolders(const QString& sStartFolder);
  void LoadPreferences(const QString& sInstallFolder);
  void LoadExternalEditor();
  void WriteFlag(const char* sPath, const char* sAttribute, bool bValue);
  void Shutdown();

  bool m_bVerifyGameFolder = true;
  bool m_bClearLogOnNew = true;
  bool m_bAskFilename = true;
  bool m_bOpenToViewer = true;
  std::array<bool, 6> m_bPopupDisabled{};
  bool m_bLedgerView = true;
  quint32 m_lListViewForeColor = 0x80000008;
  quint32 m_lListViewBackColor = 0x80000005;
  bool m_bExternalEditor = false;
  QString m_sExternalEditorName;
  QString m_sExternalEditorPath;
  QString m_sExternalEditorParams;
  QString m_sOptimizer;
  QString m_sMakerEXE;
  QString m_sExtractEXE;
  QString m_sTerminalProgram;
  std::array<QString, 6> m_sPreviousFolder;
  std::array<QString, kLayoutMRUSize> m_sLayoutMRU;
};

}  // namespace tolvar
