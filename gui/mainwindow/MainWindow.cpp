// SPDX-License-Identifier: MIT
#include "gui/mainwindow/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/console/ConsoleServices.h"
#include "gui/console/ConsoleWindows.h"
#include "gui/core/BrowseFolder.h"
#include "gui/core/DisplayText.h"
#include "gui/core/FileSystem.h"
#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/core/XboxBrowseFolders.h"
#include "gui/download/DownloadFlow.h"
#include "gui/explorer/LayoutDownload.h"
#include "gui/explorer/XboxExplorer.h"
#include "gui/gamelist/GameListWindow.h"
#include "gui/gametools/XbePatcher.h"
#include "gui/help/HelpWindow.h"
#include "gui/jobs/JobFiles.h"
#include "gui/layout/LayoutFile.h"
#include "gui/log/LogWindow.h"
#include "gui/mainwindow/AboutBox.h"
#include "gui/mainwindow/ExtractISOPanelController.h"
#include "gui/mainwindow/LayoutFileTools.h"
#include "gui/mainwindow/MainWindowHost.h"
#include "gui/mainwindow/MakeISOPanelController.h"
#include "gui/mainwindow/ModalWatch.h"
#include "gui/mainwindow/OptionsPanel.h"
#include "gui/mainwindow/WindowClosing.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/uploadwindow/UploadFlow.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/wizard/IsoWizard.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// What the explorer may do, by opener: from here everything (downloads of
// files and game folders, launch, shortcuts); from the download options,
// only looking.
constexpr int kMainWindowExplorerPermissions = 0x1F0;
constexpr int kDownloadOptionsExplorerPermissions = 0x100;

// Long enough for the window to be shown and the click that started the
// program to be over.
constexpr int kStabilizeMs = 150;
// This is the height in pixels of the progress strip. PlaceProgressBar lays the strip along the
// bottom edge of the central widget.
constexpr int kProgressHeightPx = 4;

// kFormName is the key for saving and loading the window position. kFormKey is the settings path
// under which Load, ReadStoredOptions and Unload read and write "/last", "/pad" and "/edgebuffer".
const QString kFormName = QStringLiteral("frmmain");
const QString kFormKey = QStringLiteral("/forms/frmmain");

// The caption is used as both the button text and the action. The text sits under a 24 by 24 icon.
ActionButton* ToolButton(const char* name, const char* caption, ButtonPicture picture,
                         QWidget* parent) {
  auto* button = new ActionButton(QString::fromLatin1(name), QString::fromLatin1(caption),
                                  QString::fromLatin1(caption), parent);
  button->setIcon(ButtonIcon(picture));
  button->setIconSize(QSize(24, 24));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  return button;
}

}  // namespace

// The order of construction matters. The workspace must exist before ConsoleServices. BuildWindow
// must run before any connect, because it creates the menus and panels. The layout tools come
// before the make controller, which takes their controller. The host's third callback uses m_log,
// which exists only after Load.
MainWindow::MainWindow(ProgramContext& context, ModalWatch& modal)
    : m_context(context),
      m_modal(modal),
      m_host(std::make_unique<MainWindowHost>(
          MainWindowHost::Window{*this, [this](qint32 status) { ProgressBar(status); },
                                 [this](bool enableMe) { ProgressBarClear(enableMe); },
                                 [this] { m_log->ShowOrRaise(); }})) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setWindowIcon(ButtonIcon(ButtonPicture::kProgram));
  // The window is 3975 twips wide: its text is set small, as on the
  // platform the layout was drawn for.
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  // The workspace is built first because ConsoleServices and every controller below keep a
  // reference to it.
  m_workspace = std::make_unique<Workspace>(*context.log, *m_host, *context.settings);
  m_console.reset(new ConsoleServices{context, *m_workspace, {}});
  BuildWindow();
  ConnectControls();
  ConnectConsoleMenus();
  // shownPanel lets the controllers read the current panel number without seeing MainWindow.
  const auto shownPanel = [this] { return m_panel; };
  const auto showMakePanel = [this] {
    // Switching panels clears the work in hand: only when it is needed.
    if (m_panel != 0)
      SwitchPanel(0);
  };
  m_layoutTools = std::make_unique<LayoutFileTools>(
      m_context, *m_workspace, *m_host,
      LayoutFileTools::Window{*this, m_make, m_menus, showMakePanel,
                              [this] { CheckMGameFolder(); }});
  // MakeISOPanelController receives m_layoutTools->Controller(), so the layout tools must already
  // exist. m_make and m_menus must already be filled by BuildWindow.
  m_makeJobs = std::make_unique<MakeISOPanelController>(m_context, *m_workspace, *m_host, m_make,
                                                        PanelWindow{*this, m_menus, shownPanel},
                                                        m_layoutTools->Controller());
  m_download = std::make_unique<download::DownloadFlow>(
      m_context, *m_workspace, *this,
      [this](QStringList& entries) { return GetFileListForDownload(entries); });
  // The hand-over can only be set once both the make controller and the download flow exist.
  m_makeJobs->SetDownloadHandOver(m_download.get());
  m_download->SetShortcutLauncher(
      [this](const QString& name, const QString& xbe) { LaunchXbe(*m_console, name, xbe, this); });
  m_download->SetConsoleBrowser([this](const QString& folder) {
    OpenExplorerAt(folder, kDownloadOptionsExplorerPermissions, this);
  });
  m_upload = std::make_unique<uploadwindow::UploadFlow>(m_context, *m_workspace, *this);
  m_upload->SetConsoleFolderPicker([this](QWidget* owner) {
    ConnectionProfile copy = m_workspace->ActiveConnection();  // the log-in may update it
    return XboxExplorer::PickConsoleFolder(m_context, copy, owner);
  });
  m_extractJobs = std::make_unique<ExtractISOPanelController>(
      m_context, *m_workspace, m_extract, PanelWindow{*this, m_menus, shownPanel});
  // These calls come after the controllers because ConnectGameListActions passes its actions to
  // m_makeJobs.
  ConnectWorkspace();
  ConnectGameListActions();
  // MayUnload sets m_closeWhenIdle when a close is refused because a modal window is open. The
  // first idle signal after that clears the flag and queues one close attempt, which goes through
  // closeEvent and MayUnload again.
  connect(&m_modal, &ModalWatch::idle, this, [this] {
    if (!m_closeWhenIdle)
      return;
    m_closeWhenIdle = false;
    // Once the caller of the last modal window has finished.
    QTimer::singleShot(0, this, &QWidget::close);
  });
}

