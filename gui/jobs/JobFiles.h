// SPDX-License-Identifier: MIT
#pragma once
// The files a build or extract job leaves for the console programs: the
// command line, the POSIX shell script run in a terminal here, and the batch
// file of the Windows build. Text only; writing and starting them is the
// caller's.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolvar {

enum class JobKind { kBuild, kExtract };

// A console program and its arguments, unquoted.
struct JobCommand {
  QString program;
  QStringList arguments;
};

// ironloom [-pad [-buffer MB]] -order LAYOUT -newlayoutformat FOLDER IMAGE;
// the buffer (MiB, 0 for none) goes only with the pad.
JobCommand BuildCommand(const QString& makerExe, bool pad, int edgeBufferMB, const QString& layout,
                        const QString& sourceFolder, const QString& image);
// unloom IMAGE -o FOLDER
JobCommand ExtractCommand(const QString& extractExe, const QString& image,
                          const QString& outputFolder);

// The Windows command line: each part in double quotes when it holds a space.
QString BatchCommandLine(const JobCommand& command);

// One argument for a POSIX shell: single-quoted unless it is made only of
// characters no shell treats specially.
QString ShellQuote(const QString& argument);
QString ShellCommandLine(const JobCommand& command);

// The batch file: Windows-1252, CR LF after every line, the banner, the
// command line and "pause".
QByteArray BatchFileBytes(JobKind kind, const QString& commandLine);

// The shell script: the same banner as echo lines, the command, and a pause
// that waits for ENTER. UTF-8, LF line ends. With a status file, the
// command's exit status is written there (whole, by a rename) before the
// pause, for the program that watches the job.
QByteArray ShellScriptBytes(JobKind kind, const JobCommand& command,
                            const QString& statusFile = QString());

// Where the job file goes: beside the layout (build) or the image (extract)
// when only the file is wanted, else the default file in the program's
// writable folder, which every job replaces. `extension` is ".sh" or ".bat".
QString JobFilePath(JobKind kind, bool batchOnly, const QString& userFolder,
                    const QString& layoutOrImage, const QString& extension);

// A new-folder name with every character outside codes 32 to 126 and every
// \ / : * ? " < > | removed, trimmed.
QString CleanFolderName(const QString& name);

// `base`/`name`, or with " (2)", " (3)" ... appended while that path exists
// and is not an empty folder.
QString FreeOutputFolder(const QString& base, const QString& name);

}  // namespace tolvar
