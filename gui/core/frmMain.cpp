/*
 * The program's main window: a fixed-width form with a tool row, two tabs that switch between the
 * Make ISO and Extract ISO panels, an options panel, a log status button and a progress strip laid
 * over the bottom edge. The constructor builds the widgets, connects them and creates the two job
 * controllers. SetHooks then hands the layout callbacks to those controllers and decides whether
 * the wizard can open. Load reads stored options, creates the log window and picks the first
 * panel. Unload, run once from closeEvent, writes the panel choice and the Make ISO options back
 * under the same keys Load reads.
 */
#include "frmMain.h"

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
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ActionButton.h"
#include "ExtractISOPanelController.h"
#include "FormGeometry.h"
#include "IconSet.h"
#include "LogModel.h"
#include "MakeISOPanelController.h"
#include "OptionsPanel.h"
#include "ProgramContext.h"
#include "clsGameFolder.h"
#include "clsSettings.h"
#include "frmAbout.h"
#include "frmLog.h"
#include "frmWizardISO.h"
#include "modFileFunctions.h"
#include "modListView.h"
#include "modMain.h"

namespace tolvar {
namespace {

// Long enough for the window to be shown and the click that started the
// program to be over.
constexpr int kStabilizeMs = 150;
// Height of the progress strip in pixels; PlaceProgressBar keeps the strip this tall along the
// bottom of the central widget.
constexpr int kProgressHeightPx = 4;

// kFormName keys the saved window position; kFormKey is the document path for this window's
// options (last, pad, edgebuffer), read in Load and ReadStoredOptions and written in Unload.
const QString kFormName = QStringLiteral("frmmain");
const QString kFormKey = QStringLiteral("/forms/frmmain");

// Builds one tool-row button with a 24-pixel icon and its caption under the icon. The button is
// parented to the bar, so the bar owns it.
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

// The widgets must exist before ConnectControls wires them. The controllers are created last and
// take the finished window. m_log stays null until Load, so every handler that uses it depends on
// Load having run.
frmMain::frmMain(ProgramContext& context)
    : m_context(context), m_gameFolder(std::make_unique<clsGameFolder>()) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromLatin1(kAppTitle));
  setWindowIcon(ButtonIcon(ButtonPicture::kProgram));
  // The window is 3975 twips wide: its text is set small, as on the
  // platform the layout was drawn for.
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  BuildWindow();
  ConnectControls();
  m_makeJobs = new MakeISOPanelController(*this, m_context);
  m_extractJobs = new ExtractISOPanelController(*this, m_context);
}

frmMain::~frmMain() = default;

// The menus are built first because the Xbox tool button attaches mnuXbox. The panel stack and the
// options panel each get stretch 1 in the column.
void frmMain::BuildWindow() {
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
  // Stack index 0 is Make ISO and index 1 is Extract ISO, matching the tab indexes and
  // SwitchPanel's nPanel.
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

  // The strip is a child of the central widget but sits outside the column layout, so it floats
  // over the bottom. It is filled with the palette's highlight colour and stays hidden until
  // ProgressBar starts a run.
  m_picProgress = new QWidget(central);
  m_picProgress->setObjectName(QStringLiteral("picProgress"));
  m_picProgress->setAutoFillBackground(true);
  QPalette bar = m_picProgress->palette();
  bar.setColor(QPalette::Window, bar.color(QPalette::Highlight));
  m_picProgress->setPalette(bar);
  m_picProgress->hide();

  // Stays hidden; Load only puts the drawn ledger pixmap on it.
  m_picLedger = new QLabel(central);
  m_picLedger->setObjectName(QStringLiteral("picLedger"));
  m_picLedger->hide();

  // Single-shot timer that Load starts only when there are command-line arguments; OnStabilize
  // handles its timeout.
  m_tmrStabilize = new QTimer(this);
  m_tmrStabilize->setObjectName(QStringLiteral("tmrStabilize"));
  m_tmrStabilize->setSingleShot(true);
  m_tmrStabilize->setInterval(kStabilizeMs);
}

