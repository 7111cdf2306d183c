// SPDX-License-Identifier: MIT
#include "gui/download/DownloadFlow.h"

#include <QWidget>

#include "gui/core/GameFolder.h"
#include "gui/core/ProgramContext.h"
#include "gui/download/DownloadOptionsWindow.h"
#include "gui/download/DownloadProgressWindow.h"
#include "gui/gametools/Md5VerificationWindow.h"
#include "gui/layout/LayoutFile.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/workspace/Workspace.h"

namespace tolvar::download {

namespace {

QString ContentFile(const ProgramContext& context) {
  return context.GetTempFolder() + QStringLiteral("content.txt");
}

}  // namespace

DownloadFlow::DownloadFlow(ProgramContext& context, Workspace& workspace, QWidget& owner,
                           std::function<qint32(QStringList&)> layoutEntries)
    : QObject(&owner),
      m_context(context),
      m_workspace(workspace),
      m_owner(owner),
      m_layoutEntries(std::move(layoutEntries)) {}

void DownloadFlow::StartDownload(const DownloadRequest& request, DownloadFinished finished) {
  // A running flow is marked by a set m_finished; while it is set, or when no console folder is
  // given, the new caller is answered false with an empty folder at once and the running flow is
  // left alone.
  if (m_finished || request.folder.isEmpty()) {
    if (finished)
      finished(false, QString());
    return;
  }
  m_finished = std::move(finished);
  ShowOptions(request);
}

void DownloadFlow::Show(QDialog* window, const std::function<void(QDialog*)>& closed) {
  m_window.Show(this, window, closed);
  emit windowShown(window);
}

void DownloadFlow::ShowOptions(const DownloadRequest& request) {
  const GameFolder& game = m_workspace.Game();
  // Layout-only is offered only when a layout is set, the game is not a local folder and it is the
  // requested folder, ignoring case: "/E/Games/Halo" matches "/e/games/halo".
  const bool layoutLoaded = m_workspace.Layout().LayoutIsSet() && !game.FolderIsLocalPath() &&
                            game.Folder().compare(request.folder, Qt::CaseInsensitive) == 0;
  auto* options = new DownloadOptionsWindow(m_context, m_workspace.ActiveConnection(), request,
                                            layoutLoaded, &m_owner);
  options->SetShortcutLauncher(m_launch);
  options->SetConsoleBrowser(m_browse);
  Show(options, [this](QDialog* window) {
    auto* done = static_cast<DownloadOptionsWindow*>(window);
    // Closing the options window without pressing Download (Cancel, Escape or the title bar)
    // leaves DownloadConfirmed false, so the flow ends with false and no folder.
    if (!done->DownloadConfirmed())
      return End(false);
    m_from = done->DownloadFrom();
    m_to = done->DownloadTo();
    m_layoutOnly = done->DownloadLayoutOnly();
    // Layout-only skips the folder-info step; the entry list comes from the callback, stays empty
    // without one, and the callback's count is not used.
    if (m_layoutOnly) {
      QStringList entries;
      if (m_layoutEntries)
        m_layoutEntries(entries);
      ShowDownload(entries);
    } else {
      ShowFolderInfo();
    }
  });
}

void DownloadFlow::ShowFolderInfo() {
  auto* info = new DownloadProgressWindow(m_workspace.ActiveConnection(), m_from,
                                          ContentFile(m_context), &m_owner);
  Show(info, [this](QDialog* window) {
    // The download proper starts only once the folder-info window reports its work complete, and
    // it gets no layout entries.
    if (!static_cast<DownloadProgressWindow*>(window)->DownloadComplete())
      return End(false);
    ShowDownload({});
  });
}

void DownloadFlow::ShowDownload(const QStringList& layoutEntries) {
  const DownloadJob job{m_from, m_to, m_layoutOnly, ContentFile(m_context), layoutEntries};
  auto* progress =
      new DownloadProgressWindow(m_workspace.ActiveConnection(), *m_context.log, job, &m_owner);
  Show(progress, [this](QDialog* window) {
    if (!static_cast<DownloadProgressWindow*>(window)->DownloadComplete())
      return End(false);
    // VerifyMD5 reads the profile after Confirm in the options window has stored the checkbox into
    // it.
    if (m_workspace.ActiveConnection().VerifyMD5())
      return ShowVerification();
    End(true);
  });
}

void DownloadFlow::ShowVerification() {
  auto* md5 = new Md5VerificationWindow(m_context, m_workspace.ActiveConnection(), &m_owner);
  md5->CompareFolders(m_to, m_from);
  // The copy is complete whatever the comparison finds; it is reported in the log.
  Show(md5, [this](QDialog*) { End(true); });
}

void DownloadFlow::End(bool ok) {
  // The callback is moved out and the member cleared before it runs, so it fires at most once and
  // may start a new download from inside itself without being refused.
  DownloadFinished finished = std::move(m_finished);
  m_finished = nullptr;
  if (finished)
    finished(ok, ok ? m_to : QString());
}

}  // namespace tolvar::download
