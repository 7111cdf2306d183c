#pragma once
// The main window: tool bar, the Make ISO and Extract ISO panels behind two
// tabs, the status button, the menu bar and pop-ups, the progress bar, the
// command line and the shutdown order. The layout and connection windows
// live in other libraries; they plug in through MainWindowHooks.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include "gui/core/ProgressRun.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/mainwindow/MainPanels.h"

class QLabel;
class QStackedWidget;
class QTimer;

namespace tolvar {

class ActionButton;
class DownloadHandOver;
class ExtractISOPanelController;
class MakeISOLayout;
class MakeISOPanelController;
class OptionsPanel;
class PanelTab;
class GameFolder;
class LogWindow;
class IsoWizard;
struct ProgramContext;

struct MainWindowHooks {
  // A layout named on the command line: open it as the current layout (and
  // in the viewer when the settings ask for that).
  std::function<void(const QString& path)> openLayoutFromCommandLine;
  // Load step: select the active Xbox connection and enable the Xbox menus.
  std::function<void()> selectActiveConnection;
  // Opens the ISO creation wizard; the Wizard button is enabled once set.
  std::function<void()> openWizard;
  // Panel reset: the layout selection is cleared.
  std::function<void()> clearLayout;
  // Shutdown: the layout and connection objects are released.
  std::function<void()> releaseObjects;
  // The current layout as the Make ISO panel, its job and the wizard see
  // it. Without it a build stops at the missing layout and the wizard is
  // unavailable (unless openWizard is set).
  MakeISOLayout* layout = nullptr;
  // Fetches a console game folder before it is built; without it such a
  // build is cancelled.
  DownloadHandOver* download = nullptr;
  // "Select From Xbox..." of the game-folder pop-up: sets a console game
  // folder and runs CheckMGameFolder. The entry is disabled while unset.
  std::function<void()> selectGameFolderFromXbox;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr qint32 kClientWidthTwips = 3975;
  static constexpr qint32 kDefaultLeftTwips = 600;
  static constexpr qint32 kDefaultTopTwips = 600;

  explicit MainWindow(ProgramContext& context);
  ~MainWindow() override;

  void SetHooks(MainWindowHooks hooks);
  // The load steps: caption, log window, position and width, stored
  // options, menus, the panel to show, and (with `arguments`) the command
  // line, handled once the window has settled.
  void Load(const QStringList& arguments);

  // For panel "0" the current layout's name, for "1" the name of the image
  // to extract; without folder and extension, "" when none.
  QString CurrentTitle(const QString& form) const;
  const QString& SaveISOFile() const { return m_saveISOFile; }
  void SetSaveISOFile(const QString& path) { m_saveISOFile = path; }
  const QString& CurrentLayoutPath() const { return m_layoutPath; }
  void SetCurrentLayoutPath(const QString& path) { m_layoutPath = path; }
  const QString& OpenISOFile() const { return m_openISOFile; }
  void SetOpenISOFile(const QString& path) { m_openISOFile = path; }
  GameFolder& CurrentGameFolder() { return *m_gameFolder; }

  int CurrentPanel() const { return m_panel; }
  // Tab p in front, its panel shown, the menus of the panel, both panels
  // reset, the log cleared and tagged with p.
  void SwitchPanel(int panel);

  // status > 0 starts a run of that many items (window disabled); 0 counts
  // one item.
  void ProgressBar(qint32 status);
  void ProgressBarClear(bool enableMe);

  // Opens a PDF of the installation folder; a missing one is logged and
  // reported as error 2.
  void OpenHelpFile(const QString& fileName);
  void ShowAbout();
  void OpenDownloadLink();
  // Opens a remembered folder (or its nearest existing parent) in the file
  // manager.
  void ExploreFolder(const QString& folder);

  LogWindow& Log() { return *m_log; }
  MakeISOPanel& MakePanel() { return m_make; }
  ExtractISOPanel& ExtractPanel() { return m_extract; }
  const MainMenus& Menus() const { return m_menus; }

  // The build and extract jobs behind the two panels, and the options.
  MakeISOPanelController& MakeJobs() { return *m_makeJobs; }
  ExtractISOPanelController& ExtractJobs() { return *m_extractJobs; }
  OptionsPanel& Options() { return *m_options; }
  void CheckMGameFolder();
  void CheckMSaveISOFile(const QString& file);
  bool ProcessWizardISO();
  qint32 GetFileListForDownload(QStringList& fileList) const;
  // The ISO creation wizard, with this window disabled until it closes.
  void OpenWizardISO();
  IsoWizard* Wizard() const;

 signals:
  // The window has written its settings; the settings object may go.
  void unloaded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildWindow();
  QWidget* BuildToolBar();
  QWidget* BuildTabs();
  QWidget* BuildStatusRow();
  void ConnectControls();
  void ReadStoredOptions();
  void OnStabilize();
  void PlaceProgressBar();
  void ShowXboxMenu();
  void OnWizard();
  void ApplyJobHooks();
  void Unload();

  ProgramContext& m_context;
  MainWindowHooks m_hooks;
  MainMenus m_menus;
  MakeISOPanel m_make;
  ExtractISOPanel m_extract;
  std::unique_ptr<GameFolder> m_gameFolder;
  std::unique_ptr<LogWindow> m_log;
  QStackedWidget* m_panels = nullptr;
  PanelTab* m_tabs[2] = {nullptr, nullptr};
  ActionButton* m_cmdGetLayouts = nullptr;
  ActionButton* m_cmdWizard = nullptr;
  ActionButton* m_cmdXbox = nullptr;
  ActionButton* m_cmdStatus = nullptr;
  MakeISOPanelController* m_makeJobs = nullptr;
  ExtractISOPanelController* m_extractJobs = nullptr;
  OptionsPanel* m_options = nullptr;
  QPointer<IsoWizard> m_wizard;
  QWidget* m_picProgress = nullptr;
  QLabel* m_picLedger = nullptr;
  QTimer* m_tmrStabilize = nullptr;
  ProgressRun m_progress;
  QStringList m_arguments;
  QString m_layoutPath;
  QString m_saveISOFile;
  QString m_openISOFile;
  int m_panel = 0;
  bool m_unloaded = false;
  bool m_logPlaced = false;
};

}  // namespace tolvar
