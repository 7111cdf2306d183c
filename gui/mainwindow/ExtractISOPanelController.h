// SPDX-License-Identifier: MIT
#pragma once
// The Extract ISO panel at work: choosing the image to extract and the base
// folder (buttons and pop-ups), the new-folder box, the Extract button and
// its "Create Batch File Only" pop-up, and the job behind it.
#include <QObject>
#include <QPoint>
#include <QString>

#include "gui/jobs/ExtractISOJob.h"

class QMenu;

namespace tolvar {

class MainWindow;
struct ExtractISOPanel;
struct ProgramContext;

class ExtractISOPanelController : public QObject {
  Q_OBJECT
 public:
  ExtractISOPanelController(MainWindow& main, ProgramContext& context);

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
  QMenu& OpenISOMenu() const { return *m_mnuOpenISO; }
  QMenu& BaseFolderMenu() const { return *m_mnuBaseFolder; }
  QMenu& StartMenu() const { return *m_mnuStart; }

 private:
  ExtractISOPanel& Panel() const;
  void ConnectPanel();
  void CleanTypedName(const QString& text);
  void OnJobDone();
  // A watched job failed: its choices come back so a retry is one click.
  void OnJobFailed(const ExtractRetry& retry);

  MainWindow& m_main;
  ProgramContext& m_context;
  ExtractISOJob m_job;
  QMenu* m_mnuOpenISO = nullptr;
  QMenu* m_mnuBaseFolder = nullptr;
  QMenu* m_mnuStart = nullptr;
};

}  // namespace tolvar