QWidget* frmMain::BuildToolBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("picToolBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  m_cmdGetLayouts = ToolButton("cmdGetLayouts", "Get Layouts", ButtonPicture::kGetLayouts, bar);
  m_cmdWizard = ToolButton("cmdWizard", "Wizard", ButtonPicture::kWizard, bar);
  m_cmdXbox = ToolButton("cmdXbox", "Xbox", ButtonPicture::kXbox, bar);
  // The button's arrow part drops mnuXbox, while a click on its main part runs ShowXboxMenu.
  m_cmdXbox->setPopupMode(QToolButton::MenuButtonPopup);
  m_cmdXbox->setMenu(m_menus.mnuXbox);
  // Stays disabled until ApplyJobHooks finds an openWizard hook.
  m_cmdWizard->setEnabled(false);
  row->addWidget(m_cmdGetLayouts);
  row->addWidget(m_cmdWizard);
  row->addWidget(m_cmdXbox);
  row->addStretch(1);
  return bar;
}

QWidget* frmMain::BuildTabs() {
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

QWidget* frmMain::BuildStatusRow() {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("picStatus"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(2, 2, 2, 2);
  m_cmdStatus = new ActionButton(QStringLiteral("cmdStatus"), QStringLiteral("View Log Window"),
                                 QStringLiteral("View Log Window"), strip);
  m_cmdStatus->setIcon(LogIconFor(kIconInformation));
  m_cmdStatus->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_cmdStatus->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  row->addWidget(m_cmdStatus);
  return strip;
}

// Each tab lambda captures its own index p by value, so tab 1 always switches to panel 1.
void frmMain::ConnectControls() {
  for (int p = 0; p < 2; ++p)
    connect(m_tabs[p], &QAbstractButton::clicked, this, [this, p] { SwitchPanel(p); });
  connect(m_cmdGetLayouts, &QToolButton::clicked, this, &frmMain::OpenDownloadLink);
  connect(m_cmdWizard, &QToolButton::clicked, this, &frmMain::OnWizard);
  connect(m_cmdXbox, &QToolButton::clicked, this, &frmMain::ShowXboxMenu);
  connect(m_cmdXbox, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { m_menus.mnuXbox->popup(at); });
  // The status button and mnuViewLog dereference m_log, which exists only from Load until Unload
  // resets it.
  connect(m_cmdStatus, &QToolButton::clicked, this, [this] { m_log->ShowOrRaise(); });
  connect(m_cmdStatus, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { m_menus.mnuStatus->popup(at); });
  connect(m_menus.mnuAlignLogLeft, &QAction::triggered, this, [this] { m_log->AlignLeft(); });
  connect(m_menus.mnuAlignLogRight, &QAction::triggered, this, [this] { m_log->AlignRight(); });
  connect(m_menus.mnuFileExit, &QAction::triggered, this, &QWidget::close);
  connect(m_menus.mnuViewLog, &QAction::triggered, this, [this] { m_log->ShowOrRaise(); });
  connect(m_menus.mnuHelpGettingStarted, &QAction::triggered, this,
          [this] { OpenHelpFile(QStringLiteral("TolvarGUI Getting Started.pdf")); });
  connect(m_menus.mnuHelpHelp, &QAction::triggered, this,
          [this] { OpenHelpFile(QStringLiteral("TolvarGUI Help.pdf")); });
  connect(m_menus.mnuHelpAbout, &QAction::triggered, this, &frmMain::ShowAbout);

  // Folder buttons open the folder last used for their kind of file.
  const auto Explore = [this](ActionButton* button, const QString& (clsSettings::*folder)() const) {
    connect(button, &QToolButton::clicked, this,
            [this, folder] { ExploreFolder((m_context.settings->*folder)()); });
  };
  Explore(m_make.cmdBrowseGameFolder, &clsSettings::PreviousGameFolder);
  Explore(m_make.cmdBrowseLayoutFolder, &clsSettings::PreviousLayoutFolder);
  Explore(m_make.cmdBrowseISOFolder, &clsSettings::PreviousISOFolder);
  Explore(m_extract.cmdBrowseOpenISOFolder, &clsSettings::PreviousISOFolder);
  Explore(m_extract.cmdBrowseExtractFolder, &clsSettings::PreviousExtractFolder);

  // The layout commands arrive with the layout tools.
  for (ActionButton* b : {m_make.cmdLayoutFile, m_make.cmdOptimizeVerify})
    b->setEnabled(false);
  // Looked up by object name among the window's children; when no such action exists, nothing is
  // connected.
  if (auto* options = findChild<QAction*>(QStringLiteral("mnuToolsOptions"))) {
    options->setEnabled(true);
    connect(options, &QAction::triggered, this, [this] { m_options->Open(); });
  }
  connect(m_tmrStabilize, &QTimer::timeout, this, &frmMain::OnStabilize);
}

// Replaces all hooks at once, then pushes them to the make controller and reevaluates the wizard
// button.
void frmMain::SetHooks(MainWindowHooks hooks) {
  m_hooks = std::move(hooks);
  ApplyJobHooks();
}

void frmMain::ApplyJobHooks() {
  m_makeJobs->SetLayout(m_hooks.layout);
  m_makeJobs->SetDownloadHandOver(m_hooks.download);
  m_makeJobs->SetSelectFromXbox(m_hooks.selectGameFolderFromXbox);
  // Without an explicit wizard hook, a layout hook alone enables the built-in OpenWizardISO.
  // Example: hooks with a layout and no openWizard leave the Wizard button enabled; hooks with
  // neither leave it disabled.
  if (!m_hooks.openWizard && m_hooks.layout)
    m_hooks.openWizard = [this] { OpenWizardISO(); };
  m_cmdWizard->setEnabled(static_cast<bool>(m_hooks.openWizard));
}

// The ledger pixmap is drawn from the settings at the context's twips-per-pixel.
void frmMain::Load(const QStringList& arguments) {
  clsSettings& settings = *m_context.settings;
  m_picLedger->setPixmap(
      DrawLedger(settings, m_context.dTwipsPerPixelX, m_context.dTwipsPerPixelY));
  m_log = std::make_unique<frmLog>(m_context, *this);
  m_log->SetTag(QStringLiteral("0"));
  m_log->SetCurrentTitle([this](const QString& sForm) { return CurrentTitle(sForm); });

  // Only left and top are restored (all is false). The width comes from kClientWidthTwips and the
  // height from the size hint, and setFixedSize stops the user from resizing.
  LoadFormPosition(*this, kFormName, false, {kDefaultLeftTwips, kDefaultTopTwips, 0, 0}, m_context);
  const int width = m_context.PixelsX(kClientWidthTwips);
  m_picProgress->setMaximumWidth(width);
  setFixedSize(width, sizeHint().height());
  m_log->Load();

  ReadStoredOptions();
  // Only a stored value of exactly 1 selects Extract ISO; a missing or any other value gives Make
  // ISO.
  int panel = settings.ReadAttributeOPT(kFormKey + QStringLiteral("/last"),
                                        QStringLiteral("window"), 0) == 1
                  ? 1
                  : 0;
  // The editor menu entries get a name only when ExternalEditor is true; otherwise they get an
  // empty name.
  NameEditorEntries(m_menus, settings.ExternalEditor() ? settings.ExternalEditorName() : QString());
  const QColor caption = ThemeGroupBoxTextColor(*this);
  // Every group box caption gets the theme's group box text colour.
  for (QGroupBox* frame : findChildren<QGroupBox*>()) {
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, caption);
    frame->setPalette(palette);
  }
  // The Xbox Browse submenu gets an empty first list and the filtered global folders from the
  // configuration.
  FillXboxBrowseMenu(*m_menus.mnuXboxBrowse, {}, GlobalBrowseFolders(settings));
  if (m_hooks.selectActiveConnection)
    m_hooks.selectActiveConnection();

  m_arguments = arguments;
  // With arguments, the window is disabled and forced onto Make ISO. After kStabilizeMs,
  // OnStabilize enables it again and tries the first argument as a layout file.
  if (!m_arguments.isEmpty()) {
    setEnabled(false);
    panel = 0;
    m_tmrStabilize->start();
  }
  SwitchPanel(panel);
}

// Missing keys give pad on, edge buffer off and a size of "20". Unload writes "1" or "0", which
// the == 1 tests read back.
void frmMain::ReadStoredOptions() {
  const clsSettings& s = *m_context.settings;
  m_make.chkPad->setChecked(
      s.ReadAttributeOPT(kFormKey + QStringLiteral("/pad"), QStringLiteral("enabled"), 1) == 1);
  m_make.chkEdgeBuffer->setChecked(s.ReadAttributeOPT(kFormKey + QStringLiteral("/edgebuffer"),
                                                      QStringLiteral("enabled"), 0) == 1);
  m_make.txtEdgeBufferSize->setText(s.ReadAttribute(kFormKey + QStringLiteral("/edgebuffer"),
                                                    QStringLiteral("size"), QStringLiteral("20")));
}

void frmMain::OnStabilize() {
  m_tmrStabilize->stop();
  setEnabled(true);
  // The joined command line serves only the error text; the file test uses the first argument
  // alone.
  const QString commandLine = m_arguments.join(QLatin1Char(' '));
  // The whole first argument: here a layout path may hold spaces.
  const QString path = LongPath(m_arguments.value(0));
  // An existing file goes to the hook, and nothing opens when no hook is set. Otherwise three log
  // lines follow: error text 3, the command line with "was not found", and an instruction.
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    if (m_hooks.openLayoutFromCommandLine)
      m_hooks.openLayoutFromCommandLine(path);
    return;
  }
  LogModel& log = *m_context.log;
  log.Comment(ErrorText(3), kIconError, QString(), kLaunchNone, true, false, true);
  log.Comment(commandLine + QStringLiteral(" was not found."), kIconTreeBranch);
  log.Comment(QStringLiteral("To continue, select another file."), kIconTreeEnd);
}