MainWindow::~MainWindow() = default;

// The menus are built first because BuildToolBar attaches mnuXbox and OptionsPanel takes m_menus.
// The central column holds the tool bar, the tab strip, the panel stack, the options panel and the
// status row. Only the panel stack and the options panel stretch.
void MainWindow::BuildWindow() {
  m_menus = BuildMainMenus(*this);
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("picMain"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QWidget* toolBar = BuildToolBar();
  QWidget* tabs = BuildTabs();
  column->addWidget(toolBar);
  column->addWidget(tabs);
  // Stack index 0 is the Make ISO panel and 1 is Extract ISO. This matches the m_tabs indices and
  // the panel numbers SwitchPanel takes.
  m_panels = new QStackedWidget(central);
  m_panels->setObjectName(QStringLiteral("picPanels"));
  m_panels->setFrameShape(QFrame::StyledPanel);
  m_make = BuildMakeISOPanel(m_panels);
  m_extract = BuildExtractISOPanel(m_panels);
  m_panels->addWidget(m_make.picPanel);
  m_panels->addWidget(m_extract.picPanel);
  column->addWidget(m_panels, 1);
  m_options = new OptionsPanel(m_context, m_menus, {toolBar, tabs, m_panels}, central);
  column->addWidget(m_options, 1);
  column->addWidget(BuildStatusRow());
  setCentralWidget(central);

  // The progress strip is a child of the central widget but is not in its layout. PlaceProgressBar
  // places it by hand on top of the other widgets. It is filled with the palette's highlight
  // colour and stays hidden until ProgressBar receives a non-zero status.
  m_progressBar = new QWidget(central);
  m_progressBar->setObjectName(QStringLiteral("picProgress"));
  m_progressBar->setAutoFillBackground(true);
  QPalette bar = m_progressBar->palette();
  bar.setColor(QPalette::Window, bar.color(QPalette::Highlight));
  m_progressBar->setPalette(bar);
  m_progressBar->hide();

  // The ledger label stays hidden. Load draws its pixmap from the settings.
  m_ledger = new QLabel(central);
  m_ledger->setObjectName(QStringLiteral("picLedger"));
  m_ledger->hide();

  // Load starts this single-shot timer only when there are command-line arguments. ConnectControls
  // connects its timeout to OnStabilize.
  m_stabilizeTimer = new QTimer(this);
  m_stabilizeTimer->setObjectName(QStringLiteral("tmrStabilize"));
  m_stabilizeTimer->setSingleShot(true);
  m_stabilizeTimer->setInterval(kStabilizeMs);
}

QWidget* MainWindow::BuildToolBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("picToolBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  // The Wizard button starts disabled. ConnectWorkspace enables it once the workspace signals are
  // wired.
  m_getLayoutsButton = ToolButton("cmdGetLayouts", "Get Layouts", ButtonPicture::kGetLayouts, bar);
  m_wizardButton = ToolButton("cmdWizard", "Wizard", ButtonPicture::kWizard, bar);
  m_xboxButton = ToolButton("cmdXbox", "Xbox", ButtonPicture::kXbox, bar);
  // In MenuButtonPopup mode the arrow opens mnuXbox, and a click on the button body goes to
  // ShowXboxMenu.
  m_xboxButton->setPopupMode(QToolButton::MenuButtonPopup);
  m_xboxButton->setMenu(m_menus.mnuXbox);
  m_wizardButton->setEnabled(false);
  row->addWidget(m_getLayoutsButton);
  row->addWidget(m_wizardButton);
  row->addWidget(m_xboxButton);
  row->addStretch(1);
  return bar;
}

QWidget* MainWindow::BuildTabs() {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("picTabs"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(4, 2, 4, 0);
  row->setSpacing(1);
  m_tabs[0] = new PanelTab(QStringLiteral("tabPanel(0)"), QStringLiteral("Make ISO"), strip);
  m_tabs[1] = new PanelTab(QStringLiteral("tabPanel(1)"), QStringLiteral("Extract ISO"), strip);
  row->addWidget(m_tabs[0], 0, Qt::AlignBottom);
  row->addWidget(m_tabs[1], 0, Qt::AlignBottom);
  row->addStretch(1);
  return strip;
}

QWidget* MainWindow::BuildStatusRow() {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("picStatus"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(2, 2, 2, 2);
  m_statusButton = new ActionButton(QStringLiteral("cmdStatus"), QStringLiteral("View Log Window"),
                                    QStringLiteral("View Log Window"), strip);
  m_statusButton->setIcon(LogIconFor(kIconInformation));
  m_statusButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_statusButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  row->addWidget(m_statusButton);
  return strip;
}

void MainWindow::ConnectControls() {
  for (int p = 0; p < 2; ++p)
    connect(m_tabs[p], &QAbstractButton::clicked, this, [this, p] { SwitchPanel(p); });
  connect(m_getLayoutsButton, &QToolButton::clicked, this, &MainWindow::OpenDownloadLink);
  connect(m_wizardButton, &QToolButton::clicked, this, &MainWindow::OnWizard);
  connect(m_xboxButton, &QToolButton::clicked, this, &MainWindow::ShowXboxMenu);
  connect(m_xboxButton, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { m_menus.mnuXbox->popup(at); });
  connect(m_statusButton, &QToolButton::clicked, this, [this] { m_log->ShowOrRaise(); });
  connect(m_statusButton, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { m_menus.mnuStatus->popup(at); });
  connect(m_menus.mnuAlignLogLeft, &QAction::triggered, this, [this] { m_log->AlignLeft(); });
  connect(m_menus.mnuAlignLogRight, &QAction::triggered, this, [this] { m_log->AlignRight(); });
  connect(m_menus.mnuFileExit, &QAction::triggered, this, &QWidget::close);
  connect(m_menus.mnuViewLog, &QAction::triggered, this, [this] { m_log->ShowOrRaise(); });
  connect(m_menus.mnuHelpGettingStarted, &QAction::triggered, this,
          [this] { OpenHelpFile(QStringLiteral("TolvarGUI Getting Started.html")); });
  connect(m_menus.mnuHelpHelp, &QAction::triggered, this,
          [this] { OpenHelpFile(QStringLiteral("TolvarGUI Help.html")); });
  connect(m_menus.mnuHelpAbout, &QAction::triggered, this, &MainWindow::ShowAbout);

  // Folder buttons open the folder last used for their kind of file.
  const auto Explore = [this](ActionButton* button, const QString& (Settings::*folder)() const) {
    connect(button, &QToolButton::clicked, this,
            [this, folder] { ExploreFolder((m_context.settings->*folder)()); });
  };
  Explore(m_make.cmdBrowseGameFolder, &Settings::PreviousGameFolder);
  Explore(m_make.cmdBrowseLayoutFolder, &Settings::PreviousLayoutFolder);
  Explore(m_make.cmdBrowseISOFolder, &Settings::PreviousISOFolder);
  Explore(m_extract.cmdBrowseOpenISOFolder, &Settings::PreviousISOFolder);
  Explore(m_extract.cmdBrowseExtractFolder, &Settings::PreviousExtractFolder);

  // The menus are built with these entries disabled, so each command is enabled here at the point
  // where it is connected.
  m_menus.mnuToolsGameFolderPatch->setEnabled(true);
  connect(m_menus.mnuToolsGameFolderPatch, &QAction::triggered, this, [this] {
    // A new patcher opens only while m_patcher is empty, so repeated clicks do not open a second
    // one.
    if (!m_patcher)
      m_patcher = XbePatcher::Open(m_context, *this, m_workspace->Game());
  });
  m_menus.mnuToolsOptions->setEnabled(true);
  connect(m_menus.mnuToolsOptions, &QAction::triggered, this, [this] { m_options->Open(); });
  connect(m_stabilizeTimer, &QTimer::timeout, this, &MainWindow::OnStabilize);
}

// The hooks send the explorer's upload, launch and shortcut requests back through the console
// services and the upload flow. The updater is a local, so hooks.updater is valid only for the
// length of the OpenXboxExplorer call.
void MainWindow::OpenExplorerAt(const QString& folder, int permissions, QWidget* owner) {
  ExplorerHooks hooks;
  hooks.upload = [this](const QString& target, const QString& source, QWidget* parent) {
    m_upload->StartUpload(parent, target, source);
  };
  hooks.launch = [this](const QString& xbe, const QString& name, QWidget* parent) {
    LaunchXbe(*m_console, name, xbe, parent);
  };
  hooks.createShortcut = [this](const QString& xbe, const QString& name, QWidget* parent) {
    NewShortcut(*m_console, name, xbe, parent);
  };
  hooks.fillShortcuts = [this](QMenu& menu, QWidget* parent,
                               const std::function<void()>& launched) {
    FillShortcutMenu(menu, QStringLiteral("mnuShortcut"), m_workspace->ActiveConnection(),
                     [this, parent, launched](const QString& name, const QString& xbe) {
                       if (LaunchXbe(*m_console, name, xbe, parent))
                         launched();
                     });
  };
  WindowConnectionUpdater updater(*m_console, owner);
  hooks.updater = &updater;
  // A game folder the user asked for goes to the download flow.
  DownloadRequest request;
  // When OpenXboxExplorer returns true, it has filled in request with the game folder the user
  // chose. The download then starts with a completion callback that does nothing.
  if (XboxExplorer::OpenXboxExplorer(m_context, m_workspace->ActiveConnection(), folder,
                                     permissions, owner, hooks, &request))
    m_download->StartDownload(request, [](bool, const QString&) {});
}

// Unlike the local updater in OpenExplorerAt, this updater is a member. The actions handed to the
// make controller keep its pointer after this method returns.
void MainWindow::ConnectGameListActions() {
  m_gameListUpdater = std::make_unique<WindowConnectionUpdater>(*m_console, this);
  gamelist::GameListActions actions;
  actions.editConnection = [this](QWidget* parent) { return ChangeConnection(*m_console, parent); };
  actions.detectConnection = [this](QWidget* parent) {
    return DetectConnection(*m_console, parent);
  };
  actions.newConnection = [this](QWidget* parent) { return NewConnection(*m_console, parent); };
  actions.editShortcuts = [this](QWidget* parent) { EditShortcuts(*m_console, parent); };
  actions.deleteConnection = [this](const QString& name) {
    DeleteConnection(*m_context.settings, name);
  };
  actions.launchXbe = [this](QWidget* parent, const QString& name, const QString& xbe) {
    return LaunchXbe(*m_console, name, xbe, parent);
  };
  actions.shutdownXbox = [this](QWidget* parent) { Shutdown(*m_console, parent); };
  actions.openExplorer = [this](QWidget* parent, const QString& folder, int permissions) {
    OpenExplorerAt(folder, permissions, parent);
  };
  actions.startUpload = [this](QWidget* parent, const QString& folder,
                               std::function<void(bool)> done) {
    m_upload->StartUpload(parent, folder, QString(), std::move(done));
  };
  actions.startDownload = [this](QWidget*, const gamelist::GameRecord& game) {
    DownloadRequest request;
    request.folder = game.path;
    // The title falls back to the game's name when it is empty. The suggested folder name is
    // CleanFolderName applied to that title. The folder and file counts are narrowed to qint32.
    request.title = game.title.isEmpty() ? game.name : game.title;
    request.suggestedName = CleanFolderName(request.title);
    request.folderCount = qint32(game.folders);
    request.fileCount = qint32(game.files);
    request.size = game.size;
    m_download->StartDownload(request, [](bool, const QString&) {});
  };
  actions.connectionUpdater = m_gameListUpdater.get();
  m_makeJobs->SetGameListActions(std::move(actions));
}

void MainWindow::ConnectWorkspace() {
  connect(m_workspace.get(), &Workspace::activeConnectionChanged, this,
          &MainWindow::ShowActiveConnection);
  // The panel's options are the workspace's; the stored ones are read in Load.
  connect(m_make.chkPad, &QCheckBox::toggled, m_workspace.get(), &Workspace::SetPad);
  connect(m_workspace.get(), &Workspace::padChanged, this,
          [this] { m_make.chkPad->setChecked(m_workspace->Pad()); });
  // The check state and the size are always stored together. A change to either widget therefore
  // writes the whole edge-buffer setting to the workspace.
  const auto storeEdgeBuffer = [this] {
    m_workspace->SetEdgeBuffer(m_make.chkEdgeBuffer->isChecked(), m_make.txtEdgeBufferSize->text());
  };
  connect(m_make.chkEdgeBuffer, &QCheckBox::toggled, m_workspace.get(), storeEdgeBuffer);
  connect(m_make.txtEdgeBufferSize, &QLineEdit::textChanged, m_workspace.get(), storeEdgeBuffer);
  connect(m_workspace.get(), &Workspace::edgeBufferChanged, this, [this] {
    // The size first: the check box's own signal then hands back what the
    // workspace already holds, never the old size.
    if (m_make.txtEdgeBufferSize->text() != m_workspace->EdgeBufferSize()) {
      // The blocker stops textChanged from calling storeEdgeBuffer while the check box may still
      // hold the old state. The comparison skips setText when the change came from the box itself.
      const QSignalBlocker quiet(m_make.txtEdgeBufferSize);
      m_make.txtEdgeBufferSize->setText(m_workspace->EdgeBufferSize());
    }
    m_make.chkEdgeBuffer->setChecked(m_workspace->EdgeBuffer());
  });
  m_wizardButton->setEnabled(true);
}

void MainWindow::ConnectConsoleMenus() {
  for (QAction* entry : {m_menus.mnuXboxConnections, m_menus.mnuToolsConnections}) {
    entry->setEnabled(true);
    connect(entry, &QAction::triggered, this, [this] { SelectConnection(*m_console, this); });
  }
  m_menus.mnuXboxShutdown->setEnabled(true);
  connect(m_menus.mnuXboxShutdown, &QAction::triggered, this,
          [this] { Shutdown(*m_console, this); });

  m_console->pickConsoleFolder = [this](const ConnectionProfile& profile, QWidget* owner) {
    ConnectionProfile copy = profile;  // the log-in may update what it is given
    return XboxExplorer::PickConsoleFolder(m_context, copy, owner);
  };
  const auto openExplorer = [this](const QString& folder) {
    OpenExplorerAt(folder, kMainWindowExplorerPermissions, this);
  };
  for (QAction* explorer : {m_menus.mnuToolsXboxExplorer, m_menus.mnuXboxExplorer})
    connect(explorer, &QAction::triggered, this, [openExplorer] { openExplorer(QString()); });
  // Each Browse entry carries its folder in data(). Triggered on the submenu catches every entry,
  // including the global folders, and passes the folder to the explorer.
  connect(m_menus.mnuXboxBrowse, &QMenu::triggered, this,
          [openExplorer](QAction* entry) { openExplorer(entry->data().toString()); });
  for (QAction* layouts : {m_menus.mnuToolsDownloadLayouts, m_menus.mnuXboxDownloadLayouts}) {
    // Switching to the Make panel first clears the work in hand, because SwitchPanel resets both
    // panels and the workspace.
    connect(layouts, &QAction::triggered, this, [this] {
      SwitchPanel(0);
      WindowConnectionUpdater updater(*m_console, this);
      LayoutDownload::Open(m_context, m_workspace->ActiveConnection(), this, &updater);
    });
  }
}

// This runs on every activeConnectionChanged. The Browse submenu is enabled or disabled through
// both its menu action and the menu itself. Game folders are numbered from 1, so a count of 2 adds
// GameFolder(1) and GameFolder(2), then the layout folder if one is set.
void MainWindow::ShowActiveConnection() {
  // Without an address the console cannot be reached.
  const ConnectionProfile& active = m_workspace->ActiveConnection();
  const bool reachable = active.VerifyGameFolderConnection() != ConnectionProfile::kNoAddress;
  for (QAction* entry : {m_menus.mnuXboxExplorer, m_menus.mnuXboxBrowse->menuAction(),
                         m_menus.mnuXboxDownloadLayouts, m_menus.mnuToolsXboxExplorer,
                         m_menus.mnuToolsDownloadLayouts})
    entry->setEnabled(reachable);
  m_menus.mnuXboxBrowse->setEnabled(reachable);
  m_menus.mnuXboxShortcuts->setEnabled(reachable);
  FillShortcutMenu(
      *m_menus.mnuXboxShortcuts, QStringLiteral("mnuXboxShortcut"), active,
      [this](const QString& name, const QString& xbe) { LaunchXbe(*m_console, name, xbe, this); });
  QStringList folders;
  for (int i = 1; i <= active.GameFolderCount(); ++i)
    folders << active.GameFolder(i);
  if (!active.LayoutFolder().isEmpty())
    folders << active.LayoutFolder();
  FillXboxBrowseMenu(*m_menus.mnuXboxBrowse, folders, GlobalBrowseFolders(*m_context.settings));
}

// Load must run after construction and before the window is shown. m_log is created here, and
// showEvent and the host's log callback depend on it.
void MainWindow::Load(const QStringList& arguments) {
  Settings& settings = *m_context.settings;
  m_ledger->setPixmap(DrawLedger(settings, m_context.twipsPerPixelX, m_context.twipsPerPixelY));
  m_log = std::make_unique<LogWindow>(m_context, *this);
  m_log->SetTag(QStringLiteral("0"));
  m_log->SetCurrentTitle([this](const QString& form) { return CurrentTitle(form); });

  // After the saved position is restored, the width is fixed from the client width in twips and
  // the height from the size hint. setFixedSize then stops the user from resizing the window.
  LoadFormPosition(*this, kFormName, false, {kDefaultLeftTwips, kDefaultTopTwips, 0, 0}, m_context);
  const int width = m_context.PixelsX(kClientWidthTwips);
  m_progressBar->setMaximumWidth(width);
  setFixedSize(width, sizeHint().height());
  m_log->Load();

  ReadStoredOptions();
  // Any stored value other than 1 gives the Make panel; for example, 2 or a missing option gives
  // 0.
  int panel =
      settings.ReadOption(kFormKey + QStringLiteral("/last"), QStringLiteral("window"), 0) == 1 ? 1
                                                                                                : 0;
  // When no external editor is set, an empty name is passed, which gives the "Text Editor"
  // wording.
  NameEditorEntries(m_menus, settings.ExternalEditor() ? settings.ExternalEditorName() : QString());
  const QColor caption = ThemeGroupBoxTextColor(*this);
  // The caption colour is applied to every group box under the window, including those in the
  // options panel.
  for (QGroupBox* frame : findChildren<QGroupBox*>()) {
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, caption);
    frame->setPalette(palette);
  }
  m_workspace->LoadActiveConnection();

  m_arguments = arguments;
  // With arguments, the window is disabled, the Make panel is forced, and the file is opened later
  // in OnStabilize, after kStabilizeMs.
  if (!m_arguments.isEmpty()) {
    setEnabled(false);
    panel = 0;
    m_stabilizeTimer->start();
  }
  // SwitchPanel runs last. By then m_log exists, so it resets both panels, clears the workspace
  // and sets the log's tag.
  SwitchPanel(panel);
}

// The defaults are pad on (1), edge buffer off (0) and size "20". The workspace is set before the
// widgets. The check boxes' toggled signals then store the same values back to the workspace.
void MainWindow::ReadStoredOptions() {
  const Settings& s = *m_context.settings;
  const bool pad =
      s.ReadOption(kFormKey + QStringLiteral("/pad"), QStringLiteral("enabled"), 1) == 1;
  const bool edgeBuffer =
      s.ReadOption(kFormKey + QStringLiteral("/edgebuffer"), QStringLiteral("enabled"), 0) == 1;
  const QString size = s.ReadAttribute(kFormKey + QStringLiteral("/edgebuffer"),
                                       QStringLiteral("size"), QStringLiteral("20"));
  m_workspace->SetPad(pad);
  m_workspace->SetEdgeBuffer(edgeBuffer, size);
  m_make.chkPad->setChecked(pad);
  m_make.chkEdgeBuffer->setChecked(edgeBuffer);
  m_make.txtEdgeBufferSize->setText(size);
}

// Only the first argument is tried as the layout path. If it is empty or is not an existing file,
// the error names the whole command line joined with spaces.
void MainWindow::OnStabilize() {
  m_stabilizeTimer->stop();
  setEnabled(true);
  const QString commandLine = m_arguments.join(QLatin1Char(' '));
  // The whole first argument: here a layout path may hold spaces.
  const QString path = LongPath(m_arguments.value(0));
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    m_layoutTools->OpenFromCommandLine(path);
    return;
  }
  LogModel& log = *m_context.log;
  log.Comment(ErrorText(3), kIconError, CommentStyle().Bold().Separator());
  log.Comment(commandLine + QStringLiteral(" was not found."), kIconTreeBranch);
  log.Comment(QStringLiteral("To continue, select another file."), kIconTreeEnd);
}

// Form "1" means the Extract panel and uses the image path; any other form uses the layout path.
// An empty path gives an empty title.
QString MainWindow::CurrentTitle(const QString& form) const {
  const QString path =
      form == QLatin1String("1") ? m_workspace->ExtractImagePath() : m_workspace->LayoutPath();
  return path.isEmpty() ? QString() : FileNamePart(RemoveExtension(path));
}

// Any value other than 1 becomes 0; for example, -1 gives the Make panel. m_panel is set last, so
// it holds the old panel while the resets run. Every call clears the workspace and the log
// comments, even when switching to the panel already shown.
void MainWindow::SwitchPanel(int panel) {
  panel = panel == 1 ? 1 : 0;
  m_tabs[panel]->setChecked(true);
  m_panels->setCurrentIndex(panel);
  ApplyPanelToMenus(m_menus, panel);
  ResetMakeISOPanel(m_make);
  ResetExtractISOPanel(m_extract);
  m_workspace->Clear();
  m_makeJobs->PanelReset();
  m_extractJobs->RefreshExtractButton();
  m_context.log->ClearComments();
  if (m_log)
    m_log->SetTag(QString::number(panel));
  m_panel = panel;
}

// A non-zero status starts a run: it disables the window and shows the strip. A zero status
// advances it, repainting and processing events only while m_progress.Count() is non-zero.
// Processing events here lets paints and user events run during long work.
void MainWindow::ProgressBar(qint32 status) {
  if (status != 0) {
    setEnabled(false);
    m_progress.Start(status);
    PlaceProgressBar();
    m_progressBar->show();
    m_progressBar->raise();
    return;
  }
  if (m_progress.Count()) {
    PlaceProgressBar();
    m_progressBar->repaint();
    QCoreApplication::processEvents();
  }
}

// The strip is hidden in every case. enableMe decides whether the window is enabled again, so a
// caller can keep it disabled for more work.
void MainWindow::ProgressBarClear(bool enableMe) {
  m_progressBar->hide();
  QCoreApplication::processEvents();
  if (enableMe)
    setEnabled(true);
}

// The width is the progress width in twips converted to pixels and capped at the central widget's
// width. The strip is 4 pixels tall, along the bottom edge.
void MainWindow::PlaceProgressBar() {
  const QWidget* central = centralWidget();
  const int width = qMin(m_context.PixelsX(m_progress.WidthTwips()), central->width());
  m_progressBar->setGeometry(0, central->height() - kProgressHeightPx, width, kProgressHeightPx);
}

// m_logPlaced makes this happen only on the first show after Load. The position is loaded in a
// zero-delay single shot so that it runs after the window's frame exists.
void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The log sits beside the window's frame, which the platform reports once
  // the window is up.
  if (m_log && !m_logPlaced) {
    m_logPlaced = true;
    m_log->show();
    QTimer::singleShot(0, m_log.get(), &LogWindow::LoadPosition);
  }
}

