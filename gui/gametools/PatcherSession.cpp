// SPDX-License-Identifier: MIT
#include "gui/gametools/PatcherSession.h"

#include "gui/core/DisplayText.h"
#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/QuickPickLists.h"
#include "gui/core/Settings.h"
#include "gui/gametools/BackgroundStep.h"
#include "gui/gametools/XbeFileList.h"
#include "gui/gametools/XbeFilePatch.h"
#include "gui/gametools/XbeSearch.h"

namespace tolvar {
QString StartPatcherLog(LogModel& log, const GameFolder& mainGameFolder) {
  log.ClearComments();
  log.Comment(QLatin1String(kAppTitle) + L(" XBE Patcher"), kIconJob,
              CommentStyle().Bold().Separator());
  log.Comment(
      L("1. Select a game folder.\r\n"
        "2. Check the XBEs you would like to patch.\r\n"
        "3. Click 'Patch' to apply the patches."));
  log.Comment(L("Notes:\r\n"
                "\u2022 If you receive 'Not patched', it means no\r\n"
                "  patches were found in the XBE and the file\r\n"
                "  remains unchanged.\r\n"
                "\u2022 If an XBE is patched, it is first backed up\r\n"
                "  to '<filename>.xbe_orig'."),
              kIconInformation, CommentStyle().Bold());
  // No folder set: an empty string, with no further message.
  if (!mainGameFolder.FolderIsSet())
    return QString();
  if (mainGameFolder.FolderIsLocalPath())
    return mainGameFolder.Folder();
  // A folder that is set but not local gets the warning and an empty string.
  log.Comment(L("TolvarGUI is currently unable to patch files"), kIconCancelled,
              CommentStyle().Separator());
  log.Comment(L("that reside on your Xbox."));
  return QString();
}

PatcherSession::PatcherSession(Settings& settings, LogModel& log, QObject* parent)
    : QObject(parent), m_settings(settings), m_log(log), m_files(new XbeFileList(this)) {
  // Checking a row can change PatchEnabled, so the list's checksChanged is passed on as
  // stateChanged.
  connect(m_files, &XbeFileList::checksChanged, this, &PatcherSession::stateChanged);
}

PatcherSession::~PatcherSession() {
  // The flag is shared with the background functions, which hold their own copies of the pointer,
  // so they still see it stop after the session is gone.
  m_cancel->store(true);
}

void PatcherSession::SetBaseGameFolder(const QString& folder) {
  // Depth and patches are reloaded on each call, so patch errors are logged before the search
  // begins.
  m_searchDepth = PatchSearchDepth(m_settings);
  m_patches = LoadPatches(m_settings, m_log);
  // An empty folder leaves m_game as it was; CheckGameFolder still runs.
  if (!folder.isEmpty())
    m_game.FolderSet(folder);
  CheckGameFolder();
}

bool PatcherSession::ChooseGameFolder(const QString& folder) {
  if (m_busy || !m_game.FolderSet(folder))
    return false;
  CheckGameFolder();
  return true;
}

bool PatcherSession::SelectGameFolderFromDialog(IUserInterface& ui, QWidget* owner) {
  if (m_busy || !m_game.SelectFromDialog(ui, owner, L("Select a Multi-Game Folder:"),
                                         m_settings.PreviousGameFolder())) {
    return false;
  }
  CheckGameFolder();
  return true;
}

QStringList PatcherSession::NearbyGameFolders() const {
  return GameFolders(m_settings);
}

void PatcherSession::CheckGameFolder() {
  // An unset or non-local folder is cleared along with the list, and both signals still fire so
  // the view shows the empty state.
  if (!m_game.FolderIsSet() || !m_game.FolderIsLocalPath()) {
    m_game.ClearFolder();
    m_files->Clear();
    emit gameFolderChanged();
    emit stateChanged();
    return;
  }
  // The folder is stored as the previous one before searching, even if the search is cancelled.
  m_settings.SetPreviousGameFolder(m_game.Folder());
  emit gameFolderChanged();
  m_log.Comment(L("Searching for XBEs ") + QString::number(m_searchDepth) + L(" folders deep..."),
                kIconSearch, CommentStyle().Bold().Separator());
  m_log.Comment(LogPathName(m_game.Folder()), kIconFolder,
                CommentStyle().Tip(m_game.Folder()).Launch(kLaunchFolder));
  FillFileList();
}

void PatcherSession::FillFileList() {
  m_files->Clear();
  SetBusy(true);
  const QString folder = m_game.Folder();
  const int depth = m_searchDepth;
  // The worker gets copies of folder, depth and the flag, never `this`; only the result handler
  // uses the session.
  const auto cancel = m_cancel;
  m_step.Start<QStringList>(
      [folder, depth, cancel] { return FindXbes(folder, depth, [cancel] { return !*cancel; }); },
      [this, folder](QStringList found) {
        m_files->Fill(folder, found);
        SetBusy(false);
        // Whatever was found before a cancel is still listed; LogCancelled then clears the flag
        // for the next operation.
        LogCancelled();
        m_log.Comment(QString::number(m_files->Count()) + L(" files found"), kIconTreeEnd);
        emit searchFinished();
      });
}

bool PatcherSession::PatchEnabled() const {
  return !m_busy && PatchesLoaded() && m_files->CheckedCount() > 0;
}

void PatcherSession::SetBusy(bool busy) {
  m_busy = busy;
  emit stateChanged();
}

void PatcherSession::LogCancelled() {
  // exchange reads and resets the flag in one step, so "Cancelled" is logged once per request.
  if (m_cancel->exchange(false))
    m_log.Comment(L("Cancelled"), kIconCancelled, CommentStyle().Bold());
}

void PatcherSession::ViewPatches() {
  LogPatchTable(m_patches, m_log);
}

void PatcherSession::RequestCancel() {
  // Ignored when idle, so a stale flag cannot cancel the next search or run.
  if (m_busy)
    m_cancel->store(true);
}

void PatcherSession::PatchCheckedFiles() {
  if (m_busy)
    return;
  // This tests the row count, not the checked count: with rows but none checked, m_run is empty
  // and the run ends at once with "0 files patched".
  if (m_files->Count() == 0) {
    m_log.Comment(L("No files selected"), kIconInformation);
    return;
  }
  m_log.Comment(L("Patching XBEs..."), kIconJob, CommentStyle().Bold().Separator());
  // A snapshot of the checked rows, so checking rows during the run changes nothing in it.
  m_run = m_files->CheckedRows();
  m_next = 0;
  m_patched = 0;
  SetBusy(true);
  emit fileProgress(0, int(m_run.size()));
  PatchNextFile();
}

void PatcherSession::PatchNextFile() {
  // Cancel is checked between files; the file in hand is finished first.
  if (*m_cancel || m_next >= int(m_run.size())) {
    FinishRun();
    return;
  }
  const auto& [path, text] = m_run[size_t(m_next)];
  m_log.Comment(text, kIconXbe);
  const auto cancel = m_cancel;
  const KeepGoing keepGoing = [cancel] { return !*cancel; };
  // Each file takes two steps: read and patch in memory, then write only when the bytes changed;
  // path and patches go in as copies.
  m_step.Start<XbeRead>([path = path, patches = m_patches,
                         keepGoing] { return ReadAndPatchXbe(path, patches, keepGoing); },
                        [this, path = path, keepGoing](XbeRead read) {
                          LogXbeRead(read, m_log);
                          // Every state but kChanged counts as not patched and moves on.
                          if (read.state != XbeRead::kChanged) {
                            FileDone(false);
                            return;
                          }
                          m_step.Start<XbeWrite>(
                              [path, bytes = read.bytes, keepGoing] {
                                return WritePatchedXbe(path, bytes, keepGoing);
                              },
                              [this](XbeWrite write) {
                                if (!write.written)
                                  LogXbeWriteFailure(write, m_log);
                                FileDone(write.written);
                              });
                        });
}

// Each file starts only from the previous one's handler, so files are done strictly one after
// another.
void PatcherSession::FileDone(bool patched) {
  m_patched += patched ? 1 : 0;
  ++m_next;
  emit fileProgress(m_next, int(m_run.size()));
  PatchNextFile();
}

void PatcherSession::FinishRun() {
  m_log.Comment(QString::number(m_patched) + L(" files patched"), kIconInformation);
  m_run.clear();
  SetBusy(false);
  // SetBusy comes first, then the flag is reset.
  LogCancelled();
  emit runFinished(m_patched);
}

}  // namespace tolvar