// A tag of "1" (the Extract ISO panel) titles by the open ISO file, and any other tag by the
// layout path. An empty path gives an empty title.
QString frmMain::CurrentTitle(const QString& sForm) const {
  const QString& path = sForm == QLatin1String("1") ? m_sOpenISOFile : m_sLayoutPath;
  return path.isEmpty() ? QString() : FileNamePart(RemoveExtension(path));
}

// Any value other than 1 becomes 0. Every call, including a switch to the current panel, clears
// both panels, the game folder, the three paths, the layout hook and the log comments. The log tag
// becomes the panel number that CurrentTitle tests.
void frmMain::SwitchPanel(int nPanel) {
  nPanel = nPanel == 1 ? 1 : 0;
  m_tabs[nPanel]->setChecked(true);
  m_panels->setCurrentIndex(nPanel);
  ApplyPanelToMenus(*this, nPanel);
  ResetMakeISOPanel(m_make);
  ResetExtractISOPanel(m_extract);
  m_gameFolder->ClearFolder();
  m_sLayoutPath.clear();
  m_sSaveISOFile.clear();
  m_sOpenISOFile.clear();
  if (m_hooks.clearLayout)
    m_hooks.clearLayout();
  m_makeJobs->PanelReset();
  m_extractJobs->RefreshExtractButton();
  m_context.log->ClearComments();
  if (m_log)
    m_log->SetTag(QString::number(nPanel));
  m_nPanel = nPanel;
}

