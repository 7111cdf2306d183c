// SPDX-License-Identifier: MIT
#pragma once
// The options panel: the preferences as check boxes and text, the
// configuration file's path with its button and pop-up, the layout-file
// association. It takes the place of the tool bar, the tabs and the work
// panels while it is open; nothing is stored before "OK".
#include <QList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace tolvar {

class ActionButton;
struct MainMenus;
struct ProgramContext;

class OptionsPanel : public QWidget {
  Q_OBJECT
 public:
  // `menus` are disabled and `covered` hidden while the panel is open.
  OptionsPanel(ProgramContext& context, const MainMenus& menus, QList<QWidget*> covered,
               QWidget* parent);

  // Fills every control from the preferences and shows the panel.
  void Open();
  // Stores every control (in the settings' own order), then closes.
  void OK();
  // Closes without storing anything.
  void Cancel();
  // Ticks every box but "Disable all other message box popups", which it
  // unticks; the optimizer name and the layout choice stay.
  void SetDefaultOptions();
  // Makes layout files open this program from the desktop: an installed
  // program's packaged entry becomes the user's default, one run where it was
  // built writes its own entry first. Logs the result and every file written.
  bool AssociateNow();

  // The data folder the association is written to (the user's by default).
  void SetDataHome(const QString& dataHome) { m_dataHome = dataHome; }

 signals:
  void closed();

 private:
  void Build();
  QWidget* BuildChecks();
  QWidget* BuildAssociation();
  void Fill();
  void Close();
  void SetMenusEnabled(bool enabled);
  void OpenConfiguration();
  void LogWritten(const QStringList& files);

  ProgramContext& m_context;
  const MainMenus& m_menus;
  QList<QWidget*> m_covered;
  QList<QWidget*> m_hidden;  // of m_covered, those that were shown
  QString m_dataHome;

  QLineEdit* m_configPathEdit = nullptr;
  ActionButton* m_configPathButton = nullptr;
  QCheckBox* m_ledgerViewCheck = nullptr;
  QCheckBox* m_clearLogCheck = nullptr;
  QCheckBox* m_remindOptimizeCheck = nullptr;
  QCheckBox* m_verifyGameFolderCheck = nullptr;
  QCheckBox* m_warnReloadCheck = nullptr;
  QCheckBox* m_warnSaveCheck = nullptr;
  QCheckBox* m_askFilenameCheck = nullptr;
  QCheckBox* m_warnACLCheck = nullptr;
  QCheckBox* m_scriptMessageCheck = nullptr;
  QCheckBox* m_disableAllCheck = nullptr;
  QLineEdit* m_optimizerEdit = nullptr;
  QLineEdit* m_terminalEdit = nullptr;
  QRadioButton* m_mainMenuRadio = nullptr;
  QRadioButton* m_viewerRadio = nullptr;
};

}  // namespace tolvar
