// SPDX-License-Identifier: MIT
#include "gui/gamelist/GameListSession.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/ConsoleName.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/remote/FtpPaths.h"
#include "gui/remote/ZipReader.h"

namespace tolvar::gamelist {

namespace {

using remote::FtpOperation::kCommand;
using remote::FtpOperation::kFetch;
using remote::FtpStatus::kDone;
using remote::FtpStatus::kFailed;
using remote::FtpStatus::kUnderWay;

constexpr int kLogoutTimeout = 1000;

// Detail text for FtpErrorText: the client's last error number in brackets, then its text.
QString Detail(const remote::FtpClient& ftp) {
  return QStringLiteral("||[%1] %2").arg(ftp.LastError()).arg(ftp.LastErrorText());
}

}  // namespace

GameListSession::GameListSession(ConnectionProfile& profile, const QString& tempFolder,
                                 const QString& titleImagesFolder, QObject* parent)
    : QObject(parent),
      m_profile(profile),
      m_tempFolder(tempFolder),
      m_imagesFolder(titleImagesFolder) {
  // Only the operation, status and text are passed on; the byte counts are dropped. Each stage
  // after the listing is driven by these notices.
  connect(&m_ftp, &remote::FtpClient::Progress, this,
          [this](int operation, int status, const QString& text, qint64, qint64) {
            OnProgress(operation, status, text);
          });
}

GameListSession::~GameListSession() = default;

bool GameListSession::LoadCache() {
  return m_cache.Load(QDir(m_tempFolder).filePath(QLatin1String(kTitleCacheName)));
}

bool GameListSession::SaveCache() const {
  return m_cache.Save(QDir(m_tempFolder).filePath(QLatin1String(kTitleCacheName)));
}

// Views drop their rows on recordsReset; m_listed stays false until a listing completes.
void GameListSession::ClearRecords() {
  m_records.clear();
  m_listed = false;
  emit recordsReset();
}

// Returns the image path only when the file already exists. For example, title ID "ABCD1234" gives
// "<images>/ABCD1234.bmp". An empty ID, or one whose file name is refused as a console name, gives
// "".
QString GameListSession::ImageFile(const QString& titleID) const {
  const QString name = titleID + QStringLiteral(".bmp");
  if (titleID.isEmpty() || !remote::IsUsableConsoleName(name))
    return QString();
  const QString file = QDir(m_imagesFolder).filePath(name);
  return QFileInfo(file).isFile() ? file : QString();
}

void GameListSession::ListGames(const QString& folder) {
  // A call while a chain is running is ignored rather than queued.
  if (m_running)
    return;
  m_folder = folder;
  m_imagesNeeded = false;
  ClearRecords();
  SetBusy(true);

  QString message;
  if (!remote::ConsoleLogin(m_ftp, m_profile, remote::LoginRules::kGameList, m_state, m_updater,
                            &message)) {
    // The log-in failed, so there is nothing to log out of; an empty message emits no failure.
    SetBusy(false);
    if (!message.isEmpty())
      emit failed(message);
    return;
  }
  // The log-in clears the flag the closing rule reads; the whole chain counts.
  m_state.busy = true;
  // Converted to the path form the console reported at log-in.
  const QString ftpFolder = remote::ToFtpPath(folder, m_state.pathFormat);
  int failure = 0;
  if (!m_ftp.SetCurrentFolder(ftpFolder))
    failure = remote::FtpFailure::kDirectoryNotFound;
  else if (!m_ftp.List())
    failure = remote::FtpFailure::kListingFailed;
  if (failure != 0) {
    // A cancelled window shows nothing.
    if (!m_state.cancelled)
      message = remote::FtpErrorText(failure, Detail(m_ftp));
    // The log-out happens before failed is emitted.
    Finish();
    if (!message.isEmpty())
      emit failed(message);
    return;
  }

  bool titlesNeeded = false;
  for (const remote::FtpListingEntry& entry : m_ftp.Listing().entries) {
    // Only folders count as games, skipping the "." and ".." entries.
    if (entry.type.compare(QLatin1String("D"), Qt::CaseInsensitive) != 0 ||
        entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
      continue;
    // Names become cache keys and titles of rows; a refused one is not a game.
    if (!entry.nameProblem.isEmpty())
      continue;
    GameRecord record;
    record.name = entry.name;
    record.path = remote::ToXboxPath(remote::WithSlash(ftpFolder) + entry.name);
    // A cache miss on any row is enough to ask the console for titles.
    if (!m_cache.Fill(record))
      titlesNeeded = true;
    m_records.append(record);
  }
  m_listed = true;
  emit recordsReset();

  // With no rows, or every title cached, the chain ends here and no command is sent.
  if (m_records.isEmpty() || !titlesNeeded) {
    Finish();
    return;
  }
  m_ftp.SetTimeout(0);
  m_stage = Stage::kTitles;
  // UnleashX is given the folder as an argument; other dashboards get the bare command.
  const QString command = m_state.dashboard == remote::Dashboard::kUnleashX
                              ? QStringLiteral("TITLES ") + folder
                              : QStringLiteral("TITLES");
  // If the command cannot be sent, the chain ends now; otherwise progress notices drive Next.
  if (!m_ftp.Command(command))
    Finish();
}

void GameListSession::OnProgress(int operation, int status, const QString& text) {
  if (m_stage == Stage::kNone)
    return;
  // While TITLES runs, each reply line may describe one folder.
  if (status == kUnderWay) {
    if (m_stage == Stage::kTitles && operation == kCommand)
      ApplyTitlesLine(text);
    return;
  }
  if (status != kDone && status != kFailed)
    return;
  // The next call starts once the FTP object has finished this notice.
  QTimer::singleShot(0, this, [this, status] { Next(status); });
}

void GameListSession::ApplyTitlesLine(const QString& line) {
  const std::optional<TitlesEntry> entry = ParseTitlesLine(line);
  if (!entry)
    return;
  // Only the first row with a matching path is updated. The cache takes the entry even when no row
  // matches.
  for (int i = 0; i < m_records.size(); ++i) {
    if (m_records[i].path == entry->folder) {
      ApplyTitles(m_records[i], *entry);
      emit recordChanged(i);
      break;
    }
  }
  m_cache.Put(entry->folder, *entry);
  // A title without a local image makes the chain go on to fetch the image archive after TITLES.
  if (ImageFile(entry->titleID).isEmpty())
    m_imagesNeeded = true;
}

void GameListSession::Next(int status) {
  // A failure or a cancelled window ends the chain at whatever stage it has reached.
  if (status == kFailed || m_state.cancelled) {
    Finish();
    return;
  }
  // The stages run in order: titles, then the image command, then the archive fetch, then
  // unpacking.
  switch (m_stage) {
    case Stage::kTitles:
      // Images are fetched only when the profile allows icons and some title lacked one.
      if (m_profile.DownloadIcons() && m_imagesNeeded)
        SendTitleImage();
      else
        Finish();
      break;
    case Stage::kTitleImage:
      FetchArchive();
      break;
    case Stage::kArchive:
      UnpackArchive();
      Finish();
      break;
    case Stage::kNone:
      break;
  }
}

void GameListSession::SendTitleImage() {
  m_stage = Stage::kTitleImage;
  if (!m_ftp.Command(QStringLiteral("TITLEIMAGE")))
    Finish();
}

void GameListSession::FetchArchive() {
  m_stage = Stage::kArchive;
  m_ftp.SetTransferMode(1);
  const QString remoteFile =
      remote::ToFtpPath(QStringLiteral("Z:\\titleimage.zip"), m_state.pathFormat);
  // The archive goes into the temp folder; it is unpacked when this fetch reports done.
  if (!m_ftp.Fetch(remoteFile, QDir(m_tempFolder).filePath(QLatin1String(kTitleImageArchiveName))))
    Finish();
}

void GameListSession::UnpackArchive() {
  // A refused archive (an entry leaving the folder, a limit passed) leaves
  // the rows as they are.
  remote::ZipReader zip;
  if (zip.Extract(QDir(m_tempFolder).filePath(QLatin1String(kTitleImageArchiveName)),
                  m_imagesFolder)) {
    emit imagesArrived();
  }
}

void GameListSession::Finish() {
  // Reset first, so late progress notices from the log-out are ignored by OnProgress.
  m_stage = Stage::kNone;
  if (m_ftp.State() != remote::FtpState::kDisconnected) {
    m_ftp.SetTimeout(kLogoutTimeout);
    m_ftp.Logout();
  }
  m_ftp.ClearError();
  SetBusy(false);
}

void GameListSession::SetBusy(bool busy) {
  // m_state.busy is set on every call, but busyChanged is emitted only when the running state
  // flips.
  m_state.busy = busy;
  if (m_running == busy)
    return;
  m_running = busy;
  emit busyChanged(busy);
}

}  // namespace tolvar::gamelist
