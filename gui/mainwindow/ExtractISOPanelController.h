// SPDX-License-Identifier: MIT
#pragma once
// The Extract ISO panel at work: choosing the image to extract and the base
// folder (buttons and pop-ups), the new-folder box, the Extract button and
// its "Create Batch File Only" pop-up, and the job behind it.
#include <QObject>
#include <QPoint>
#include <QString>

#include "gui/jobs/ExtractISOJob.h"
#include "gui/mainwindow/PanelWindow.h"

class QMenu;

namespace tolvar {

class Workspace;
struct ExtractISOPanel;
struct ProgramContext;

class ExtractISOPanelController : public QObject {
  Q_OBJECT
 public:
  // Everything given must outlive the controller.
  ExtractISOPanelController(ProgramContext& context, Workspace& work, ExtractISOPanel& panel,
                            PanelWindow window);

  // An image to extract: accepted when it is an ISO file (size shown, the
  // new-folder box filled with its name), else refused in the log.
  void CheckEOpenISOFile(const QString& file);
  // The folder the new folder is made in.
  void CheckEBaseFolder(const QString& folder);
  // Extract shown only with a base folder, an image and a new-folder name.
  void RefreshExtractButton();

  void ChooseImageFromDialog();
  void ChooseBaseFolderFromDialog();
  bool StartJob(bool batchOnly);
  void ShowOpenISOMenu(const QPoint& globalPos);
  void ShowBaseFolderMenu(const QPoint& globalPos);
  void ShowStartMenu(const QPoint& globalPos, bool enabled);

  // The pop-ups, named "mnuOpenISO", "mnuExtractTo" and "mnuExtract".
  QMenu& OpenISOMenu() const { return *m_openISOMenu; }
  QMenu& BaseFolderMenu() const { return *m_baseFolderMenu; }
  QMenu& StartMenu() const { return *m_startMenu; }

 private:
  void ConnectPanel();
  void CleanTypedName(const QString& text);
  void OnJobDone();
  // A watched job failed: its choices come back so a retry is one click.
  void OnJobFailed(const ExtractRetry& retry);

  ProgramContext& m_context;
  Workspace& m_work;
  ExtractISOPanel& m_panel;
  PanelWindow m_window;
  ExtractISOJob m_job;
  QMenu* m_openISOMenu = nullptr;
  QMenu* m_baseFolderMenu = nullptr;
  QMenu* m_startMenu = nullptr;
};

}  // namespace tolvar
