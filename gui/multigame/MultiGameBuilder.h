// SPDX-License-Identifier: MIT
#pragma once
// The "Multi-Game Layout Maker" window: a thin view over MultiGameSession.
// Opened by the main window, which it disables while it is open; a built
// layout goes back through the `built` callback.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "gui/layout/MultiGameLayout.h"

class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTreeView;

namespace tolvar {

class ActionButton;
class ProgressHost;
class ValueLabel;
struct ProgramContext;

class MultiGameBuilder : public QWidget {
  Q_OBJECT
 public:
  // `built` gets the multi-game folder and the written layout; `closed`
  // runs when the window goes.
  MultiGameBuilder(ProgramContext& program, ProgressHost& host, QWidget* owner,
                   std::function<void(const QString&, const QString&)> built,
                   std::function<void()> closed);
  ~MultiGameBuilder() override;

  MultiGameSession& Session() { return *m_session; }
  QTreeView& Games();
  // The pop-ups as they would open now (built afresh).
  std::unique_ptr<QMenu> FolderMenu();
  std::unique_ptr<QMenu> LayoutMenu();

  // The window's commands, as its buttons run them.
  void SelectFolderFromPC();
  void ChooseFolder(const QString& folder);
  void SelectLayoutFromDialog();
  void ChooseLayout(const QString& path);
  void SelectRow(int row);  // -1: none
  void Build();
  void CancelOrClose();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class GameList;
  void BuildWindow();
  void ShowRows();
  void ShowFolder();
  void ShowLayoutFrame();
  void UpdateCommands();
  void ShowProgress();
  int CurrentRow() const;

  ProgramContext& m_program;
  QPointer<QWidget> m_owner;
  std::unique_ptr<MultiGameSession> m_session;
  std::function<void(const QString&, const QString&)> m_built;
  std::function<void()> m_closed;

  QGroupBox* m_folderGroup = nullptr;
  QLineEdit* m_gameFolderEdit = nullptr;
  ActionButton* m_chooseButtons[2] = {nullptr, nullptr};
  ActionButton* m_browseButtons[2] = {nullptr, nullptr};
  ValueLabel* m_folderTitleLabel = nullptr;
  ValueLabel* m_gameFoldersLabel = nullptr;
  QGroupBox* m_layoutGroup = nullptr;
  ValueLabel* m_layoutNameLabel = nullptr;
  ValueLabel* m_layoutTitleLabel = nullptr;
  ValueLabel* m_layoutFoldersLabel = nullptr;
  ValueLabel* m_layoutFilesLabel = nullptr;
  ValueLabel* m_layoutSizeLabel = nullptr;
  GameList* m_gameList = nullptr;
  QStandardItemModel* m_model = nullptr;
  QProgressBar* m_progress = nullptr;
  ValueLabel* m_progressLabel = nullptr;
  QPushButton* m_buildButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
  int m_selected = -1;
  bool m_closing = false;
};

}  // namespace tolvar
