// SPDX-License-Identifier: MIT
#include "gui/mainwindow/OptionsPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "gui/core/ExternalEditor.h"
#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/jobs/FileAssociation.h"
#include "gui/mainwindow/MainMenus.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/PanelMenus.h"

namespace tolvar {
namespace {

QCheckBox* Check(const char* name, const char* caption, QWidget* parent) {
  auto* box = new QCheckBox(L(caption), parent);
  box->setObjectName(L(name));
  return box;
}

QLineEdit* Entry(const char* name, const char* accessibleName, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(L(name));
  box->setAccessibleName(L(accessibleName));
  return box;
}

// With autoDefault off, pressing Enter in an entry does not press this button as a default button.
QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(L(caption), parent);
  button->setObjectName(L(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// The widgets in covered are the ones the panel replaces while open. The panel starts hidden; Open
// shows it, and OK or Cancel closes it.
OptionsPanel::OptionsPanel(ProgramContext& context, const MainMenus& menus, QList<QWidget*> covered,
                           QWidget* parent)
    : QWidget(parent), m_context(context), m_menus(menus), m_covered(std::move(covered)) {
  setObjectName(QStringLiteral("picOptions"));
  Build();
  m_menus.mnuOptionsOpenWith->setEnabled(true);
  connect(m_menus.mnuOptionsOpenWith, &QAction::triggered, this, &OptionsPanel::OpenConfiguration);
  m_menus.mnuOptionsDefaults->setEnabled(true);
  connect(m_menus.mnuOptionsDefaults, &QAction::triggered, this, &OptionsPanel::SetDefaultOptions);
  hide();
}

void OptionsPanel::Build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(3, 4, 2, 4);
  column->setSpacing(2);

  // Read-only with click focus only, so Tab skips the box while it can still be clicked to select
  // and copy the path.
  m_configPathEdit = Entry("txtOptConfigPath", "Configuration File", this);
  m_configPathEdit->setReadOnly(true);
  m_configPathEdit->setFocusPolicy(Qt::ClickFocus);
  m_configPathButton = new ActionButton(QStringLiteral("cmdOptConfigPath"), QStringLiteral("..."),
                                        QStringLiteral("Open Configuration File"), this);
  m_configPathButton->setFixedWidth(24);
  auto* config = new QHBoxLayout;
  config->setSpacing(2);
  config->addWidget(m_configPathEdit, 1);
  config->addWidget(m_configPathButton);
  column->addLayout(config);
  connect(m_configPathButton, &QToolButton::clicked, this, &OptionsPanel::OpenConfiguration);
  // A right click on the "..." button opens the Options pop-up at the click position, instead of
  // running the editor.
  connect(m_configPathButton, &ActionButton::rightClicked, this,
          [this](const QPoint& at) { m_menus.mnuOptionsPopup->popup(at); });

  column->addWidget(BuildChecks());
  column->addWidget(BuildAssociation());
  column->addStretch(1);

  auto* buttons = new QHBoxLayout;
  QPushButton* ok = Button("cmdOptOK", "OK", this);
  QPushButton* cancel = Button("cmdOptCancel", "Cancel", this);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &OptionsPanel::OK);
  connect(cancel, &QPushButton::clicked, this, &OptionsPanel::Cancel);
}

QWidget* OptionsPanel::BuildChecks() {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 2, 0, 2);
  column->setSpacing(1);
  m_ledgerViewCheck = Check("chkOptLedgerView", "Ledger style list views", box);
  m_clearLogCheck = Check("chkOptClearLog", "Clear log when opening a new layout", box);
  m_remindOptimizeCheck = Check("chkOptRemindOptimize", "Remind me to layer optimize first", box);
  m_verifyGameFolderCheck =
      Check("chkOptVerifyGameFolder", "Verify game folder before creating ISO", box);
  m_warnReloadCheck = Check("chkOptWarnReload", "Warn me when reloading layout in editor", box);
  m_warnSaveCheck = Check("chkOptWarnSave", "Warn me to save when exiting editor", box);
  m_askFilenameCheck = Check("chkOptAskFilename", "Ask for new filename when saving layout", box);
  m_warnACLCheck = Check("chkOptACLWarning", "Warn me when ACL TitleIDs don't match", box);
  m_scriptMessageCheck =
      Check("chkOptScriptMessage", "Show script message when running scripts", box);
  m_disableAllCheck = Check("chkOptDisableAll", "Disable all other message box popups", box);
  // The loop order is the display order. SetDefaultOptions lists the same boxes except the last.
  for (QCheckBox* check :
       {m_ledgerViewCheck, m_clearLogCheck, m_remindOptimizeCheck, m_verifyGameFolderCheck,
        m_warnReloadCheck, m_warnSaveCheck, m_askFilenameCheck, m_warnACLCheck,
        m_scriptMessageCheck, m_disableAllCheck}) {
    column->addWidget(check);
  }
  // Broken by hand: a wrapped label in a window of fixed size is given the
  // height of one line.
  auto* note = new QLabel(L("This option will suppress popups such as file\n"
                            "overwrite messages and negligible errors, but\n"
                            "critical errors will still be shown."),
                          box);
  note->setObjectName(QStringLiteral("lblOptDisableAllNote"));
  // The accessible name joins the hand-broken lines with spaces, so a screen reader reads one
  // sentence.
  note->setAccessibleName(note->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
  note->setContentsMargins(20, 0, 0, 2);
  // The note is drawn in the placeholder colour, half a point smaller than the default font, and
  // indented under the box it explains.
  note->setForegroundRole(QPalette::PlaceholderText);
  QFont small = note->font();
  small.setPointSizeF(small.pointSizeF() - 0.5);
  note->setFont(small);
  column->addWidget(note);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  m_optimizerEdit = Entry("txtOptOptimizer", "Optimizer name", box);
  m_terminalEdit = Entry("txtOptTerminal", "Terminal program", box);
  // An empty terminal box shows the placeholder text, and an empty string is what OK stores.
  m_terminalEdit->setPlaceholderText(L("first one found"));
  m_terminalEdit->setToolTip(L("The terminal that runs build and extract jobs"));
  auto* optimizerLabel = new QLabel(L("Optimizer name:"), box);
  optimizerLabel->setBuddy(m_optimizerEdit);
  auto* terminalLabel = new QLabel(L("Terminal:"), box);
  terminalLabel->setBuddy(m_terminalEdit);
  grid->addWidget(optimizerLabel, 0, 0);
  grid->addWidget(m_optimizerEdit, 0, 1);
  grid->addWidget(terminalLabel, 1, 0);
  grid->addWidget(m_terminalEdit, 1, 1);
  column->addLayout(grid);
  return box;
}

QWidget* OptionsPanel::BuildAssociation() {
  auto* group = new QGroupBox(L("LYT Association"), this);
  group->setObjectName(QStringLiteral("fraOptAssociation"));
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(6, 2, 6, 4);
  grid->setVerticalSpacing(1);
  grid->addWidget(new QLabel(L("Open layout file to:"), group), 0, 0, 1, 2);
  m_mainMenuRadio = new QRadioButton(L("Main menu"), group);
  m_mainMenuRadio->setObjectName(QStringLiteral("optOptOpenTo(0)"));
  m_viewerRadio = new QRadioButton(L("Layout viewer"), group);
  m_viewerRadio->setObjectName(QStringLiteral("optOptOpenTo(1)"));
  grid->addWidget(m_mainMenuRadio, 1, 0);
  grid->addWidget(m_viewerRadio, 1, 1);
  QPushButton* associate = Button("cmdOptAssociate", "Associate Now", group);
  grid->addWidget(associate, 2, 0, 1, 2, Qt::AlignRight);
  connect(associate, &QPushButton::clicked, this, &OptionsPanel::AssociateNow);
  return group;
}

// Copies the settings into the widgets. The five warn and remind boxes are inverted DisableMessage
// numbers 1 to 5. Example: DisableMessage(2) true leaves "Warn me when reloading layout in editor"
// unchecked. The numbering must match OK's switches array.
void OptionsPanel::Fill() {
  const Settings& s = *m_context.settings;
  ShowPathInBox(*m_configPathEdit, m_context.configFile);
  m_ledgerViewCheck->setChecked(s.LedgerView());
  m_clearLogCheck->setChecked(s.ClearLogOnNew());
  m_remindOptimizeCheck->setChecked(!s.DisableMessage(1));
  m_verifyGameFolderCheck->setChecked(s.VerifyGameFolder());
  m_warnReloadCheck->setChecked(!s.DisableMessage(2));
  m_warnSaveCheck->setChecked(!s.DisableMessage(3));
  m_askFilenameCheck->setChecked(s.AskFilename());
  m_warnACLCheck->setChecked(!s.DisableMessage(4));
  m_scriptMessageCheck->setChecked(!s.DisableMessage(5));
  m_disableAllCheck->setChecked(s.DisableAllOthers());
  m_optimizerEdit->setText(s.Optimizer());
  m_terminalEdit->setText(s.TerminalProgram());
  (s.OpenToViewer() ? m_viewerRadio : m_mainMenuRadio)->setChecked(true);
}

// Top-level menus are switched through their menu actions, so while the panel is open only its own
// OK and Cancel lead back.
void OptionsPanel::SetMenusEnabled(bool enabled) {
  for (QMenu* menu : {m_menus.mnuFile, m_menus.mnuView, m_menus.mnuOpt, m_menus.mnuVerify,
                      m_menus.mnuTools, m_menus.mnuHelp}) {
    menu->menuAction()->setEnabled(enabled);
  }
}

// Only covered widgets that are visible now are hidden and remembered. A widget that was already
// hidden stays hidden after Close.
void OptionsPanel::Open() {
  SetMenusEnabled(false);
  m_hidden.clear();
  for (QWidget* w : m_covered) {
    if (!w->isHidden()) {
      m_hidden << w;
      w->hide();
    }
  }
  show();
  // The path is shortened to the box's width, known once laid out.
  if (parentWidget() && parentWidget()->layout())
    parentWidget()->layout()->activate();
  layout()->activate();
  // Fill runs after layout activation, so ShowPathInBox sees the box's final width.
  Fill();
}

// Every widget is written back, then the panel closes. The array index n-1 maps to message n, in
// the same order as Fill: remind 1, reload 2, save 3, ACL 4, script 5. A checked box stores false,
// meaning the message is not disabled.
void OptionsPanel::OK() {
  Settings& s = *m_context.settings;
  s.SetOptimizer(m_optimizerEdit->text());
  s.SetVerifyGameFolder(m_verifyGameFolderCheck->isChecked());
  s.SetClearLogOnNew(m_clearLogCheck->isChecked());
  s.SetAskFilename(m_askFilenameCheck->isChecked());
  s.SetOpenToViewer(m_viewerRadio->isChecked());
  s.SetLedgerView(m_ledgerViewCheck->isChecked());
  const QCheckBox* switches[] = {m_remindOptimizeCheck, m_warnReloadCheck, m_warnSaveCheck,
                                 m_warnACLCheck, m_scriptMessageCheck};
  for (int n = 1; n <= 5; ++n)
    s.SetDisableMessage(n, !switches[n - 1]->isChecked());
  s.SetDisableAllOthers(m_disableAllCheck->isChecked());
  s.SetTerminalProgram(m_terminalEdit->text());
  Close();
}

// Edits are simply dropped; the next Open refills every widget from the settings.
void OptionsPanel::Cancel() {
  Close();
}

// Close undoes Open in order: hide the panel, re-enable the menus, re-show the remembered widgets,
// and forget them. closed is emitted last, after the window is whole again.
void OptionsPanel::Close() {
  hide();
  SetMenusEnabled(true);
  for (QWidget* w : m_hidden)
    w->show();
  m_hidden.clear();
  emit closed();
}

// Changes only the check boxes, not the settings; nothing is kept until OK. The optimizer,
// terminal and radio buttons are left as they are. If the menu entry fires while the panel is
// hidden, the next Open's Fill overwrites these checks.
void OptionsPanel::SetDefaultOptions() {
  for (QCheckBox* check : {m_ledgerViewCheck, m_clearLogCheck, m_remindOptimizeCheck,
                           m_verifyGameFolderCheck, m_warnReloadCheck, m_warnSaveCheck,
                           m_askFilenameCheck, m_warnACLCheck, m_scriptMessageCheck}) {
    check->setChecked(true);
  }
  m_disableAllCheck->setChecked(false);
}

void OptionsPanel::OpenConfiguration() {
  OpenInEditorOrReport(*m_context.shell, *m_context.ui, *m_context.settings, *m_context.log,
                       m_context.configFile, this);
}

// m_dataHome, when set, replaces the standard data location. mimeapps.list is always in the
// standard config location. Returns whether the association was made.
bool OptionsPanel::AssociateNow() {
  const QString dataHome =
      m_dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           : m_dataHome;
  const QString mimeapps = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/mimeapps.list");
  // An installed program's package brings the entry; a copy of it under the
  // user's data folder would shadow it, and outlive an uninstall.
  const QString packagedEntry = QDir::cleanPath(
      m_context.dataFolder + QStringLiteral("/../applications/") + QLatin1String(kDesktopFileName));
  const bool packaged = m_context.installed && QFileInfo::exists(packagedEntry);
  // An installed program whose packaged entry exists only becomes the default handler. Otherwise
  // an entry naming programPath is written under the data home.
  const AssociationResult result =
      packaged ? SetDefaultLayoutHandler(mimeapps)
               : WriteLayoutAssociation(dataHome, mimeapps, m_context.programPath);
  LogModel& log = *m_context.log;
  // A failure is logged as a heading, the files written before it, the error with the error as
  // tooltip, and a closing line saying nothing was associated.
  if (!result.ok) {
    // Unlike a registry write, a failure here is said: nothing was associated.
    log.Comment(QStringLiteral("Association Failed"), kIconError,
                CommentStyle().Bold().Separator());
    LogWritten(result.written);
    log.Comment(QStringLiteral("Failed: ") + result.error, kIconTreeBranch,
                CommentStyle().Tip(result.error));
    log.Comment(QStringLiteral("Layout files are not associated with TolvarGUI."), kIconTreeEnd);
    return false;
  }
  log.Comment(QStringLiteral("Association Created"), kIconInformation,
              CommentStyle().Bold().Separator());
  if (packaged)
    log.Comment(QStringLiteral("Default for layout files: ") + packagedEntry, kIconTreeBranch);
  LogWritten(result.written);
  log.Comment(QStringLiteral("Double-click a layout file in the file manager"), kIconTreeBranch);
  log.Comment(QStringLiteral("to open it in TolvarGUI. If TolvarGUI is already"), kIconTreeBranch);
  log.Comment(QStringLiteral("open, the layout opens there, unless one of its"), kIconTreeBranch);
  log.Comment(QStringLiteral("windows holds the main window: close it first."), kIconTreeEnd);
  return true;
}

// Each written file becomes one branch line whose tooltip holds its path. An empty list logs
// nothing.
void OptionsPanel::LogWritten(const QStringList& files) {
  for (const QString& file : files)
    m_context.log->Comment(QStringLiteral("Written: ") + file, kIconTreeBranch,
                           CommentStyle().Tip(file));
}

}  // namespace tolvar
