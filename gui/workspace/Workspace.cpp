// SPDX-License-Identifier: MIT
#include "gui/workspace/Workspace.h"

#include <QSignalBlocker>

#include "gui/core/GameFolder.h"
#include "gui/layout/LayoutFile.h"
#include "gui/remote/ConnectionProfile.h"

namespace tolvar {

// The layout's changed signal is forwarded as layoutChanged, so the workspace never emits that
// signal itself. The connection profile is handed the settings it reads from.
Workspace::Workspace(LogModel& log, ProgressHost& progress, Settings& settings, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_game(std::make_unique<GameFolder>()),
      m_layout(std::make_unique<LayoutFile>(log, progress)),
      m_connection(std::make_unique<ConnectionProfile>(&settings)) {
  connect(m_layout.get(), &LayoutFile::changed, this, &Workspace::layoutChanged);
}

Workspace::~Workspace() = default;

bool Workspace::SetGameFolder(const QString& folder) {
  if (!m_game->FolderSet(folder))
    return false;
  emit gameFolderChanged();
  return true;
}

bool Workspace::SelectGameFolder(IUserInterface& ui, QWidget* owner, const QString& title,
                                 const QString& initialFolder) {
  if (!m_game->SelectFromDialog(ui, owner, title, initialFolder))
    return false;
  emit gameFolderChanged();
  return true;
}

int Workspace::SetConsoleGameFolder(const QString& contentFile, const QString& folder,
                                    const QString& title, const QString& titleID) {
  // Unlike SetGameFolder, this emits gameFolderChanged whatever result the GameFolder call
  // returns; the caller reads the result code.
  const int result = m_game->FolderSetXbox(contentFile, folder, title, titleID);
  emit gameFolderChanged();
  return result;
}

void Workspace::ClearGameFolder() {
  m_game->ClearFolder();
  emit gameFolderChanged();
}

// Both the flag and the local folder are set before the single signal, so listeners see them
// together.
void Workspace::SetGameFolderDownloaded(const QString& localFolder) {
  m_game->SetDownloaded(true);
  m_game->SetDownloadedFolder(localFolder);
  emit gameFolderChanged();
}

QString Workspace::LayoutPath() const {
  return m_layout->LayoutIsSet() ? m_layout->Filename() : QString();
}

void Workspace::SetImagePath(const QString& path) {
  m_imagePath = path;
  emit imagePathChanged();
}

void Workspace::SetExtractImagePath(const QString& path) {
  m_extractImagePath = path;
  emit extractImagePathChanged();
}

void Workspace::SetPad(bool pad) {
  // Setting the same value does nothing, so padChanged fires only on a real change.
  if (pad == m_pad)
    return;
  m_pad = pad;
  emit padChanged();
}

void Workspace::SetEdgeBuffer(bool enabled, const QString& sizeMB) {
  // A change of either the flag or the size text emits; sizes compare as text, so "20" and "020"
  // count as different.
  if (enabled == m_edgeBuffer && sizeMB == m_edgeBufferSize)
    return;
  m_edgeBuffer = enabled;
  m_edgeBufferSize = sizeMB;
  emit edgeBufferChanged();
}

void Workspace::LoadActiveConnection() {
  tolvar::LoadActiveConnection(m_settings, *m_connection);
  emit activeConnectionChanged();
}

void Workspace::ActiveConnectionEdited() {
  emit activeConnectionChanged();
}

void Workspace::Clear() {
  // layoutChanged reaches listeners through the layout's own changed signal. SetImagePath and
  // SetExtractImagePath emit even when the path was already empty.
  ClearGameFolder();
  m_layout->ClearLayout();
  SetImagePath(QString());
  SetExtractImagePath(QString());
}

void Workspace::Release() {
  m_game->ClearFolder();
  // The blocker mutes the layout until return, so its changed signal, and with it layoutChanged,
  // does not fire. No gameFolderChanged is emitted either, and pad, edge buffer and connection are
  // left as they are.
  const QSignalBlocker quiet(m_layout.get());
  m_layout->ClearLayout();
}

}  // namespace tolvar
