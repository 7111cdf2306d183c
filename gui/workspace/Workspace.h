// SPDX-License-Identifier: MIT
#pragma once
// The work in hand: the game folder, the layout, the image to write, the
// image to extract, the pad and edge-buffer choices, and the active console
// connection. The main window owns one; its panels, the jobs and every tool
// window read and change the work here and follow the signals, so no window
// keeps a copy of its own.
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace tolvar {

class ConnectionProfile;
class GameFolder;
class IUserInterface;
class LayoutFile;
class LogModel;
class ProgressHost;
class Settings;

class Workspace : public QObject {
  Q_OBJECT
 public:
  // The layout reports to `log` and `progress`; the active connection is
  // read through `settings`. All three must outlive the workspace.
  Workspace(LogModel& log, ProgressHost& progress, Settings& settings, QObject* parent = nullptr);
  ~Workspace() override;

  // The game folder. It changes only through the calls below, so that
  // gameFolderChanged always follows.
  const GameFolder& Game() const { return *m_game; }
  // A folder on this computer; false (nothing changed) when it is no folder.
  bool SetGameFolder(const QString& folder);
  // The folder picker; false when cancelled.
  bool SelectGameFolder(IUserInterface& ui, QWidget* owner, const QString& title,
                        const QString& initialFolder);
  // A folder on the console from its content file; the GameFolder result.
  int SetConsoleGameFolder(const QString& contentFile, const QString& folder, const QString& title,
                           const QString& titleID);
  void ClearGameFolder();
  // The console game folder now has a copy on this computer.
  void SetGameFolderDownloaded(const QString& localFolder);

  // The layout; it reports its own loads and clears (layoutChanged follows).
  LayoutFile& Layout() { return *m_layout; }
  const LayoutFile& Layout() const { return *m_layout; }
  // Full path of the loaded layout; "" when none.
  QString LayoutPath() const;

  // The image Make ISO writes; "" when none is chosen.
  const QString& ImagePath() const { return m_imagePath; }
  void SetImagePath(const QString& path);
  // The image Extract ISO reads; "" when none is chosen.
  const QString& ExtractImagePath() const { return m_extractImagePath; }
  void SetExtractImagePath(const QString& path);

  // "Pad ISO to 4.38GB".
  bool Pad() const { return m_pad; }
  void SetPad(bool pad);
  // "Outer Edge Integrity Buffer" and its size in MB, as typed.
  bool EdgeBuffer() const { return m_edgeBuffer; }
  const QString& EdgeBufferSize() const { return m_edgeBufferSize; }
  void SetEdgeBuffer(bool enabled, const QString& sizeMB);

  // The process-wide console connection.
  ConnectionProfile& ActiveConnection() { return *m_connection; }
  const ConnectionProfile& ActiveConnection() const { return *m_connection; }
  // Loads the profile the configuration names as active (the defaults
  // when it names none); activeConnectionChanged follows.
  void LoadActiveConnection();
  // Call after changing the active connection's profile.
  void ActiveConnectionEdited();

  // A panel reset: game folder, layout and both images cleared.
  void Clear();
  // Shutdown: the game folder and layout are released without signals.
  void Release();

 signals:
  void gameFolderChanged();
  void layoutChanged();
  void imagePathChanged();
  void extractImagePathChanged();
  void padChanged();
  void edgeBufferChanged();
  void activeConnectionChanged();

 private:
  Settings& m_settings;
  std::unique_ptr<GameFolder> m_game;
  std::unique_ptr<LayoutFile> m_layout;
  std::unique_ptr<ConnectionProfile> m_connection;
  QString m_imagePath;
  QString m_extractImagePath;
  bool m_pad = true;
  bool m_edgeBuffer = false;
  QString m_edgeBufferSize = QStringLiteral("20");
};

}  // namespace tolvar
