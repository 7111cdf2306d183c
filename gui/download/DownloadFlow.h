// SPDX-License-Identifier: MIT
#pragma once
// The whole download of a console game folder, window after window: the
// options, the folder info (unless only the layout's files are wanted), the
// download and, when the profile asks, the MD5 verification. The Make ISO
// job hands a console folder over through DownloadHandOver; the game list
// and the Xbox explorer start one the same way.
#include <QDialog>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

#include "gui/jobs/DownloadHandOver.h"
#include "gui/widgets/FlowWindow.h"

class QWidget;

namespace tolvar {

class Workspace;
struct ProgramContext;

namespace download {

class DownloadFlow : public QObject, public DownloadHandOver {
  Q_OBJECT
 public:
  // `layoutEntries` gives the layout-only entry list (the main window's
  // GetFileListForDownload).
  DownloadFlow(ProgramContext& context, Workspace& workspace, QWidget& owner,
               std::function<qint32(QStringList&)> layoutEntries);

  // `finished` runs once: true with the folder that received the copy. One
  // download at a time; a second request meanwhile is refused at once.
  void StartDownload(const DownloadRequest& request, DownloadFinished finished) override;

  // Seams for the windows others own (the launch window, the Xbox explorer);
  // the options window's entries for them stay disabled while unset.
  void SetShortcutLauncher(std::function<void(const QString&, const QString&)> launch) {
    m_launch = std::move(launch);
  }
  void SetConsoleBrowser(std::function<void(const QString&)> browse) {
    m_browse = std::move(browse);
  }

  // The window of the step in hand, or null.
  QDialog* CurrentWindow() const { return m_window.Current(); }

 signals:
  void windowShown(QDialog* window);

 private:
  void ShowOptions(const DownloadRequest& request);
  void ShowFolderInfo();
  void ShowDownload(const QStringList& layoutEntries);
  void ShowVerification();
  void Show(QDialog* window, const std::function<void(QDialog*)>& closed);
  void End(bool ok);

  ProgramContext& m_context;
  Workspace& m_workspace;
  QWidget& m_owner;
  std::function<qint32(QStringList&)> m_layoutEntries;
  std::function<void(const QString&, const QString&)> m_launch;
  std::function<void(const QString&)> m_browse;

  DownloadFinished m_finished;
  QString m_from;
  QString m_to;
  bool m_layoutOnly = false;
  // Last, so destroyed first: the window of the step in hand goes while
  // everything it was given still stands. Its Qt parent is the owner, for
  // placement and modality only.
  FlowWindow m_window;
};

}  // namespace download
}  // namespace tolvar
