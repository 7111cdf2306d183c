// SPDX-License-Identifier: MIT
#include "gui/jobs/ExtractISOJob.h"

#include <QFileInfo>

#include "gui/core/DisplayText.h"
#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/jobs/JobFiles.h"
#include "gui/jobs/JobRun.h"

namespace tolvar {
namespace {

// The error numbers passed to ErrorText for the three failures below that are not a missing file.
constexpr int kErrFileNotFound = 3;
constexpr int kErrGameFolderNotSet = 4;
constexpr int kErrNewFolderNotSet = 5;

}  // namespace

ExtractISOJob::ExtractISOJob(ProgramContext& context, const GameFolder& baseFolder)
    : m_context(context), m_baseFolder(baseFolder) {}

// Logs four lines: a bold error heading with a separator, the missing path with its full form as
// the tip, then the two advice lines drawn as a tree branch and a tree end so they hang below the
// heading.
void ExtractISOJob::LogMissing(const QString& path, const char* firstAdvice,
                               const char* lastAdvice) {
  LogModel& log = *m_context.log;
  log.Comment(ErrorText(kErrFileNotFound), kIconError, CommentStyle().Bold().Separator());
  log.Comment(LogPathName(path) + QStringLiteral(" was not found."), kIconTreeBranch,
              CommentStyle().Tip(path));
  log.Comment(QString::fromLatin1(firstAdvice), kIconTreeBranch);
  log.Comment(QString::fromLatin1(lastAdvice), kIconTreeEnd);
}

// The checks run in this order and stop at the first failure: the extractor program, the image
// file, the base folder, then the cleaned name. Nothing is written when one fails. newFolder is
// changed only once the first three checks have passed.
bool ExtractISOJob::StartExtract(const QString& image, QString& newFolder, bool batchOnly) {
  const QString extractor = m_context.settings->ExtractEXE();
  if (!QFileInfo(extractor).isFile()) {
    LogMissing(extractor, "To continue, you need to install unloom v2.0x",
               "into the same folder as TolvarGUI.");
    return false;
  }
  if (!QFileInfo(image).isFile()) {
    LogMissing(image, "The file may have been deleted, moved, or renamed.",
               "To continue, select another file.");
    return false;
  }
  LogModel& log = *m_context.log;
  if (!m_baseFolder.FolderIsSet()) {
    log.Comment(ErrorText(kErrGameFolderNotSet), kIconError,
                CommentStyle().Bold().TreeLines().Separator());
    return false;
  }
  newFolder = CleanFolderName(newFolder);
  if (newFolder.isEmpty()) {
    log.Comment(ErrorText(kErrNewFolderNotSet), kIconError,
                CommentStyle().Bold().TreeLines().Separator());
    return false;
  }
  return ExtractJob(image, newFolder, batchOnly);
}

bool ExtractISOJob::ExtractJob(const QString& image, const QString& newFolder, bool batchOnly) {
  LogModel& log = *m_context.log;
  log.Comment(QStringLiteral("Creating Batch File..."), kIconJob,
              CommentStyle().Bold().Separator());
  log.Comment(LogPathName(image), kIconImageRead, CommentStyle().Tip(image));
  // The free folder is picked when the job file is written. If "Demo" already holds files, the job
  // targets "Demo (2)".
  const QString output = FreeOutputFolder(m_baseFolder.Folder(), newFolder);
  log.Comment(LogPathName(output), kIconFolder, CommentStyle().Tip(output));

  const JobCommand command = ExtractCommand(m_context.settings->ExtractEXE(), image, output);
  const QString jobFile =
      JobFilePath(JobKind::kExtract, batchOnly, m_context.userFolder, image, JobFileExtension());
  // The retry keeps the requested name rather than the numbered output path, so a retry picks a
  // free folder again. It is captured by value because the callback runs after this call has
  // returned.
  const ExtractRetry retry{image, m_baseFolder.Folder(), newFolder};
  // Runs with the watched job's exit status. The failure hook is called only when LogJobOutcome
  // reports a failure and a hook has been set.
  const JobWatching watching{&m_watch, [this, retry, output](int status) {
                               if (!LogJobOutcome(*m_context.log, JobKind::kExtract, status, output,
                                                  true) &&
                                   m_onJobFailed)
                                 m_onJobFailed(retry);
                             }};
  // On failure m_onJobDone is not called, so the panel keeps its choices.
  if (!RunJobFile(m_context, JobKind::kExtract, command, jobFile, batchOnly, watching))
    return false;
  // Also runs when only the job file was wanted, once it has been written.
  if (m_onJobDone)
    m_onJobDone();
  return true;
}

}  // namespace tolvar