// Resizing keeps a visible strip on the new bottom edge.
void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (m_progressBar && m_progressBar->isVisible())
    PlaceProgressBar();
}

// The help window is created the first time a page exists and is reused after that. A missing file
// logs error 2 with the path and shows the matching message box.
void MainWindow::OpenHelpFile(const QString& fileName) {
  const QString path = m_context.docFolder + kPathSeparator + fileName;
  if (QFileInfo(path).isFile()) {
    if (!m_help)
      m_help = new HelpWindow(m_context, this);
    m_help->ShowPage(path);
    return;
  }
  m_context.log->Comment(ErrorText(2), kIconError, CommentStyle().Bold().TreeLines().Separator());
  m_context.log->Comment(path, kIconTreeEnd);
  ShowErrorMessage(*m_context.ui, *m_context.settings, 2, this);
}

void MainWindow::ShowAbout() {
  AboutBox about(this);
  m_context.ui->ExecDialog(about);
}

// The link is refused when it is not a valid URL, has no host, or has a host ending in ".invalid".
// A refused link logs the configuration path and shows a warning. If ShellOpen fails, the failure
// is only logged.
void MainWindow::OpenDownloadLink() {
  const QString address = m_context.settings->DownloadLink().trimmed();
  const QUrl link(address);
  LogModel& log = *m_context.log;
  // The shipped configuration names no address (a ".invalid" host): opening
  // it would do nothing the user could see.
  if (!link.isValid() || link.host().isEmpty() ||
      link.host().endsWith(QLatin1String(".invalid"), Qt::CaseInsensitive)) {
    log.Comment(QStringLiteral("No Layout Download Address"), kIconError,
                CommentStyle().Bold().TreeLines().Separator());
    log.Comment(QStringLiteral("Set the url of <downloadlayouts> in the configuration file:"),
                kIconTreeBranch);
    log.Comment(LogPathName(m_context.configFile), kIconTreeEnd,
                CommentStyle().Tip(m_context.configFile).Launch(kLaunchFolder));
    ShowWarning(*m_context.ui, *m_context.settings,
                QStringLiteral("No layout download address is set.\r\n"
                               "Set the url of <downloadlayouts> in\r\n") +
                    m_context.configFile,
                this);
    return;
  }
  if (!m_context.shell->ShellOpen(QStringLiteral("open"), address)) {
    log.Comment(QStringLiteral("The layout download address could not be opened."), kIconError,
                CommentStyle().Bold().TreeLines().Separator());
    log.Comment(address, kIconTreeEnd);
  }
}

