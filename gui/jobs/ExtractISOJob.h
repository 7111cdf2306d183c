#pragma once
// The Extract ISO job: the checks before an extraction (StartExtract) and
// the job file for unloom (ExtractJob). No widgets: the panel hands in its
// choices.
#include <QString>

#include <functional>

namespace tolvar {

class GameFolder;
struct ProgramContext;

class ExtractISOJob {
 public:
  // `baseFolder` is the folder the new folder is made in.
  ExtractISOJob(ProgramContext& context, const GameFolder& baseFolder);

  // Runs after a job file was written (and started): the panel resets.
  void SetOnJobDone(std::function<void()> onJobDone) { m_onJobDone = std::move(onJobDone); }

  // Every check, then ExtractJob. newFolder is cleaned in place (the panel
  // shows the cleaned name). False when a check failed (logged).
  bool StartExtract(const QString& image, QString& newFolder, bool batchOnly);
  // The output folder is the base folder and newFolder, or the first of
  // " (2)", " (3)" ... that is free or empty.
  bool ExtractJob(const QString& image, const QString& newFolder, bool batchOnly);

 private:
  void LogMissing(const QString& path, const char* firstAdvice, const char* lastAdvice);

  ProgramContext& m_context;
  const GameFolder& m_baseFolder;
  std::function<void()> m_onJobDone;
};

}  // namespace tolvar
