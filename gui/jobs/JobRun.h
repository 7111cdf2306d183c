#pragma once
// The last steps every build and extract job shares: the job file written
// (replacing any earlier one), logged and, unless only the file is wanted,
// started in a terminal that stays open.
#include <QByteArray>
#include <QString>

#include "gui/jobs/JobFiles.h"

namespace tolvar {

struct ProgramContext;

// ".sh" here, ".bat" on Windows.
QString JobFileExtension();
// The job file for this platform.
QByteArray JobFileBytes(JobKind kind, const JobCommand& command);

// Writes jobFile and logs it; with batchOnly logs that it was created,
// else starts it and logs that it runs. False (logged as an error) when the
// file cannot be written or the terminal does not start.
bool RunJobFile(const ProgramContext& context, JobKind kind, const JobCommand& command,
                const QString& jobFile, bool batchOnly);

}  // namespace tolvar
