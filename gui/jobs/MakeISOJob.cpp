// SPDX-License-Identifier: MIT
#include "gui/jobs/MakeISOJob.h"

#include <QFileInfo>
#include <QTimer>

#include "gui/core/DisplayText.h"
#include "gui/core/FileKinds.h"
#include "gui/core/GameFolder.h"
#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/jobs/ImageSummary.h"
#include "gui/jobs/JobRun.h"
#include "gui/layout/EditorHandOver.h"
#include "gui/layout/GameFolderAdapter.h"
#include "gui/layout/LayerOptimiser.h"
#include "gui/layout/LayoutContext.h"
#include "gui/layout/LayoutFile.h"
#include "gui/layout/LayoutVerifier.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// Message numbers looked up by ErrorText and ConfirmMessage.
constexpr int kErrFileNotFound = 3;
constexpr int kErrGameFolderNotSet = 4;
constexpr int kErrLayoutNotSet = 6;
constexpr int kErrISONotSet = 7;
constexpr int kConfirmOptimizeFirst = 1;
constexpr int kConfirmExcludedFiles = 7;

// The last component of a console path (backslashes).
QString ConsoleName(const QString& path) {
  // Without a backslash lastIndexOf gives -1, so mid starts at 0 and the whole path is returned;
  // "\media\intro" gives "intro".
  return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

}  // namespace

MakeISOJob::MakeISOJob(ProgramContext& context, Workspace& workspace, ProgressHost& progress,
                       QObject* parent)
    : QObject(parent), m_context(context), m_workspace(workspace), m_progress(progress) {}

const GameFolder& MakeISOJob::Game() const {
  return m_workspace.Game();
}

bool MakeISOJob::LayoutIsSet() const {
  return m_workspace.Layout().LayoutIsSet();
}

bool MakeISOJob::VerifyWithLayout(bool wholeFolder) {
  // The context is rebuilt from the workspace on each call, so the checks always see the current
  // layout and folder.
  const GameFolderAdapter folder(Game());
  const LayoutContext ctx{m_workspace.Layout(), folder,     *m_context.settings,
                          *m_context.ui,        m_progress, *m_context.log};
  if (wholeFolder)
    return VerifyGameFolder(ctx);
  // NoEditor is passed so Verify Layout offers no removal of missing entries.
  NoEditor noRemoval;
  return VerifyLayout(ctx, noRemoval, false);
}

bool MakeISOJob::RemindOptimize() {
  // Without a layout, or when it cannot be optimised, this returns true without asking; otherwise
  // the user's answer is logged as "> YES" or "> NO".
  if (!LayoutIsSet() || !m_workspace.Layout().CanOptimize())
    return true;
  LogModel& log = *m_context.log;
  log.Comment(L("Recommendation: Layer Optimize First"), kIconInformation,
              CommentStyle().Bold().Separator());
  log.Comment(L("Do you wish to continue?"), kIconQuestion);
  const bool yes =
      ConfirmMessage(*m_context.ui, *m_context.settings, kConfirmOptimizeFirst) == MsgResult::kYes;
  log.Comment(yes ? L("> YES") : L("> NO"), kIconTreeEnd);
  return yes;
}

bool MakeISOJob::CheckTools() {
  const QString maker = m_context.settings->MakerEXE();
  // Only checks that the maker path names an existing file; when it does not, the log shows the
  // path with a link to its folder.
  if (QFileInfo(maker).isFile())
    return true;
  LogModel& log = *m_context.log;
  log.Comment(ErrorText(kErrFileNotFound), kIconError, CommentStyle().Bold().Separator());
  log.Comment(LogPathName(maker) + L(" was not found."), kIconTreeBranch,
              CommentStyle().Tip(maker).Launch(kLaunchFolder));
  log.Comment(L("To continue, you need to install ironloom v2.0x"), kIconTreeBranch);
  log.Comment(L("into the same folder as TolvarGUI."), kIconTreeEnd);
  return false;
}

bool MakeISOJob::CheckChoices(const MakeISOChoices& choices) {
  int n = 0;
  // The order decides which single error is logged: a missing game folder comes first, then the
  // image, then the layout; only the first failing check is reported.
  if (!Game().FolderIsSet())
    n = kErrGameFolderNotSet;
  else if (choices.image.isEmpty())
    n = kErrISONotSet;
  else if (!LayoutIsSet())
    n = kErrLayoutNotSet;
  if (n != 0)
    m_context.log->Comment(ErrorText(n), kIconError, CommentStyle().Bold().TreeLines().Separator());
  return n == 0;
}

