// SPDX-License-Identifier: MIT
#include "gui/jobs/JobRun.h"

#include <QFile>
#include <QSaveFile>

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/jobs/JobLauncher.h"
#include "gui/jobs/JobWatch.h"

namespace tolvar {
namespace {

constexpr int kErrShellError = 1;

// QSaveFile writes into a temporary file and replaces path only on commit, so an open failure, a
// short write or a failed commit returns false and leaves any earlier job file at path as it was.
bool WriteJobFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // A short write is cancelled rather than committed, so a script cut off partway never replaces
  // the old file.
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit())
    return false;
  // Runnable by hand as well, as the user may start a file written alone.
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
  // The result of setPermissions is not checked: once the commit succeeded the file counts as
  // written.
  return true;
}

#ifdef Q_OS_WIN
// cmd.exe with /k runs the batch file and keeps its window open after it ends; the result is
// whatever StartProgram reports, and no terminal is looked up or logged here.
bool StartJob(const ProgramContext& context, const QString& jobFile) {
  return context.shell->StartProgram(QStringLiteral("cmd.exe"), {QStringLiteral("/k"), jobFile});
}
#else
// The terminal is named in the log, and so is a terminal from Options that
// was not found, so a job never runs somewhere the user did not expect
// without a word.
bool StartJob(const ProgramContext& context, const QString& jobFile) {
  LogModel& log = *context.log;
  // ExplainTerminal turns the Options setting into the program to use, whether that setting was
  // found, and the names tried.
  const TerminalChoice terminal = ExplainTerminal(context.settings->TerminalProgram());
  // A missing Options terminal is only reported: another terminal may still have been found, so
  // the function goes on to check the program.
  if (!terminal.settingFound)
    log.Comment(
        QStringLiteral("The terminal \"%1\" set in Options was not found.").arg(terminal.setting),
        kIconTreeBranch);
  // An empty program means no terminal is usable: the tried names are listed, the tree is closed
  // with advice, and false makes RunJobFile log the shell error under these lines.
  if (terminal.program.isEmpty()) {
    log.Comment(QStringLiteral("No terminal program was found. Tried: ") +
                    terminal.tried.join(QStringLiteral(", ")),
                kIconTreeBranch);
    log.Comment(QStringLiteral("Install one, or name yours in Options."), kIconTreeEnd);
    return false;
  }
  log.Comment(QStringLiteral("Terminal: ") + terminal.program, kIconTreeBranch,
              CommentStyle().Tip(terminal.program));
  // The whole terminal choice is passed on, so StartJobScript builds the command line for that
  // terminal.
  return StartJobScript(*context.shell, terminal, jobFile);
}
#endif

}  // namespace

QString JobFileExtension() {
#ifdef Q_OS_WIN
  return QStringLiteral(".bat");
#else
  return QStringLiteral(".sh");
#endif
}

// On Windows the command becomes one batch command line and statusFile is not used; elsewhere the
// shell script is given statusFile.
QByteArray JobFileBytes(JobKind kind, const JobCommand& command, const QString& statusFile) {
#ifdef Q_OS_WIN
  Q_UNUSED(statusFile);
  return BatchFileBytes(kind, BatchCommandLine(command));
#else
  return ShellScriptBytes(kind, command, statusFile);
#endif
}

bool RunJobFile(const ProgramContext& context, JobKind kind, const JobCommand& command,
                const QString& jobFile, bool batchOnly, const JobWatching& watching) {
  LogModel& log = *context.log;
  // A file written only to be run by hand is not watched.
  const QString statusFile =
      !batchOnly && watching.watch ? watching.watch->NewStatusFile() : QString();
  // The file is written before anything is started, so a write failure returns false with nothing
  // running; the error names the file with a link to its folder.
  if (!WriteJobFile(jobFile, JobFileBytes(kind, command, statusFile))) {
    log.Comment(ErrorText(kErrShellError), kIconError, CommentStyle().Bold().Separator());
    log.Comment(LogPathName(jobFile) + QStringLiteral(" could not be written."), kIconTreeBranch,
                CommentStyle().Tip(jobFile).Launch(kLaunchFolder));
    log.Comment(QStringLiteral("To continue, check that the folder can be written to."),
                kIconTreeEnd);
    return false;
  }
  log.Comment(LogPathName(jobFile), kIconBatchFile,
              CommentStyle().Tip(jobFile).Launch(kLaunchFile));
  // With batchOnly the status file is empty, so nothing is started and nothing is watched; the log
  // ends with DONE and the call succeeds.
  if (batchOnly) {
    log.Comment(QStringLiteral("Batch File Created"), kIconTreeBranch);
    log.Comment(QStringLiteral("DONE"), kIconTreeEnd);
    return true;
  }
  // StartJob has already logged the terminal lines, so only the error heading is added here.
  if (!StartJob(context, jobFile)) {
    log.Comment(ErrorText(kErrShellError), kIconError, CommentStyle().Bold());
    return false;
  }
  log.Comment(QStringLiteral("Batch File Running"), kIconTreeBranch);
  // The status file is empty when there is no watch or when NewStatusFile could not make its
  // folder; the job then runs without its outcome being reported.
  if (statusFile.isEmpty()) {
    log.Comment(QStringLiteral("The job runs in its terminal window."), kIconTreeEnd);
    return true;
  }
  log.Comment(QStringLiteral("The job runs in its terminal window; its outcome is logged here."),
              kIconTreeEnd);
  // The watch is registered only after a successful start, so a job that never started leaves no
  // entry; watching.ended is called later from the watch's poll.
  watching.watch->Watch(statusFile, watching.ended);
  return true;
}

// Status 0 is success; any other value fails, so status 2 for kBuild logs "Build failed (status
// 2)" with the error icon, and every kind other than kBuild is called Extraction.
bool LogJobOutcome(LogModel& log, JobKind kind, int status, const QString& target,
                   bool targetIsFolder) {
  const bool ok = status == 0;
  const QString job =
      kind == JobKind::kBuild ? QStringLiteral("Build") : QStringLiteral("Extraction");
  log.Comment(ok ? job + QStringLiteral(" finished")
                 : job + QStringLiteral(" failed (status %1)").arg(status),
              ok ? kIconInformation : kIconError, CommentStyle().Bold().Separator());
  // A folder target takes the folder icon whatever the kind; otherwise a build shows the
  // image-write icon and an extraction the image-read icon.
  const int icon = targetIsFolder            ? kIconFolder
                   : kind == JobKind::kBuild ? kIconImageWrite
                                             : kIconImageRead;
  log.Comment(LogPathName(target), icon, CommentStyle().Tip(target).Launch(kLaunchFolder));
  return ok;
}

}  // namespace tolvar
