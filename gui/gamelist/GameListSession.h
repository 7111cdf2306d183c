// SPDX-License-Identifier: MIT
#pragma once
// The game list without its window: lists one games folder of the console,
// fills each game from the title cache or from the console's TITLES answer,
// and fetches the missing title images. The log-in, folder change and
// listing block (events keep running); TITLES, TITLEIMAGE and the archive
// fetch run without blocking, one after the other, and report as they go.
#include <QObject>
#include <QString>
#include <QVector>

#include "gui/gamelist/GameRecord.h"
#include "gui/gamelist/TitleCache.h"
#include "gui/remote/ConsoleLogin.h"
#include "gui/remote/FtpClient.h"

namespace tolvar {
class ConnectionProfile;
}

namespace tolvar::gamelist {

inline constexpr char kTitleCacheName[] = "xticache.bin";
inline constexpr char kTitleImageArchiveName[] = "titleimage.zip";

class GameListSession : public QObject {
  Q_OBJECT
 public:
  // `profile` is the active connection; the cache and the archive go to
  // `tempFolder`, the images to `titleImagesFolder`.
  GameListSession(ConnectionProfile& profile, const QString& tempFolder,
                  const QString& titleImagesFolder, QObject* parent = nullptr);
  ~GameListSession() override;

  // Runs the connection update when a log-in fails; may be null.
  void SetConnectionUpdater(remote::ConnectionUpdater* updater) { m_updater = updater; }

  // The title cache file of the temporary folder; false when it was damaged
  // (what was sound in it is kept).
  bool LoadCache();
  bool SaveCache() const;
  const TitleCache& Cache() const { return m_cache; }

  // Lists `folder` (drive-letter form). Returns once the listing is shown
  // (listed() has come); the title chain may still run (Busy()).
  void ListGames(const QString& folder);
  // Forgets the records (a profile change).
  void ClearRecords();

  const QVector<GameRecord>& Records() const { return m_records; }
  // Whether the last listing found the folder empty of folders.
  bool NoFolders() const { return m_listed && m_records.isEmpty(); }
  // From the start of a listing until its title chain has logged out.
  bool Busy() const { return m_running; }
  QString CurrentFolder() const { return m_folder; }

  // The picture file for a title ID when it exists; "" otherwise.
  QString ImageFile(const QString& titleID) const;

  remote::FtpClient& Ftp() { return m_ftp; }
  remote::FtpSession& State() { return m_state; }

 signals:
  // The records were replaced (cleared at the start, filled after listing).
  void recordsReset();
  // TITLES filled one record.
  void recordChanged(int index);
  // A log-in, folder or listing failure: the catalogued text.
  void failed(const QString& message);
  // Title images were unpacked.
  void imagesArrived();
  void busyChanged(bool busy);

 private:
  enum class Stage { kNone, kTitles, kTitleImage, kArchive };

  void OnProgress(int operation, int status, const QString& text);
  void ApplyTitlesLine(const QString& line);
  void Next(int status);
  void SendTitleImage();
  void FetchArchive();
  void UnpackArchive();
  void Finish();
  void SetBusy(bool busy);

  ConnectionProfile& m_profile;
  QString m_tempFolder;
  QString m_imagesFolder;
  remote::ConnectionUpdater* m_updater = nullptr;
  remote::FtpClient m_ftp;
  remote::FtpSession m_state;
  TitleCache m_cache;
  QVector<GameRecord> m_records;
  QString m_folder;
  bool m_running = false;
  bool m_listed = false;
  bool m_imagesNeeded = false;
  Stage m_stage = Stage::kNone;
};

}  // namespace tolvar::gamelist
