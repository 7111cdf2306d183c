// SPDX-License-Identifier: MIT
#pragma once
// The progress windows of a download: "Folder Info" while the console
// describes the folder, and "Download" while the files come, with the
// progress bar, files and bytes remaining, speed and time. Thin views over
// FolderInfoSession and DownloadSession; they start themselves once shown.
#include <QDialog>

#include "gui/download/DownloadSession.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tolvar {

class ConnectionProfile;
class LogModel;
class ValueLabel;
struct ProgramContext;

namespace download {

class FolderInfoSession;
class TransferFeed;

class DownloadProgressWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kFolderInfoCloseMs = 1000;
  static constexpr int kDownloadCloseMs = 3000;

  // Fetches the content file of `folder` to `contentFile`.
  DownloadProgressWindow(ConnectionProfile& profile, const QString& folder,
                         const QString& contentFile, QWidget* parent);
  // Downloads.
  DownloadProgressWindow(ConnectionProfile& profile, LogModel& log, const DownloadJob& job,
                         QWidget* parent);
  // Shows another transfer (`feed` outlives the window) under `caption`.
  DownloadProgressWindow(ConnectionProfile& profile, TransferFeed& feed, const QString& caption,
                         QWidget* parent);
  ~DownloadProgressWindow() override;

  bool DownloadComplete() const;
  // Null in the folder info window.
  DownloadSession* Session() { return m_download; }
  // Tests: the delay before the window closes itself.
  void SetCloseDelay(int milliseconds) { m_closeDelayMs = milliseconds; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWindow(bool figures);
  template <class Source>
  void Follow(Source* source);
  void Begin();
  void OnCancelPressed();
  bool Connected() const;
  bool CancelSession();
  void ShowFigures();
  void ShowError(const QString& message);
  void ShowCompleted();
  void TurnCancelIntoClose();
  void CloseLater();

  ConnectionProfile& m_profile;
  FolderInfoSession* m_info = nullptr;
  DownloadSession* m_download = nullptr;
  TransferFeed* m_feed = nullptr;
  QString m_folder;
  QString m_contentFile;
  DownloadJob m_job;
  int m_closeDelayMs = kFolderInfoCloseMs;
  bool m_started = false;
  bool m_ended = false;
  bool m_closing = false;

  ValueLabel* m_taskLabel = nullptr;
  QWidget* m_connectionRow = nullptr;
  ValueLabel* m_connectionLabel = nullptr;
  QProgressBar* m_progressBar = nullptr;
  QGroupBox* m_filesFrame = nullptr;
  QGroupBox* m_speedFrame = nullptr;
  ValueLabel* m_filesRemainingLabel = nullptr;
  ValueLabel* m_sizeRemainingLabel = nullptr;
  ValueLabel* m_totalSizeLabel = nullptr;
  ValueLabel* m_currentSpeedLabel = nullptr;
  ValueLabel* m_averageSpeedLabel = nullptr;
  ValueLabel* m_timeRemainingLabel = nullptr;
  ValueLabel* m_timeElapsedLabel = nullptr;
  ValueLabel* m_statusLabel = nullptr;
  QPushButton* m_cancelButton = nullptr;
};

}  // namespace download
}  // namespace tolvar
