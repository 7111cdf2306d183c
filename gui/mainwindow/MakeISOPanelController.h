// SPDX-License-Identifier: MIT
#pragma once
// The Make ISO panel at work: choosing the game folder and the image to
// write (buttons and pop-ups), CheckMGameFolder, CheckMSaveISOFile, the
// start button and its "Create Batch File Only" pop-up, and the job behind
// it. The layout group belongs to the layout tools; this class reads the
// work in hand from the main window's Workspace and follows its signals.
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

#include "gui/gamelist/GameListWindow.h"
#include "gui/jobs/MakeISOJob.h"

class QMenu;

namespace tolvar {

class DownloadHandOver;
class MainWindow;
struct MakeISOPanel;
struct ProgramContext;

class MakeISOPanelController : public QObject {
  Q_OBJECT
 public:
  MakeISOPanelController(MainWindow& main, ProgramContext& context);

  // Fetches a console game folder before it is built; while unset such a
  // build is cancelled.
  void SetDownloadHandOver(DownloadHandOver* handOver);
  // What the game list window hands to the other console windows.
  void SetGameListActions(gamelist::GameListActions actions) {
    m_gameListActions = std::move(actions);
  }

  // Accepts the game folder now set (or refuses a root or a folder without
  // default.xbe, logged), then refreshes the start button.
  void CheckMGameFolder();
  // The image to write: stored, its folder remembered, shown with the free
  // space of its drive; the pad option becomes available.
  void CheckMSaveISOFile(const QString& file);
  // The Make ISO job as the wizard starts it.
  bool ProcessWizardISO();
  qint32 GetFileListForDownload(QStringList& fileList) const;
  // Make ISO shown only with a game folder, a layout and an image chosen.
  void RefreshMakeISOButton();
  // After the panel was reset: the layout is cleared and the commands that
  // need a game folder are off.
  void PanelReset();

  // The panel's commands, as its buttons and pop-ups run them.
  void ChooseGameFolderFromDialog();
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
  QMenu& GameFolderMenu() const { return *m_mnuGameFolder; }
  QMenu& SaveISOMenu() const { return *m_mnuSaveISO; }
  QMenu& StartMenu() const { return *m_mnuStart; }

 private:
  MakeISOPanel& Panel() const;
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

  MainWindow& m_main;
  ProgramContext& m_context;
  MakeISOJob m_job;
  QMenu* m_mnuGameFolder = nullptr;
  QMenu* m_mnuSaveISO = nullptr;
  QMenu* m_mnuStart = nullptr;
  gamelist::GameListActions m_gameListActions;
};

}  // namespace tolvar
