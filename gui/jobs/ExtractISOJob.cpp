#include "gui/jobs/ExtractISOJob.h"

#include <QFileInfo>

#include "gui/core/CommonRoutines.h"
#include "gui/core/FileUtilities.h"
#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/jobs/JobFiles.h"
#include "gui/jobs/JobRun.h"

namespace tolvar {
namespace {

constexpr int kErrFileNotFound = 3;
constexpr int kErrGameFolderNotSet = 4;
constexpr int kErrNewFolderNotSet = 5;

}  // namespace

ExtractISOJob::ExtractISOJob(ProgramContext& context, const GameFolder& baseFolder)
    : m_context(context), m_baseFolder(baseFolder) {}

void ExtractISOJob::LogMissing(const QString& sPath, const char* sFirstAdvice,
                               const char* sLastAdvice) {
  LogModel& log = *m_context.log;
  log.Comment(ErrorText(kErrFileNotFound), kIconError, QString(), kLaunchNone, true, false, true);
  log.Comment(LogPathName(sPath) + QStringLiteral(" was not found."), kIconTreeBranch, sPath);
  log.Comment(QString::fromLatin1(sFirstAdvice), kIconTreeBranch);
  log.Comment(QString::fromLatin1(sLastAdvice), kIconTreeEnd);
}

bool ExtractISOJob::StartExtract(const QString& sImage, QString& sNewFolder, bool bBatchOnly) {
  const QString extractor = m_context.settings->ExtractEXE();
  if (!QFileInfo(extractor).isFile()) {
    LogMissing(extractor, "To continue, you need to install unloom.exe v2.0x",
               "into the same folder as TolvarGUI.");
    return false;
  }
  if (!QFileInfo(sImage).isFile()) {
    LogMissing(sImage, "The file may have been deleted, moved, or renamed.",
               "To continue, select another file.");
    return false;
  }
  LogModel& log = *m_context.log;
  if (!m_baseFolder.FolderIsSet()) {
    log.Comment(ErrorText(kErrGameFolderNotSet), kIconError, QString(), kLaunchNone, true, true,
                true);
    return false;
  }
  sNewFolder = CleanFolderName(sNewFolder);
  if (sNewFolder.isEmpty()) {
    log.Comment(ErrorText(kErrNewFolderNotSet), kIconError, QString(), kLaunchNone, true, true,
                true);
    return false;
  }
  return ExtractJob(sImage, sNewFolder, bBatchOnly);
}

bool ExtractISOJob::ExtractJob(const QString& sImage, const QString& sNewFolder, bool bBatchOnly) {
  LogModel& log = *m_context.log;
  log.Comment(QStringLiteral("Creating Batch File..."), kIconJob, QString(), kLaunchNone, true,
              false, true);
  log.Comment(LogPathName(sImage), kIconImageRead, sImage);
  const QString output = FreeOutputFolder(m_baseFolder.Folder(), sNewFolder);
  log.Comment(LogPathName(output), kIconFolder, output);

  const JobCommand command = ExtractCommand(m_context.settings->ExtractEXE(), sImage, output);
  const QString jobFile = JobFilePath(JobKind::kExtract, bBatchOnly, m_context.sInstallFolder,
                                      sImage, JobFileExtension());
  if (!RunJobFile(m_context, JobKind::kExtract, command, jobFile, bBatchOnly))
    return false;
  if (m_onJobDone)
    m_onJobDone();
  return true;
}

}  // namespace tolvar