bool MakeISOJob::ConfirmExcludedFiles() {
  // No question is asked when folder verification is off in settings or the game folder passes;
  // otherwise VerifyWithLayout has already logged the problems.
  if (!m_context.settings->VerifyGameFolder() || VerifyWithLayout(true))
    return true;
  LogModel& log = *m_context.log;
  log.Comment(L("Do you wish to continue?"), kIconQuestion);
  const bool yes =
      ConfirmMessage(*m_context.ui, *m_context.settings, kConfirmExcludedFiles) == MsgResult::kYes;
  log.Comment(yes ? L("> YES") : L("> NO"), kIconTreeEnd);
  return yes;
}

bool MakeISOJob::PadFitsImage(const MakeISOChoices& choices) {
  // Only a padded compressed image is refused; an unpadded one, or any uncompressed image, passes.
  if (!choices.pad || !IsCompressedImage(choices.image))
    return true;
  LogModel& log = *m_context.log;
  log.Comment(L("A CSO or CCI image cannot be padded."), kIconError,
              CommentStyle().Bold().Separator());
  log.Comment(L("To continue, untick \"Pad ISO to 4.38GB\" or save the image as .iso."),
              kIconTreeEnd);
  return false;
}

bool MakeISOJob::EdgeBufferChoice(int& megabytes) {
  // megabytes is set to 0 first, so every early return reports no buffer.
  megabytes = 0;
  if (!m_workspace.Pad() || !m_workspace.EdgeBuffer())
    return true;
  bool ok = false;
  // Read from the workspace, not from choices: " 32 " trims to 32 and passes, while "0", "-5" or
  // letters fail.
  megabytes = m_workspace.EdgeBufferSize().trimmed().toInt(&ok);
  if (ok && megabytes > 0)
    return true;
  LogModel& log = *m_context.log;
  log.Comment(L("The Outer Edge Buffer size is not valid."), kIconError,
              CommentStyle().Bold().Separator());
  log.Comment(L("To continue, enter a whole number of MB above 0, or untick the buffer."),
              kIconTreeEnd);
  megabytes = 0;
  return false;
}

bool MakeISOJob::StartBuild(bool batchOnly) {
  // The buffer starts at 0 and EdgeBufferChoice fills it in; the checks short-circuit, so the
  // optimisation question comes before any tool or choice error.
  MakeISOChoices choices{m_workspace.ImagePath(), m_workspace.Pad(), 0};
  if (!RemindOptimize() || !CheckTools() || !CheckChoices(choices) || !PadFitsImage(choices) ||
      !EdgeBufferChoice(choices.edgeBufferMB))
    return false;
  // Layout verification and the excluded-files question run after the cheaper checks, and only
  // when every one of them passed.
  if (!VerifyWithLayout(false) || !ConfirmExcludedFiles())
    return false;
  return BuildJob(choices, batchOnly);
}

bool MakeISOJob::BuildJob(const MakeISOChoices& choices, bool batchOnly) {
  // BuildJob is also reached after a download, so the layout is checked again here; CheckChoices
  // is reused to log the matching error.
  if (!LayoutIsSet()) {
    CheckChoices(choices);
    return false;
  }
  QString source = Game().Folder();
  // A folder that is not a local path must first be downloaded: the first pass hands over and
  // returns false, and the second pass, after the download, uses the downloaded copy.
  if (!Game().FolderIsLocalPath()) {
    if (!Game().Downloaded()) {
      HandOverToDownload(choices, batchOnly);
      return false;
    }
    source = Game().DownloadedFolder();
  }
  LogModel& log = *m_context.log;
  const QString layout = m_workspace.Layout().Filename();
  log.Comment(L("Creating Batch File..."), kIconJob, CommentStyle().Bold().Separator());
  log.Comment(LogPathName(source), kIconFolder, CommentStyle().Tip(source).Launch(kLaunchFolder));
  log.Comment(LogPathName(layout), kIconLayoutFile, CommentStyle().Tip(layout).Launch(kLaunchFile));
  log.Comment(LogPathName(choices.image), kIconImageWrite,
              CommentStyle().Tip(choices.image).Launch(kLaunchFolder));

  // The buffer applies only with padding: pad off with an edge buffer of 64 gives 0.
  const int buffer = choices.pad ? choices.edgeBufferMB : 0;
  const JobCommand command = BuildCommand(m_context.settings->MakerEXE(), choices.pad, buffer,
                                          layout, source, choices.image);
  log.Comment(choices.pad ? L("Padding ISO to 4.38GB") : L("No padding"), kIconTreeBranch);
  log.Comment(buffer > 0 ? L("Outer Edge Buffering of ") + QString::number(buffer) + L("MB")
                         : L("No Outer Edge Buffering"),
              kIconTreeEnd);

  const QString jobFile =
      JobFilePath(JobKind::kBuild, batchOnly, m_context.userFolder, layout, JobFileExtension());
  // The retry is captured by value, so later changes to the workspace do not alter what a failure
  // hands back.
  const MakeISORetry retry{source, layout, choices};
  const JobWatching watching{
      &m_watch, [this, retry](int status) {
        // On success the image summary is logged after the outcome; on failure m_onJobFailed
        // receives the retry once the outcome is logged.
        if (LogJobOutcome(*m_context.log, JobKind::kBuild, status, retry.choices.image, false))
          LogImageSummary(*m_context.log, retry.choices.image);
        else if (m_onJobFailed)
          m_onJobFailed(retry);
      }};
  if (!RunJobFile(m_context, JobKind::kBuild, command, jobFile, batchOnly, watching))
    return false;
  // Runs once the job file is written and, unless batchOnly, started; it does not wait for the job
  // to end.
  if (m_onJobDone)
    m_onJobDone();
  return true;
}

