// SPDX-License-Identifier: MIT
#pragma once
// The main window: tool bar, the Make ISO and Extract ISO panels behind two
// tabs, the status button, the menu bar and pop-ups, the progress bar, the
// command line and the shutdown order. It owns the work in hand (Workspace)
// and the controllers that show it; every part of the window follows the
// workspace's signals.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "gui/core/ProgressRun.h"
#include "gui/help/HelpWindow.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/mainwindow/MainPanels.h"

class QLabel;
class QStackedWidget;
class QTimer;

namespace tolvar {

class ActionButton;
class ExtractISOPanelController;
class MakeISOPanelController;
class OptionsPanel;
class PanelTab;
class MainWindowHost;
class LayoutFileTools;
class ModalWatch;
class Workspace;
class LogWindow;
class IsoWizard;
class XbePatcher;
struct ConsoleServices;
class WindowConnectionUpdater;
namespace download {
class DownloadFlow;
}
namespace uploadwindow {
class UploadFlow;
}
struct ProgramContext;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr qint32 kClientWidthTwips = 3975;
  static constexpr qint32 kDefaultLeftTwips = 600;
  static constexpr qint32 kDefaultTopTwips = 600;

  // `modal` counts the modal windows the program's user interface runs;
  // context.ui is that same object.
  MainWindow(ProgramContext& context, ModalWatch& modal);
  ~MainWindow() override;

  // The load steps: caption, log window, position and width, stored
  // options, menus, the panel to show, and (with `arguments`) the command
  // line, handled once the window has settled.
  void Load(const QStringList& arguments);

  // For panel "0" the current layout's name, for "1" the name of the image
  // to extract; without folder and extension, "" when none.
  QString CurrentTitle(const QString& form) const;
  // The work in hand.
  Workspace& Work() { return *m_workspace; }
  // The layout group of the Make ISO panel and the layout menus.
  LayoutFileTools& LayoutTools() { return *m_layoutTools; }
  // The window as the layout tools' progress bar and log.
  MainWindowHost& Host() { return *m_host; }

  int CurrentPanel() const { return m_panel; }
  // The user guide's window; null until Help first opened it.
  HelpWindow* Help() const { return m_help; }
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
  // What the console windows are opened with; its pickConsoleFolder opens
  // the Xbox explorer in folder mode.
  ConsoleServices& Console() { return *m_console; }

  // The build and extract jobs behind the two panels, and the options.
  MakeISOPanelController& MakeJobs() { return *m_makeJobs; }
  // Downloads of console game folders (Make ISO, the game list, the explorer).
  download::DownloadFlow& Downloads() { return *m_download; }
  uploadwindow::UploadFlow& Uploads() { return *m_upload; }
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
  void ConnectWorkspace();
  void ConnectConsoleMenus();
  // The game list opens the console windows through these.
  void ConnectGameListActions();
  // The Xbox explorer at a console folder ("" for the drives), modal.
  void OpenExplorerAt(const QString& folder, int permissions, QWidget* owner);
  void ShowActiveConnection();
  // Every other window closed first; false during a long layout operation,
  // when a window stays, or when a call that runs a modal window has still
  // to return (the close then comes again once it has).
  bool MayUnload();
  void Unload();

  ProgramContext& m_context;
  ModalWatch& m_modal;
  MainMenus m_menus;
  MakeISOPanel m_make;
  ExtractISOPanel m_extract;
  QStackedWidget* m_panels = nullptr;
  PanelTab* m_tabs[2] = {nullptr, nullptr};
  ActionButton* m_getLayoutsButton = nullptr;
  ActionButton* m_wizardButton = nullptr;
  ActionButton* m_xboxButton = nullptr;
  ActionButton* m_statusButton = nullptr;
  OptionsPanel* m_options = nullptr;
  // Each part is declared after what it uses, so it goes first; all of them
  // go before the window's own widgets.
  std::unique_ptr<MainWindowHost> m_host;
  std::unique_ptr<Workspace> m_workspace;
  std::unique_ptr<ConsoleServices> m_console;
  std::unique_ptr<WindowConnectionUpdater> m_gameListUpdater;
  std::unique_ptr<LogWindow> m_log;
  std::unique_ptr<download::DownloadFlow> m_download;
  std::unique_ptr<uploadwindow::UploadFlow> m_upload;
  std::unique_ptr<LayoutFileTools> m_layoutTools;
  std::unique_ptr<MakeISOPanelController> m_makeJobs;
  std::unique_ptr<ExtractISOPanelController> m_extractJobs;
  QPointer<IsoWizard> m_wizard;
  QPointer<XbePatcher> m_patcher;
  QPointer<HelpWindow> m_help;  // made when Help is first opened
  QWidget* m_progressBar = nullptr;
  QLabel* m_ledger = nullptr;
  QTimer* m_stabilizeTimer = nullptr;
  ProgressRun m_progress;
  QStringList m_arguments;
  int m_panel = 0;
  bool m_unloaded = false;
  bool m_closeWhenIdle = false;
  bool m_logPlaced = false;
};

}  // namespace tolvar
