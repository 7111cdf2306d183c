// SPDX-License-Identifier: MIT
#pragma once
// The Make ISO panel at work: choosing the game folder and the image to
// write (buttons and pop-ups), CheckMGameFolder, CheckMSaveISOFile, the
// start button and its "Create Batch File Only" pop-up, and the job behind
// it. The layout group belongs to the layout tools; this class reads the
// work in hand from the Workspace and follows its signals.
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

#include "gui/gamelist/GameListWindow.h"
#include "gui/jobs/MakeISOJob.h"
#include "gui/mainwindow/PanelWindow.h"
#include "gui/wizard/MakeISOSteps.h"

class QMenu;

namespace tolvar {

class DownloadHandOver;
class LayoutPanelController;
class ProgressHost;
class Workspace;
struct MakeISOPanel;
struct ProgramContext;

class MakeISOPanelController : public QObject, public MakeISOSteps {
  Q_OBJECT
 public:
  // A retried job's layout opens through `layouts`. Everything given must
  // outlive the controller.
  MakeISOPanelController(ProgramContext& context, Workspace& work, ProgressHost& progress,
                         MakeISOPanel& panel, PanelWindow window, LayoutPanelController& layouts);

  // Fetches a console game folder before it is built; while unset such a
  // build is cancelled.
  void SetDownloadHandOver(DownloadHandOver* handOver);
  // What the game list window hands to the other console windows.
  void SetGameListActions(gamelist::GameListActions actions) {
    m_gameListActions = std::move(actions);
  }

  // Accepts the game folder now set (or refuses a root or a folder without
  // default.xbe, logged), then refreshes the start button.
  void CheckMGameFolder() override;
  // The image to write: stored, its folder remembered, shown with the free
  // space of its drive; the pad option becomes available.
  void CheckMSaveISOFile(const QString& file) override;
  // The Make ISO job as the wizard starts it.
  bool ProcessWizardISO() override;
  qint32 GetFileListForDownload(QStringList& fileList) const;
  // Make ISO shown only with a game folder, a layout and an image chosen.
  void RefreshMakeISOButton();
  // After the panel was reset: the layout is cleared and the commands that
  // need a game folder are off.
  void PanelReset();

  // The panel's commands, as its buttons and pop-ups run them.
  void ChooseGameFolderFromDialog();
  // The game folder named at start-up (--game-folder), checked as a chosen one.
  void PresetGameFolder(const QString& folder);
  // "Select From Xbox...": the game list, then the chosen game's folder.
  void ChooseGameFolderFromXbox();
  // Fetches the description of a console game folder and makes it the game
  // folder; false (the earlier folder kept) when it cannot be fetched or read.
  bool LoadConsoleGameFolder(const QString& folder, const QString& title, const QString& titleID);
  void ChooseImageFromDialog();
  void ChooseImageProposal(const QString& file);
  bool StartJob(bool batchOnly);
  void ShowGameFolderMenu(const QPoint& globalPos);
  void ShowSaveISOMenu(const QPoint& globalPos);
  void ShowStartMenu(const QPoint& globalPos, bool enabled);

  MakeISOJob& Job() { return m_job; }
  // The pop-ups, named "mnuGameFolder", "mnuSaveISO" and "mnuMakeISO".
  QMenu& GameFolderMenu() const { return *m_gameFolderMenu; }
  QMenu& SaveISOMenu() const { return *m_saveISOMenu; }
  QMenu& StartMenu() const { return *m_startMenu; }

 private:
  void ConnectPanel();
  void LogRefusedFolder(int error, const QStringList& details);
  void ClearGameFolderGroup();
  void ClearImageGroup();
  void OnJobDone();
  // A watched job failed: its choices come back so a retry is one click.
  void OnJobFailed(const MakeISORetry& retry);
  void UpdateEdgeBuffer();
  QString LayoutBaseName() const;
  void SetBuildLayoutEnabled(bool enabled);

  ProgramContext& m_context;
  Workspace& m_work;
  MakeISOPanel& m_panel;
  PanelWindow m_window;
  LayoutPanelController& m_layouts;
  MakeISOJob m_job;
  QMenu* m_gameFolderMenu = nullptr;
  QMenu* m_saveISOMenu = nullptr;
  QMenu* m_startMenu = nullptr;
  gamelist::GameListActions m_gameListActions;
};

}  // namespace tolvar
