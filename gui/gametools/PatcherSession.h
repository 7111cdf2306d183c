// SPDX-License-Identifier: MIT
#pragma once
// What the XBE patcher window shows and does, without the window: the game
// folder, the patch table, the list of XBEs found, and the search and the
// patch run, both done step by step off the window's thread so it stays
// responsive, both cancellable. Everything is reported in the log.
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

#include "gui/core/GameFolder.h"
#include "gui/gametools/BackgroundStep.h"
#include "gui/gametools/PatchSet.h"

class QWidget;

namespace tolvar {

class IUserInterface;
class LogModel;
class Settings;
class XbeFileList;

// The log before the patcher opens: cleared, then its heading, the
// instructions and the notes. The folder the patcher starts with: the main
// window's game folder when it is on this computer; for one on the Xbox,
// "" after saying that such files cannot be patched.
QString StartPatcherLog(LogModel& log, const GameFolder& mainGameFolder);

class PatcherSession : public QObject {
  Q_OBJECT
 public:
  // settings and log must outlive the session.
  PatcherSession(Settings& settings, LogModel& log, QObject* parent = nullptr);
  // Waits for a file in hand to be finished.
  ~PatcherSession() override;

  // Reads the search depth and the patches, then takes folder ("" for none).
  void SetBaseGameFolder(const QString& folder);
  // A folder from the pop-up menu; false (nothing changed) while busy or
  // when it is no folder.
  bool ChooseGameFolder(const QString& folder);
  // The folder picker; false when cancelled or busy.
  bool SelectGameFolderFromDialog(IUserInterface& ui, QWidget* owner);
  // The game folders the pop-up menu offers.
  QStringList NearbyGameFolders() const;
  // Shows the folder and searches it for XBEs, or clears the display.
  void CheckGameFolder();

  const GameFolder& Game() const { return m_game; }
  XbeFileList& Files() { return *m_files; }
  int SearchDepth() const { return m_searchDepth; }
  const std::vector<Patch>& Patches() const { return m_patches; }
  bool PatchesLoaded() const { return !m_patches.empty(); }
  bool Busy() const { return m_busy; }
  bool CancelRequested() const { return m_cancel->load(); }
  // Patch may be pressed: patches loaded and a row checked, not busy.
  bool PatchEnabled() const;

  void ViewPatches();
  // Patches the checked files one after the other; ends with runFinished.
  void PatchCheckedFiles();
  // Ends the search or the run after the folder or file in hand.
  void RequestCancel();

 signals:
  void gameFolderChanged();
  // Busy or PatchEnabled may have changed.
  void stateChanged();
  // Files of the run finished so far, of total.
  void fileProgress(int done, int total);
  void searchFinished();
  void runFinished(int patched);

 private:
  void FillFileList();
  void SetBusy(bool busy);
  void LogCancelled();
  void PatchNextFile();
  void FileDone(bool patched);
  void FinishRun();

  Settings& m_settings;
  LogModel& m_log;
  GameFolder m_game;
  XbeFileList* m_files = nullptr;
  std::vector<Patch> m_patches;
  int m_searchDepth = 2;
  bool m_busy = false;
  std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
  std::vector<std::pair<QString, QString>> m_run;  // checked rows: path, text
  int m_next = 0;
  int m_patched = 0;
  // Last, so it goes first: it waits for the file in hand while everything
  // its result would touch is still here.
  BackgroundStep m_step{this};
};

}  // namespace tolvar
