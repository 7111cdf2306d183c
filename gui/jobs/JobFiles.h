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

// ironloom [-pad] -order LAYOUT -newlayoutformat FOLDER IMAGE
JobCommand BuildCommand(const QString& sMakerExe, bool bPad, const QString& sLayout,
                        const QString& sSourceFolder, const QString& sImage);
// unloom IMAGE -o FOLDER
JobCommand ExtractCommand(const QString& sExtractExe, const QString& sImage,
                          const QString& sOutputFolder);

// The Windows command line: each part in double quotes when it holds a space.
QString BatchCommandLine(const JobCommand& command);

// One argument for a POSIX shell: single-quoted unless it is made only of
// characters no shell treats specially.
QString ShellQuote(const QString& sArgument);
QString ShellCommandLine(const JobCommand& command);

// The batch file: Windows-1252, CR LF after every line, the banner, the
// command line and "pause".
QByteArray BatchFileBytes(JobKind kind, const QString& sCommandLine);

// The shell script: the same banner as echo lines, the command, and a pause
// that waits for ENTER. UTF-8, LF line ends.
QByteArray ShellScriptBytes(JobKind kind, const JobCommand& command);

// Where the job file goes: beside the layout (build) or the image (extract)
// when only the file is wanted, else the default file in the installation
// folder, which every job replaces. `sExtension` is ".sh" or ".bat".
QString JobFilePath(JobKind kind, bool bBatchOnly, const QString& sInstallFolder,
                    const QString& sLayoutOrImage, const QString& sExtension);

// A new-folder name with every character outside codes 32 to 126 and every
// \ / : * ? " < > | removed, trimmed.
QString CleanFolderName(const QString& sName);

// `sBase`/`sName`, or with " (2)", " (3)" ... appended while that path exists
// and is not an empty folder.
QString FreeOutputFolder(const QString& sBase, const QString& sName);

}  // namespace tolvar
