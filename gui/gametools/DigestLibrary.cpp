// SPDX-License-Identifier: MIT
#include "gui/gametools/DigestLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <mutex>

#include "digest/tolvarmd5.h"

namespace tolvar {

namespace {

using CreateMD5FromPathFn = CreateMD5FromPathFunction;

std::mutex g_runLock;
const std::function<void(int, int)>* g_progress = nullptr;
const std::function<bool()>* g_cancelled = nullptr;

int32_t TOLVARMD5_CALL DigestProgress(int32_t kind, int32_t value) {
  if ((*g_cancelled)())
    return 1;
  (*g_progress)(kind, value);
  return 0;
}

CreateMD5FromPathFn Bind(const QString& libraryFolder, QString* problem) {
  static std::mutex bindLock;
  static QHash<QString, CreateMD5FromPathFn> bound;
  std::lock_guard<std::mutex> lock(bindLock);
  if (const auto it = bound.constFind(libraryFolder); it != bound.constEnd())
    return it.value();
  // Never unloaded: the export stays bound for the program's life. Bound by
  // its soname, which the library's own package installs (the bare .so link
  // comes with the development files); a folder holding only the bare name,
  // such as a copy of the program, still works.
  const QDir folder(libraryFolder);
  QLibrary library(folder.filePath(QStringLiteral("tolvarmd5")));
  if (QFileInfo::exists(folder.filePath(QStringLiteral("libtolvarmd5.so.1"))))
    library.setFileNameAndVersion(library.fileName(), 1);
  library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  const auto create = reinterpret_cast<CreateMD5FromPathFn>(library.resolve("CreateMD5FromPath"));
  if (!create)
    *problem = library.errorString();
  else
    bound.insert(libraryFolder, create);
  return create;
}

}  // namespace

DigestRunResult RunFolderDigest(const QString& libraryFolder, const QString& outputFile,
                                const QString& folder,
                                const std::function<void(int, int)>& progress,
                                const std::function<bool()>& cancelled) {
  DigestRunResult run;
  const CreateMD5FromPathFn create = Bind(libraryFolder, &run.loadProblem);
  if (!create) {
    run.result = kDigestLibraryMissing;
    return run;
  }
  std::lock_guard<std::mutex> lock(g_runLock);
  g_progress = &progress;
  g_cancelled = &cancelled;
  const QByteArray output = QFile::encodeName(outputFile);
  QByteArray input = QFile::encodeName(folder);  // the library may shorten it in place
  run.result = create(output.constData(), input.data(), DigestProgress);
  g_progress = nullptr;
  g_cancelled = nullptr;
  return run;
}

}  // namespace tolvar
