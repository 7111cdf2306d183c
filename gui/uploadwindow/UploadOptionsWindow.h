// SPDX-License-Identifier: MIT
#pragma once
// "Upload to Xbox": the source on this computer (a game folder, an image or
// a layout with its game folder), the console folder it goes into (the
// profile's game folders first, or one picked on the console) and the name
// of the new folder, proposed from the game's title until the user types
// one. A thin view over UploadPlan.
#include <QDialog>

#include <functional>

#include "gui/uploadwindow/UploadPlan.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tolvar {

class ConnectionProfile;
class IUserInterface;

namespace uploadwindow {

class UploadOptionsWindow : public QDialog {
  Q_OBJECT
 public:
  // `pickConsoleFolder` opens the console's folder picker; "" when cancelled.
  UploadOptionsWindow(IUserInterface& ui, const ConnectionProfile& profile,
                      std::function<QString(QWidget*)> pickConsoleFolder, QWidget* parent);

  // What the window starts with; "" leaves a field to the user.
  void SetSource(const QString& path);
  void SetConsoleFolder(const QString& folder);
  void SetGameFolder(const QString& folder);
  void SetFolderName(const QString& name);

  const UploadPlan& Plan() const { return m_plan; }
  bool Confirmed() const { return m_confirmed; }

  QPushButton* UploadButton() const { return m_upload; }
  QMenu* ConsoleFolderMenu() const { return m_consoleMenu; }

 private:
  void ChooseSource(SourceKind kind);
  void ChooseGameFolder();
  void FillConsoleMenu(const ConnectionProfile& profile);
  void Propose();
  void Update();

  IUserInterface& m_ui;
  std::function<QString(QWidget*)> m_pickConsoleFolder;
  UploadPlan m_plan;
  bool m_nameTyped = false;
  bool m_confirmed = false;

  QLineEdit* m_source = nullptr;
  QLineEdit* m_gameFolder = nullptr;
  QPushButton* m_gameFolderButton = nullptr;
  QLineEdit* m_consoleFolder = nullptr;
  QToolButton* m_consoleButton = nullptr;
  QMenu* m_consoleMenu = nullptr;
  QLineEdit* m_newFolder = nullptr;
  QPushButton* m_upload = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace uploadwindow
}  // namespace tolvar