// The stored folder may be gone, so the explorer opens NearestExistingFolder of it.
void MainWindow::ExploreFolder(const QString& folder) {
  BrowseFolderOrReport(*m_context.shell, *m_context.ui, *m_context.settings, *m_context.log,
                       NearestExistingFolder(folder), this);
}

// A click on the Xbox button opens the explorer when its entry is enabled, which
// ShowActiveConnection allows only for a connection with an address. Otherwise the menu drops down
// below the button.
void MainWindow::ShowXboxMenu() {
  if (m_menus.mnuXboxExplorer->isEnabled()) {
    m_menus.mnuXboxExplorer->trigger();
    return;
  }
  m_menus.mnuXbox->popup(m_xboxButton->mapToGlobal(QPoint(0, m_xboxButton->height())));
}

// Starting the wizard switches to the Make panel, which clears the current work, and writes a
// heading to the log.
void MainWindow::OnWizard() {
  SwitchPanel(0);
  m_context.log->Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" ISO Creation Wizard"),
                         kIconJob, CommentStyle().Bold().Separator());
  OpenWizardISO();
}

// Once Unload has run, later close attempts are accepted without the checks.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!m_unloaded && !MayUnload()) {
    event->ignore();
    return;
  }
  if (!m_unloaded)
    Unload();
  event->accept();
}

