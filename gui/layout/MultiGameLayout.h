// SPDX-License-Identifier: MIT
#pragma once
// The multi-game layout builder without its window: the multi-game folder
// and its game rows, a layout per row, the row order, and the build that
// writes one "MULTI" layout from the game layouts followed by every file of
// the folder they leave out.
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

#include "gui/layout/LayoutFile.h"

namespace tolvar {

class IUserInterface;
class LogModel;
class ProgressHost;
class Settings;

// What a row's layout shows in the layout frame.
struct GameLayoutFacts {
  QString title;
  qint32 folders = 0;
  qint32 files = 0;
  qint64 size = 0;
};

struct GameRow {
  QString title;   // from the game folder's default.xbe
  QString folder;  // full path
  QString layout;  // "" until one is chosen
  GameLayoutFacts facts;
};

// Header line of game n: "# GAME " + n right-aligned in two characters.
QString MultiGameHeaderLine(int n, const QString& title);

class MultiGameSession : public QObject {
  Q_OBJECT
 public:
  enum class BuildResult { kBuilt, kCancelled, kStopped };

  MultiGameSession(LogModel& log, ProgressHost& host, Settings& settings, IUserInterface& ui,
                   QObject* parent = nullptr);

  // The opening command's log entries.
  void LogIntroduction();

  // Checks and takes the folder and fills the rows from its game
  // sub-folders; false (folder forgotten) for a drive root or a folder
  // without default.xbe.
  bool CheckMultiGameFolder(const QString& folder);
  const QString& Folder() const { return m_folder; }
  const QString& DiscTitle() const { return m_discTitle; }
  const std::vector<GameRow>& Rows() const { return m_rows; }

  // Loads the layout for row (0-based); on failure the row loses its layout.
  bool OpenGameLayout(int row, const QString& path);
  // Moves a row to the place of another; `to` past the end moves it last.
  void MoveRow(int from, int to);
  bool BuildEnabled() const;

  // Asks for the output file and builds. Between games and at each folder
  // of the unregistered walk the `yield` hook runs (pending events, progress).
  BuildResult Build(QWidget* owner);
  // The build itself into `output` (no dialog).
  BuildResult BuildTo(const QString& output);
  const QString& Output() const { return m_output; }

  bool Busy() const { return m_busy; }
  void Cancel() { m_cancel = true; }
  bool CancelRequested() const { return m_cancel; }
  qint64 UnregisteredCount() const { return m_unregistered; }
  // Folders walked so far in the unregistered walk.
  qint64 WalkedFolders() const { return m_walkedFolders; }

  // Runs at each yield point; the window lets events run and shows progress.
  std::function<void()> yield;

 signals:
  void rowsChanged();
  void busyChanged(bool busy);

 private:
  void ForgetFolder();
  void Yield();
  BuildResult Cancelled();
  bool WriteGames(class MultiGameWriter& out);

  LogModel& m_log;
  ProgressHost& m_host;
  Settings& m_settings;
  IUserInterface& m_ui;
  LayoutFile m_layout;
  QString m_folder;
  QString m_discTitle;
  QString m_output;
  std::vector<GameRow> m_rows;
  bool m_busy = false;
  bool m_cancel = false;
  qint64 m_unregistered = 0;
  qint64 m_walkedFolders = 0;
};

}  // namespace tolvar
