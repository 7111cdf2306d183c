// SPDX-License-Identifier: MIT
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
  qint32 left = 0;
  qint32 top = 0;
  qint32 width = 0;
  qint32 height = 0;
};

class Settings : private ConfigurationDocument {
 public:
  static constexpr const char* kRootName = "tolvargui";
  static constexpr const char* kVersion = "1.2.0";
  static constexpr int kLayoutMRUSize = 5;

  // Opens configFile. When that fails, ConfigurationLoaded() is false,
  // ConfigurationError() holds the text to show, nothing is loaded and
  // nothing is written at destruction (a broken file is never overwritten).
  // installFolder is the program's own folder (defaults of MakerEXE and
  // ExtractEXE); startFolder the working folder at start-up (default of
  // the previous folders; empty means the current one).
  Settings(const QString& configFile, const QString& installFolder,
           const QString& startFolder = QString());
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The document's own operations, passed through unchanged (see
  // ConfigurationDocument); opening and saving stay with this object.
  using ConfigurationDocument::ConfigurationError;
  using ConfigurationDocument::ConfigurationLoaded;
  using ConfigurationDocument::DeleteSection;
  using ConfigurationDocument::ReadAttribute;
  using ConfigurationDocument::ReadOption;
  using ConfigurationDocument::ReadSectionNames;
  using ConfigurationDocument::ReadText;
  using ConfigurationDocument::ReadTextSection;
  using ConfigurationDocument::WriteAttribute;
  using ConfigurationDocument::WriteText;

  // Colour attribute in the Windows layout (0x00BBGGRR, or 0x80000000 plus a
  // system colour index): the last 8 characters, even in number, upper-case
  // hexadecimal digits only; anything else gives defaultValue.
  quint32 ReadColorAttribute(const QString& path, const QString& attribute,
                             quint32 defaultValue) const;

  // Names of the connection profiles below /ftp in document order, keeping
  // only names safe inside a path predicate (printable ASCII without '"' and
  // '&'). connectionList is replaced; the result is the count.
  int GetConnectionList(QStringList& connectionList) const;

  // Preferences; each setter writes the document at once.
  const QString& Optimizer() const { return m_optimizer; }
  void SetOptimizer(const QString& value);
  bool VerifyGameFolder() const { return m_verifyGameFolder; }
  void SetVerifyGameFolder(bool value);
  bool ClearLogOnNew() const { return m_clearLogOnNew; }
  void SetClearLogOnNew(bool value);
  bool AskFilename() const { return m_askFilename; }
  void SetAskFilename(bool value);
  bool OpenToViewer() const { return m_openToViewer; }
  void SetOpenToViewer(bool value);
  bool LedgerView() const { return m_ledgerView; }
  void SetLedgerView(bool value);
  bool DisableAllOthers() const { return m_popupDisabled[5]; }
  void SetDisableAllOthers(bool value);

  // Popup switches: n = 1 to 5 read and set their own switch; reading 6
  // gives DisableAllOthers; any other n reads false and sets nothing.
  bool DisableMessage(int n) const;
  void SetDisableMessage(int n, bool value);

  quint32 ListViewForeColor() const { return m_listViewForeColor; }
  quint32 ListViewBackColor() const { return m_listViewBackColor; }
  // The two ledger bands, read from the document on every call.
  quint32 LedgerFirstColor() const;
  quint32 LedgerSecondColor() const;

  // True only when the editor is enabled, named, present on disk and its
  // argument template names the file ("%1" or "%2").
  bool ExternalEditor() const { return m_externalEditor; }
  const QString& ExternalEditorName() const { return m_externalEditorName; }
  const QString& ExternalEditorPath() const { return m_externalEditorPath; }
  const QString& ExternalEditorParams() const { return m_externalEditorParams; }

  const QString& MakerEXE() const { return m_makerEXE; }
  const QString& ExtractEXE() const { return m_extractEXE; }

  // The terminal program job scripts run in; "" means the first of the
  // usual terminals found.
  const QString& TerminalProgram() const { return m_terminalProgram; }
  void SetTerminalProgram(const QString& value);

  // Base address of the layout downloads; read from the document each call.
  QString DownloadLink() const;

  // Last folders used in the file dialogs; kept in the document at shutdown.
  const QString& PreviousGameFolder() const { return m_previousFolder[0]; }
  void SetPreviousGameFolder(const QString& value) { m_previousFolder[0] = value; }
  const QString& PreviousLayoutFolder() const { return m_previousFolder[1]; }
  void SetPreviousLayoutFolder(const QString& value) { m_previousFolder[1] = value; }
  const QString& PreviousISOFolder() const { return m_previousFolder[2]; }
  void SetPreviousISOFolder(const QString& value) { m_previousFolder[2] = value; }
  const QString& PreviousExtractFolder() const { return m_previousFolder[3]; }
  void SetPreviousExtractFolder(const QString& value) { m_previousFolder[3] = value; }
  const QString& PreviousACLFolder() const { return m_previousFolder[4]; }
  void SetPreviousACLFolder(const QString& value) { m_previousFolder[4] = value; }
  const QString& PreviousDownloadFolder() const { return m_previousFolder[5]; }
  void SetPreviousDownloadFolder(const QString& value) { m_previousFolder[5] = value; }

  // Recent layouts, newest first. Adding a file already listed (letter case
  // ignored) moves it to the front with the new spelling; otherwise the
  // oldest of five drops out. LayoutFileMRU gives "" for a free slot or an
  // index outside 0 to 4.
  void AddLayoutFileMRU(const QString& file);
  QString LayoutFileMRU(int index) const;

  // Window positions below /forms/<formName>/position, in twips. Load
  // returns the stored left and top (and width and height when all), each
  // falling back to the matching field of defaults. Save writes the same.
  FormPosition LoadFormPosition(const QString& formName, bool all,
                                const FormPosition& defaults) const;
  void SaveFormPosition(const QString& formName, const FormPosition& position, bool all);

 private:
  void LoadPreviousFolders(const QString& startFolder);
  void LoadPreferences(const QString& installFolder);
  void LoadExternalEditor();
  void WriteFlag(const char* path, const char* attribute, bool value);
  void Shutdown();

  bool m_verifyGameFolder = true;
  bool m_clearLogOnNew = true;
  bool m_askFilename = true;
  bool m_openToViewer = true;
  std::array<bool, 6> m_popupDisabled{};
  bool m_ledgerView = true;
  quint32 m_listViewForeColor = 0x80000008;
  quint32 m_listViewBackColor = 0x80000005;
  bool m_externalEditor = false;
  QString m_externalEditorName;
  QString m_externalEditorPath;
  QString m_externalEditorParams;
  QString m_optimizer;
  QString m_makerEXE;
  QString m_extractEXE;
  QString m_terminalProgram;
  std::array<QString, 6> m_previousFolder;
  std::array<QString, kLayoutMRUSize> m_layoutMRU;
};

}  // namespace tolvar
