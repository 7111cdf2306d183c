// SPDX-License-Identifier: MIT
#pragma once
// The last steps every build and extract job shares: the job file written
// (replacing any earlier one), logged and, unless only the file is wanted,
// started in a terminal that stays open.
#include <QByteArray>
#include <QString>

#include <functional>

#include "gui/jobs/JobFiles.h"

namespace tolvar {

class JobWatch;
class LogModel;
struct ProgramContext;

// ".sh" here, ".bat" on Windows.
QString JobFileExtension();
// The job file for this platform; statusFile as for ShellScriptBytes.
QByteArray JobFileBytes(JobKind kind, const JobCommand& command,
                        const QString& statusFile = QString());

// Who hears how a started job ended: `ended` gets the program's exit status.
struct JobWatching {
  JobWatch* watch = nullptr;
  std::function<void(int status)> ended;
};

// Writes jobFile and logs it; with batchOnly logs that it was created,
// else starts it in a terminal (logged with the terminal used) and, with a
// watch, reports its end through it. False (logged as an error) when the
// file cannot be written or no terminal starts.
bool RunJobFile(const ProgramContext& context, JobKind kind, const JobCommand& command,
                const QString& jobFile, bool batchOnly, const JobWatching& watching = {});

// "Build finished" / "Build failed (status N)" (or "Extraction ..."), bold,
// then the image or folder the job wrote. True when the status is 0.
bool LogJobOutcome(LogModel& log, JobKind kind, int status, const QString& target,
                   bool targetIsFolder);

}  // namespace tolvar