// A nonzero lStatus starts a run, disables the window and shows the strip on top. A zero call only
// redraws while m_progress.Count() is nonzero, and processEvents lets the repaint appear during
// work on this thread.
void frmMain::ProgressBar(qint32 lStatus) {
  if (lStatus != 0) {
    setEnabled(false);
    m_progress.Start(lStatus);
    PlaceProgressBar();
    m_picProgress->show();
    m_picProgress->raise();
    return;
  }
  if (m_progress.Count()) {
    PlaceProgressBar();
    m_picProgress->repaint();
    QCoreApplication::processEvents();
  }
}

// With bEnableMe false the window stays disabled, for callers that keep working after the strip is
// gone.
void frmMain::ProgressBarClear(bool bEnableMe) {
  m_picProgress->hide();
  QCoreApplication::processEvents();
  if (bEnableMe)
    setEnabled(true);
}

// The strip's width is m_progress.WidthTwips converted to pixels and capped at the central
// widget's width. Its top sits kProgressHeightPx above the bottom edge.
void frmMain::PlaceProgressBar() {
  const QWidget* central = centralWidget();
  const int width = qMin(m_context.PixelsX(m_progress.WidthTwips()), central->width());
  m_picProgress->setGeometry(0, central->height() - kProgressHeightPx, width, kProgressHeightPx);
}

// The log window is shown only on the first show. Its position loads on the next event-loop turn,
// after the frame geometry is known.
void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The log sits beside the window's frame, which the platform reports once
  // the window is up.
  if (m_log && !m_bLogPlaced) {
    m_bLogPlaced = true;
    m_log->show();
    QTimer::singleShot(0, m_log.get(), &frmLog::LoadPosition);
  }
}

// Keeps a visible strip pinned to the bottom as the window's size changes.
void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (m_picProgress && m_picProgress->isVisible())
    PlaceProgressBar();
}

// The help file is looked up in the install folder. When it is missing, the log gets error text 2
// and the path, and the same error is shown in a message box.
void frmMain::OpenHelpFile(const QString& sFileName) {
  const QString path = m_context.sInstallFolder + kPathSeparator + sFileName;
  if (QFileInfo(path).isFile()) {
    m_context.shell->ShellOpen(QStringLiteral("open"), path);
    return;
  }
  m_context.log->Comment(ErrorText(2), kIconError, QString(), kLaunchNone, true, true, true);
  m_context.log->Comment(path, kIconTreeEnd);
  ShowErrorMessage(*m_context.ui, *m_context.settings, 2, this);
}

