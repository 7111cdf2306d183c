#include "gui/jobs/JobRun.h"

#include <QFile>
#include <QSaveFile>

#include "gui/core/DisplayText.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/jobs/JobLauncher.h"

namespace tolvar {
namespace {

constexpr int kErrShellError = 1;

bool WriteJobFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit())
    return false;
  // Runnable by hand as well, as the user may start a file written alone.
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
  return true;
}

bool StartJob(const ProgramContext& context, const QString& jobFile) {
#ifdef Q_OS_WIN
  return context.shell->StartProgram(QStringLiteral("cmd.exe"), {QStringLiteral("/k"), jobFile});
#else
  return StartJobScript(*context.shell, context.settings->TerminalProgram(), jobFile);
#endif
}

}  // namespace

QString JobFileExtension() {
#ifdef Q_OS_WIN
  return QStringLiteral(".bat");
#else
  return QStringLiteral(".sh");
#endif
}

QByteArray JobFileBytes(JobKind kind, const JobCommand& command) {
#ifdef Q_OS_WIN
  return BatchFileBytes(kind, BatchCommandLine(command));
#else
  return ShellScriptBytes(kind, command);
#endif
}

bool RunJobFile(const ProgramContext& context, JobKind kind, const JobCommand& command,
                const QString& jobFile, bool batchOnly) {
  LogModel& log = *context.log;
  if (!WriteJobFile(jobFile, JobFileBytes(kind, command))) {
    log.Comment(ErrorText(kErrShellError), kIconError, CommentStyle().Bold().Separator());
    log.Comment(LogPathName(jobFile) + QStringLiteral(" could not be written."), kIconTreeBranch,
                CommentStyle().Tip(jobFile).Launch(kLaunchFolder));
    log.Comment(QStringLiteral("To continue, check that the folder can be written to."),
                kIconTreeEnd);
    return false;
  }
  log.Comment(LogPathName(jobFile), kIconBatchFile,
              CommentStyle().Tip(jobFile).Launch(kLaunchFile));
  if (batchOnly) {
    log.Comment(QStringLiteral("Batch File Created"), kIconTreeBranch);
    log.Comment(QStringLiteral("DONE"), kIconTreeEnd);
    return true;
  }
  if (!StartJob(context, jobFile)) {
    log.Comment(ErrorText(kErrShellError), kIconError, CommentStyle().Bold());
    return false;
  }
  log.Comment(QStringLiteral("Batch File Running"), kIconTreeBranch);
  log.Comment(QStringLiteral("DONE"), kIconTreeEnd);
  return true;
}

}  // namespace tolvar
