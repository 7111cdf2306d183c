// SPDX-License-Identifier: MIT
#pragma once
// The game folder chosen in the main window: a folder on this computer, or
// a folder on the Xbox described by a content file fetched from it. Holds
// the title and title ID read from the folder's default.xbe.
#include <QString>

#include <vector>

class QWidget;

namespace tolvar {

class IUserInterface;

struct XbeTitle {
  QString title;    // "Unknown" when none could be read
  QString titleID;  // 8 upper-case hex digits, "00000000" when unknown
};

// Title and title ID of an XBE file. Anything unreadable, too short, or
// with a certificate outside the file gives "Unknown" and "00000000".
XbeTitle ReadXBETitle(const QString& path);

// The folder's default.xbe, its name matched ignoring letter case; "" when
// there is none.
QString FindDefaultXBE(const QString& folder);

// The title bytes as they appear in file names: only codes 32 to 126,
// without \ / : * ? " < > |.
QString CleanXbeTitle(const std::u16string& units);

class GameFolder {
 public:
  // Results of FolderSetXbox.
  enum XboxResult : int {
    kXboxOK = 0,
    kXboxEmptyFile = 1,
    kXboxWrongFolder = 2,
    kXboxNoEntries = 3,
    kXboxTooFewFields = 4,
    kXboxUnknownLine = 5,
  };

  GameFolder() = default;

  // A PC folder: false (and nothing changed) unless folder is an existing
  // directory. Reads the title from default.xbe (found ignoring letter case).
  bool FolderSet(const QString& folder);
  // The folder picker, starting at the current folder when one is set on
  // this computer, else at the nearest existing folder of initFolder; the
  // choice is set as by FolderSet. False when cancelled.
  bool SelectFromDialog(IUserInterface& ui, QWidget* owner, const QString& title,
                        const QString& initFolder);
  // An Xbox folder from a content file (Windows-1252 text). On an error the
  // previous folder stays; the listing may be partly rebuilt.
  int FolderSetXbox(const QString& contentFile, const QString& folder, const QString& title,
                    const QString& titleID);
  void ClearFolder();

  // A PC folder that still exists, or any Xbox folder.
  bool FolderIsSet() const;
  const QString& Folder() const { return m_folder; }
  const QString& DiscTitle() const { return m_discTitle; }
  const QString& DiscTitleID() const { return m_discTitleID; }
  // The folder with a trailing separator when it is a root.
  QString FolderFriendly() const;
  QString DiscTitleForFilename() const;
  bool DefaultXBEExists() const;
  qint64 DriveFreeSpace() const;
  // Free kilobytes with thousands separators and " KB"; "Unknown" on the Xbox.
  QString DriveFreeSpaceFriendlyKB() const;
  bool FolderIsRootDrive() const { return m_rootDrive; }
  bool FolderIsLocalPath() const { return m_local; }

  // The Xbox listing, 1-based; entry 1 is the folder itself ("D", "\").
  int ConsoleEntryCount() const { return int(m_listing.size()); }
  qint64 ConsoleEntrySize(int line) const;
  QString ConsoleEntryPath(int line) const;
  QString ConsoleEntryType(int line) const;
  bool ConsoleFileExists(const QString& path) const;
  bool ConsoleFolderExists(const QString& path) const;

  bool Downloaded() const { return m_downloaded; }
  void SetDownloaded(bool value) { m_downloaded = value; }
  const QString& DownloadedFolder() const { return m_downloadedFolder; }
  void SetDownloadedFolder(const QString& value) { m_downloadedFolder = value; }

 private:
  struct Entry {
    qint64 size = 0;
    QChar type;    // 'D' or 'F'
    QString path;  // relative to the folder, starting with "\"
  };
  const Entry* EntryAt(int line) const;
  bool HasEntry(QChar type, const QString& path) const;

  bool m_rootDrive = false;
  bool m_local = true;
  bool m_defaultXBE = false;
  bool m_downloaded = false;
  QString m_downloadedFolder;
  QString m_folder;
  QString m_discTitle;
  QString m_discTitleID;
  std::vector<Entry> m_listing;
};

}  // namespace tolvar