void frmMain::ShowAbout() {
  frmAbout about(this);
  m_context.ui->ExecDialog(about);
}

void frmMain::OpenDownloadLink() {
  m_context.shell->ShellOpen(QStringLiteral("open"), m_context.settings->DownloadLink());
}

void frmMain::ExploreFolder(const QString& sFolder) {
  m_context.shell->ShellOpen(QStringLiteral("explore"), NearestExistingFolder(sFolder));
}

// When the explorer action exists and is enabled, the click runs it directly; otherwise the menu
// drops below the button.
void frmMain::ShowXboxMenu() {
  auto* explorer = m_menus.mnuXbox->findChild<QAction*>(QStringLiteral("mnuXboxExplorer"));
  if (explorer && explorer->isEnabled()) {
    explorer->trigger();
    return;
  }
  m_menus.mnuXbox->popup(m_cmdXbox->mapToGlobal(QPoint(0, m_cmdXbox->height())));
}

// Without a hook, nothing happens. Otherwise the window switches to Make ISO, which resets it, and
// logs the wizard heading before opening the wizard.
void frmMain::OnWizard() {
  if (!m_hooks.openWizard)
    return;
  SwitchPanel(0);
  m_context.log->Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" ISO Creation Wizard"),
                         kIconJob, QString(), kLaunchNone, true, false, true);
  m_hooks.openWizard();
}

// m_bUnloaded makes Unload run at most once, even when it was already called before the close.
void frmMain::closeEvent(QCloseEvent* event) {
  if (!m_bUnloaded)
    Unload();
  event->accept();
}

// Order matters here. The wizard closes first, then the game folder and the hooked objects are
// released, and the log window is unloaded only if it was ever placed. The settings are written
// after that, and unloaded is emitted last.
void frmMain::Unload() {
  if (m_wizard)
    m_wizard->close();
  // Before unloading: the objects the window owns, then the log window.
  m_gameFolder->ClearFolder();
  if (m_hooks.releaseObjects)
    m_hooks.releaseObjects();
  if (m_log && m_bLogPlaced) {
    m_log->Unload();
    m_log.reset();
  }
  clsSettings& s = *m_context.settings;
  SaveFormPosition(*this, kFormName, false, m_context);
  const auto Flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  s.WriteAttribute(kFormKey, QStringLiteral("last"), QStringLiteral("window"),
                   QString::number(m_nPanel), false);
  s.WriteAttribute(kFormKey, QStringLiteral("pad"), QStringLiteral("enabled"),
                   Flag(m_make.chkPad->isChecked()), false);
  s.WriteAttribute(kFormKey, QStringLiteral("edgebuffer"), QStringLiteral("enabled"),
                   Flag(m_make.chkEdgeBuffer->isChecked()), false);
  s.WriteAttribute(kFormKey, QStringLiteral("edgebuffer"), QStringLiteral("size"),
                   m_make.txtEdgeBufferSize->text(), false);
  m_bUnloaded = true;
  emit unloaded();
}

// The next four methods pass straight through to the make controller.
void frmMain::CheckMGameFolder() {
  m_makeJobs->CheckMGameFolder();
}

void frmMain::CheckMSaveISOFile(const QString& sFile) {
  m_makeJobs->CheckMSaveISOFile(sFile);
}

bool frmMain::ProcessWizardISO() {
  return m_makeJobs->ProcessWizardISO();
}

qint32 frmMain::GetFileListForDownload(QStringList& oFileList) const {
  return m_makeJobs->GetFileListForDownload(oFileList);
}

frmWizardISO* frmMain::Wizard() const {
  return m_wizard;
}

// Needs a layout hook and opens at most one wizard at a time. WA_DeleteOnClose deletes the wizard
// when it closes, and its destroyed signal enables this window again.
void frmMain::OpenWizardISO() {
  if (!m_hooks.layout || m_wizard)
    return;
  auto* wizard = new frmWizardISO(m_context, *this, *m_makeJobs);
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  wizard->SetupWizard(*m_gameFolder, *m_hooks.layout);
  wizard->Load();
  m_wizard = wizard;
  connect(wizard, &QObject::destroyed, this, [this] { setEnabled(true); });
  setEnabled(false);
  // Over this window, but never off the screen.
  QPoint at = geometry().center() - wizard->rect().center();
  if (const QScreen* display = screen()) {
    const QRect area = display->availableGeometry();
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - wizard->width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - wizard->height())));
  }
  wizard->move(at);
  wizard->show();
}

}  // namespace tolvar
