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
  QString sTitle;    // "Unknown" when none could be read
  QString sTitleID;  // 8 upper-case hex digits, "00000000" when unknown
};

// Title and title ID of an XBE file. Anything unreadable, too short, or
// with a certificate outside the file gives "Unknown" and "00000000".
XbeTitle ReadXBETitle(const QString& sPath);

// The folder's default.xbe, its name matched ignoring letter case; "" when
// there is none.
QString FindDefaultXBE(const QString& sFolder);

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

  // A PC folder: false (and nothing changed) unless sFolder is an existing
  // directory. Reads the title from default.xbe (found ignoring letter case).
  bool FolderSet(const QString& sFolder);
  // The folder picker, starting at the current folder when one is set on
  // this computer, else at the nearest existing folder of sInitFolder; the
  // choice is set as by FolderSet. False when cancelled.
  bool SelectFromDialog(IUserInterface& ui, QWidget* owner, const QString& sTitle,
                        const QString& sInitFolder);
  // An Xbox folder from a content file (Windows-1252 text). On an error the
  // previous folder stays; the listing may be partly rebuilt.
  int FolderSetXbox(const QString& sContentFile, const QString& sFolder, const QString& sTitle,
                    const QString& sTitleID);
  void ClearFolder();

  // A PC folder that still exists, or any Xbox folder.
  bool FolderIsSet() const;
  const QString& Folder() const { return m_sFolder; }
  const QString& DiscTitle() const { return m_sDiscTitle; }
  const QString& DiscTitleID() const { return m_sDiscTitleID; }
  // The folder with a trailing separator when it is a root.
  QString FolderFriendly() const;
  // FolderFriendly shortened to a box this wide, in this context's units.
  QString FolderEllipsed(double lWidthTwips, double dTwipsPerPixel) const;
  QString DiscTitleForFilename() const;
  bool DefaultXBEExists() const;
  qint64 DriveFreeSpace() const;
  // Free kilobytes with thousands separators and " KB"; "Unknown" on the Xbox.
  QString DriveFreeSpaceFriendlyKB() const;
  bool FolderIsRootDrive() const { return m_bRootDrive; }
  bool FolderIsLocalPath() const { return m_bLocal; }

  // The Xbox listing, 1-based; entry 1 is the folder itself ("D", "\").
  int TotalCountFTP() const { return int(m_listing.size()); }
  qint64 GetSizeFTP(int lLine) const;
  QString GetFileFTP(int lLine) const;
  QString GetTypeFTP(int lLine) const;
  bool FileExistsFTP(const QString& sPath) const;
  bool FolderExistsFTP(const QString& sPath) const;

  bool Downloaded() const { return m_bDownloaded; }
  void SetDownloaded(bool bValue) { m_bDownloaded = bValue; }
  const QString& DownloadedFolder() const { return m_sDownloadedFolder; }
  void SetDownloadedFolder(const QString& sValue) { m_sDownloadedFolder = sValue; }

 private:
  struct Entry {
    qint64 size = 0;
    QChar type;    // 'D' or 'F'
    QString path;  // relative to the folder, starting with "\"
  };
  const Entry* EntryAt(int lLine) const;
  bool HasEntry(QChar type, const QString& sPath) const;

  bool m_bRootDrive = false;
  bool m_bLocal = true;
  bool m_bDefaultXBE = false;
  bool m_bDownloaded = false;
  QString m_sDownloadedFolder;
  QString m_sFolder;
  QString m_sDiscTitle;
  QString m_sDiscTitleID;
  std::vector<Entry> m_listing;
};

}  // namespace tolvar
