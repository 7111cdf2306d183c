// SPDX-License-Identifier: MIT
#pragma once
// The Make ISO job: the checks before a build (StartBuild), the job file
// for ironloom (BuildJob) and, for a game folder still on the console, the
// hand-over to the download engine and the second pass once it is here.
// No widgets: the panel hands in its choices.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "gui/jobs/DownloadHandOver.h"
#include "gui/jobs/JobWatch.h"

namespace tolvar {

class GameFolder;
class ProgressHost;
class Workspace;
struct ProgramContext;

struct MakeISOChoices {
  QString image;         // the image to write
  bool pad = false;      // "Pad ISO to 4.38GB"
  int edgeBufferMB = 0;  // outer edge buffer with the pad; 0 for none
};

// What a job was built from, handed back when it fails so a retry is one
// click.
struct MakeISORetry {
  QString gameFolder;  // the folder on this computer that was built
  QString layout;
  MakeISOChoices choices;
};

class MakeISOJob : public QObject {
  Q_OBJECT
 public:
  // Waited before the download starts, so the click that began the job is
  // over first.
  static constexpr int kDownloadDelayMs = 100;

  // The job builds the work in hand; `progress` runs the layout checks.
  // All three must outlive the job.
  MakeISOJob(ProgramContext& context, Workspace& workspace, ProgressHost& progress,
             QObject* parent = nullptr);

  // Null: a console folder cannot be fetched and the job is cancelled.
  void SetDownloadHandOver(DownloadHandOver* handOver) { m_download = handOver; }
  // Runs after a job file was written (and started): the panel clears its
  // game folder, layout and image.
  void SetOnJobDone(std::function<void()> onJobDone) { m_onJobDone = std::move(onJobDone); }
  // Runs when a watched job ends with a failure, after it is logged.
  void SetOnJobFailed(std::function<void(const MakeISORetry&)> onFailed) {
    m_onJobFailed = std::move(onFailed);
  }

  // When the layout can still be layer-optimised: logs the advice and asks
  // confirmation 1. True to go on.
  bool RemindOptimize();
  // Every check, then BuildJob. False when a check failed (logged), the
  // user said no, or the job waits for a download.
  // The image, the pad and the edge buffer are those of the work in hand.
  bool StartBuild(bool batchOnly);
  bool BuildJob(const MakeISOChoices& choices, bool batchOnly);

  // Content-file lines of the console game folder restricted to what the
  // layout lists: "D,<folder>", then "D,<folder><path>" and
  // "F,<name>,<bytes>" in listing order. Returns the count.
  qint32 GetFileListForDownload(QStringList& fileList) const;

 private:
  const GameFolder& Game() const;
  bool LayoutIsSet() const;
  // Verify Layout File (no removal offered) or, with `wholeFolder`, Verify
  // Game Folder, on the work in hand.
  bool VerifyWithLayout(bool wholeFolder);
  bool CheckTools();
  bool CheckChoices(const MakeISOChoices& choices);
  // False, logged, for a padded CSO or CCI image, which ironloom refuses.
  bool PadFitsImage(const MakeISOChoices& choices);
  // The edge buffer of the work in hand in MiB (0 for none); false, logged,
  // when it is on with a size that is not a whole number above 0.
  bool EdgeBufferChoice(int& megabytes);
  bool ConfirmExcludedFiles();
  void HandOverToDownload(const MakeISOChoices& choices, bool batchOnly);
  void OnDownloadFinished(const QString& consoleFolder, bool ok, const QString& localFolder);

  ProgramContext& m_context;
  Workspace& m_workspace;
  ProgressHost& m_progress;
  DownloadHandOver* m_download = nullptr;
  std::function<void()> m_onJobDone;
  std::function<void(const MakeISORetry&)> m_onJobFailed;
  JobWatch m_watch;
  // The choices of the job waiting for its download.
  MakeISOChoices m_pending;
  bool m_pendingBatchOnly = false;
};

}  // namespace tolvar