// The checks run in order: the progress strip, then the other windows (the log window excepted),
// then open modal windows. A modal window only defers the close through m_closeWhenIdle.
bool MainWindow::MayUnload() {
  // A long layout operation lets events run through the progress bar; it
  // finishes with the work first.
  if (!m_progressBar->isHidden())
    return false;
  if (!CloseOtherWindows(*this, {m_log.get()}))
    return false;
  if (m_modal.Depth() > 0) {
    m_closeWhenIdle = true;
    return false;
  }
  return true;
}

// Unload saves the last panel, the pad and edge-buffer flags as "1" or "0", and the size text. The
// log window is unloaded and released only if showEvent placed it.
void MainWindow::Unload() {
  // A layout saved by a window just closed is not opened any more.
  m_layoutTools->StopReload();
  // Before unloading: the objects the window owns, then the log window.
  m_workspace->Release();
  if (m_log && m_logPlaced) {
    m_log->Unload();
    m_log.reset();
  }
  Settings& s = *m_context.settings;
  SaveFormPosition(*this, kFormName, false, m_context);
  const auto Flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  s.WriteAttribute(kFormKey, QStringLiteral("last"), QStringLiteral("window"),
                   QString::number(m_panel), false);
  s.WriteAttribute(kFormKey, QStringLiteral("pad"), QStringLiteral("enabled"),
                   Flag(m_workspace->Pad()), false);
  s.WriteAttribute(kFormKey, QStringLiteral("edgebuffer"), QStringLiteral("enabled"),
                   Flag(m_workspace->EdgeBuffer()), false);
  s.WriteAttribute(kFormKey, QStringLiteral("edgebuffer"), QStringLiteral("size"),
                   m_workspace->EdgeBufferSize(), false);
  m_unloaded = true;
  emit unloaded();
}