void MakeISOJob::HandOverToDownload(const MakeISOChoices& choices, bool batchOnly) {
  LogModel& log = *m_context.log;
  const QString consoleFolder = Game().Folder();
  log.Comment(L("Downloading Files..."), kIconJob, CommentStyle().Bold().Separator());
  // The log shows "…\" and the folder's last name, with the full console path in the tip.
  log.Comment(QString(QChar(0x2026)) + QLatin1Char('\\') + ConsoleName(consoleFolder), kIconFolder,
              CommentStyle().Tip(consoleFolder));
  DownloadRequest request;
  const LayoutFile& lyt = m_workspace.Layout();
  request.suggestedName = Game().DiscTitleForFilename();
  request.folder = consoleFolder;
  request.title = Game().DiscTitle();
  request.folderCount = lyt.FolderCount();
  request.fileCount = lyt.FileCount();
  request.size = lyt.DiscSize();
  // The choices are kept for OnDownloadFinished, which passes them to BuildJob.
  m_pending = choices;
  m_pendingBatchOnly = batchOnly;
  // The download starts after kDownloadDelayMs; without a hand-over, finished is called with false
  // and the job is logged as cancelled.
  QTimer::singleShot(kDownloadDelayMs, this, [this, request, consoleFolder] {
    DownloadFinished finished = [this, consoleFolder](bool ok, const QString& localFolder) {
      OnDownloadFinished(consoleFolder, ok, localFolder);
    };
    if (m_download)
      m_download->StartDownload(request, std::move(finished));
    else
      finished(false, QString());
  });
}

void MakeISOJob::OnDownloadFinished(const QString& consoleFolder, bool ok,
                                    const QString& localFolder) {
  // The user may have chosen another folder while the download ran.
  const bool sameFolder = !Game().FolderIsLocalPath() &&
                          Game().Folder().compare(consoleFolder, Qt::CaseInsensitive) == 0;
  // A failed download, an empty local folder or a changed game folder all end the job as cancelled
  // without building.
  if (!ok || localFolder.isEmpty() || !sameFolder) {
    m_context.log->Comment(L("Cancelled"), kIconCancelled, CommentStyle().Bold().Separator());
    return;
  }
  // Recording the downloaded folder lets BuildJob take the downloaded branch instead of handing
  // over again.
  m_workspace.SetGameFolderDownloaded(localFolder);
  BuildJob(m_pending, m_pendingBatchOnly);
}

qint32 MakeISOJob::GetFileListForDownload(QStringList& fileList) const {
  fileList.clear();
  const GameFolder& game = Game();
  const LayoutFile& lyt = m_workspace.Layout();
  const qint32 total = game.ConsoleEntryCount();
  // The first entry is never listed, so a count of 1 or less returns 0 with the list empty.
  if (total <= 1)
    return 0;
  const QString folder = game.Folder();
  fileList << L("D,") + folder;
  // Entries are numbered from 1; folder lines carry the console folder followed by the entry path,
  // file lines only the last name and size, such as "F,intro.bik,1024".
  for (qint32 i = 2; i <= total; ++i) {
    const QString path = game.ConsoleEntryPath(i);
    if (game.ConsoleEntryType(i) == QLatin1String("D")) {
      if (lyt.FolderExistsLayout(path))
        fileList << L("D,") + folder + path;
    } else if (lyt.FileExistsLayout(path)) {
      fileList << L("F,") + ConsoleName(path) + QLatin1Char(',') +
                      QString::number(game.ConsoleEntrySize(i));
    }
  }
  // The count includes the leading "D," line of the folder itself.
  return qint32(fileList.size());
}

}  // namespace tolvar
