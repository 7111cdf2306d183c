// SPDX-License-Identifier: MIT
#pragma once
// The Extract ISO job: the checks before an extraction (StartExtract) and
// the job file for unloom (ExtractJob). No widgets: the panel hands in its
// choices.
#include <QString>

#include <functional>

#include "gui/jobs/JobWatch.h"

namespace tolvar {

class GameFolder;
struct ProgramContext;

// What an extraction was started with, handed back when it fails.
struct ExtractRetry {
  QString image;
  QString baseFolder;
  QString newFolder;
};

class ExtractISOJob {
 public:
  // `baseFolder` is the folder the new folder is made in.
  ExtractISOJob(ProgramContext& context, const GameFolder& baseFolder);

  // Runs after a job file was written (and started): the panel resets.
  void SetOnJobDone(std::function<void()> onJobDone) { m_onJobDone = std::move(onJobDone); }
  // Runs when a watched job ends with a failure, after it is logged.
  void SetOnJobFailed(std::function<void(const ExtractRetry&)> onFailed) {
    m_onJobFailed = std::move(onFailed);
  }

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
  std::function<void(const ExtractRetry&)> m_onJobFailed;
  JobWatch m_watch;
};

}  // namespace tolvar