// These methods forward to the make controller, which does the work.
void MainWindow::CheckMGameFolder() {
  m_makeJobs->CheckMGameFolder();
}

void MainWindow::CheckMSaveISOFile(const QString& file) {
  m_makeJobs->CheckMSaveISOFile(file);
}

bool MainWindow::ProcessWizardISO() {
  return m_makeJobs->ProcessWizardISO();
}

qint32 MainWindow::GetFileListForDownload(QStringList& fileList) const {
  return m_makeJobs->GetFileListForDownload(fileList);
}

IsoWizard* MainWindow::Wizard() const {
  return m_wizard;
}

// Only one wizard exists at a time. It deletes itself on close, and its destroyed signal enables
// this window again.
void MainWindow::OpenWizardISO() {
  if (m_wizard)
    return;
  auto* wizard = new IsoWizard(m_context, *this, *m_workspace, m_layoutTools->Controller(),
                               m_layoutTools->Context(), *m_makeJobs);
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  wizard->Load();
  m_wizard = wizard;
  connect(wizard, &QObject::destroyed, this, [this] { setEnabled(true); });
  setEnabled(false);
  // Over this window, but never off the screen.
  QPoint at = geometry().center() - wizard->rect().center();
  if (const QScreen* display = screen()) {
    const QRect area = display->availableGeometry();
    // qMax keeps the range valid when the wizard is wider than the screen. For example, with an
    // area from 0 to 1919 and a wizard 2000 wide, the upper bound is qMax(0, -81) = 0, so x
    // becomes 0.
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - wizard->width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - wizard->height())));
  }
  wizard->move(at);
  wizard->show();
}

}  // namespace tolvar
