// SPDX-License-Identifier: MIT
#include "gui/gametools/XbePatcher.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/core/BrowseFolder.h"
#include "gui/core/FileSystem.h"
#include "gui/core/Literal.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/gametools/PatcherSession.h"
#include "gui/gametools/XbeFileList.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/widgets/NamedWidget.h"
#include "gui/widgets/PanelMenus.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar {
namespace {

constexpr qint32 kOffsetTwips = 450;

}  // namespace

XbePatcher* XbePatcher::Open(ProgramContext& context, QWidget& owner,
                             const GameFolder& mainGameFolder) {
  const QString folder = StartPatcherLog(*context.log, mainGameFolder);
  auto* patcher = new XbePatcher(context, owner);
  patcher->setAttribute(Qt::WA_DeleteOnClose);
  patcher->SetBaseGameFolder(folder);
  owner.setEnabled(false);
  connect(patcher, &QObject::destroyed, &owner, [&owner] { owner.setEnabled(true); });
  patcher->show();
  return patcher;
}

XbePatcher::XbePatcher(ProgramContext& context, QWidget& owner)
    : QWidget(nullptr, Qt::Window),
      m_context(context),
      m_owner(owner),
      m_session(new PatcherSession(*context.settings, *context.log, this)) {
  setObjectName(L("frmPatcher"));
  setWindowTitle(L("XBE Patcher"));
  setAccessibleName(L("XBE Patcher"));
  setWindowIcon(owner.windowIcon());
  BuildWindow();

  connect(m_session, &PatcherSession::gameFolderChanged, this, &XbePatcher::ShowGameFolder);
  connect(m_session, &PatcherSession::stateChanged, this, &XbePatcher::UpdateControls);
  connect(m_session, &PatcherSession::fileProgress, this, &XbePatcher::ShowProgress);
  connect(m_cmdButton, &ActionButton::clicked, this,
          [this] { m_session->SelectGameFolderFromDialog(*m_context.ui, this); });
  connect(m_cmdButton, &ActionButton::rightClicked, this, &XbePatcher::ShowGameFolderMenu);
  connect(m_cmdBrowseFolder, &ActionButton::clicked, this, [this] {
    BrowseFolderOrReport(*m_context.shell, *m_context.ui, *m_context.settings, *m_context.log,
                         NearestExistingFolder(m_context.settings->PreviousGameFolder()), this);
  });
  connect(m_lvwFiles, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowEditMenu(m_lvwFiles->viewport()->mapToGlobal(at)); });
  connect(m_mnuEditSelectAll, &QAction::triggered, this, [this] { m_session->Files().CheckAll(); });
  connect(m_cmdViewPatches, &QPushButton::clicked, m_session, &PatcherSession::ViewPatches);
  connect(m_cmdPatch, &QPushButton::clicked, m_session, &PatcherSession::PatchCheckedFiles);
  connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
    if (m_session->Busy())
      m_session->RequestCancel();
    else
      close();
  });

  const QPoint corner = owner.frameGeometry().topLeft();
  LoadFormPosition(*this, L(kFormName), false,
                   {m_context.TwipsX(corner.x()) + kOffsetTwips,
                    m_context.TwipsY(corner.y()) + kOffsetTwips, 0, 0},
                   m_context);
  ApplyListViewStyle(*m_lvwFiles, *m_context.settings);
  ShowGameFolder();
  UpdateControls();
}

XbePatcher::~XbePatcher() = default;

void XbePatcher::BuildWindow() {
  auto* column = new QVBoxLayout(this);

  m_fraGameFolder = Named(new QGroupBox(L("Game Folder"), this), "fraGameFolder", "Game Folder");
  auto* grid = new QGridLayout(m_fraGameFolder);
  m_txtGameFolder = Named(new QLineEdit(m_fraGameFolder), "txtGameFolder", "Game Folder");
  m_txtGameFolder->setReadOnly(true);
  m_txtGameFolder->setFocusPolicy(Qt::ClickFocus);
  m_txtGameFolder->installEventFilter(this);
  m_cmdButton =
      new ActionButton(L("cmdButton(0)"), L("..."), L("Select a Game Folder"), m_fraGameFolder);
  m_cmdButton->setFixedWidth(24);
  m_cmdBrowseFolder =
      new ActionButton(L("cmdBrowseFolder(0)"), QString(), L("Browse Folder"), m_fraGameFolder);
  m_cmdBrowseFolder->setIcon(ButtonIcon(ButtonPicture::kBrowseFolder));
  m_cmdBrowseFolder->setIconSize(QSize(16, 16));
  m_cmdBrowseFolder->setFixedWidth(24);
  m_cmdBrowseFolder->setToolTip(L("Browse Folder"));
  m_capGDiscTitle = Named(new QLabel(L("Title:"), m_fraGameFolder), "capGDiscTitle", "Title:");
  m_lblGDiscTitle = new ValueLabel(L("lblGDiscTitle"), L("Title"), m_fraGameFolder);
  m_capGDiscTitle->setBuddy(m_lblGDiscTitle);
  grid->addWidget(m_txtGameFolder, 0, 0, 1, 2);
  grid->addWidget(m_cmdButton, 0, 2);
  grid->addWidget(m_cmdBrowseFolder, 0, 3);
  grid->addWidget(m_capGDiscTitle, 1, 0);
  grid->addWidget(m_lblGDiscTitle, 1, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  column->addWidget(m_fraGameFolder);

  m_lvwFiles = Named(new QListView(this), "lvwFiles", "XBE Files");
  m_lvwFiles->setModel(&m_session->Files());
  m_lvwFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  m_lvwFiles->setUniformItemSizes(true);
  m_lvwFiles->setMinimumHeight(140);
  column->addWidget(m_lvwFiles, 1);

  m_prgFiles = Named(new QProgressBar(this), "prgFiles", "Files patched");
  m_prgFiles->setRange(0, 1);
  m_prgFiles->setValue(0);
  m_prgFiles->setFormat(L("%v of %m files"));
  // Empty until a run starts.
  m_prgFiles->setTextVisible(false);
  column->addWidget(m_prgFiles);

  auto* buttons = new QHBoxLayout;
  m_cmdViewPatches =
      Named(new QPushButton(L("View Patches"), this), "cmdViewPatches", "View Patches");
  m_cmdPatch = Named(new QPushButton(L("Patch"), this), "cmdPatch", "Patch");
  m_cmdCancel = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  buttons->addWidget(m_cmdViewPatches);
  buttons->addStretch(1);
  buttons->addWidget(m_cmdPatch);
  buttons->addWidget(m_cmdCancel);
  column->addLayout(buttons);

  m_mnuGameFolder = MakePopupMenu(this, L("mnuGameFolder"));
  m_mnuEdit = MakePopupMenu(this, L("mnuEdit"));
  m_mnuEditSelectAll = AddMenuEntry(*m_mnuEdit, L("mnuEditSelectAll"), L("Select All"));
  resize(420, 360);
}

void XbePatcher::SetBaseGameFolder(const QString& folder) {
  m_session->SetBaseGameFolder(folder);
}

void XbePatcher::ShowGameFolder() {
  const GameFolder& game = m_session->Game();
  const bool set = game.FolderIsSet();
  if (set) {
    ShowPathInBox(*m_txtGameFolder, game.FolderFriendly());
  } else {
    m_txtGameFolder->setText(L("Select a Game Folder..."));
    m_txtGameFolder->setToolTip(QString());
  }
  m_lblGDiscTitle->SetValue(set ? game.DiscTitle() : L("Unknown"));
  m_capGDiscTitle->setEnabled(set);
  m_lblGDiscTitle->setEnabled(set);
}

void XbePatcher::UpdateControls() {
  const bool busy = m_session->Busy();
  m_fraGameFolder->setEnabled(!busy);
  m_cmdPatch->setEnabled(m_session->PatchEnabled());
}

void XbePatcher::ShowProgress(int done, int total) {
  m_prgFiles->setRange(0, qMax(total, 1));
  m_prgFiles->setValue(done);
  m_prgFiles->setTextVisible(true);
}

void XbePatcher::ShowGameFolderMenu(const QPoint& globalPos) {
  if (m_session->Busy())
    return;
  QMenu& menu = *m_mnuGameFolder;
  menu.clear();
  AddPathEntries(
      menu, L("mnuGameFolderPath"), m_session->NearbyGameFolders(),
      [](const QString& path) { return FileNamePart(path); }, L("No Game Folders Found"));
  for (QAction* entry : menu.actions()) {
    if (entry->data().isValid()) {
      connect(entry, &QAction::triggered, this,
              [this, path = entry->data().toString()] { m_session->ChooseGameFolder(path); });
    }
  }
  menu.addSeparator();
  connect(AddMenuEntry(menu, L("mnuGameFolderPC"), L("Select From PC...")), &QAction::triggered,
          this, [this] { m_session->SelectGameFolderFromDialog(*m_context.ui, this); });
  menu.popup(globalPos);
}

void XbePatcher::ShowEditMenu(const QPoint& globalPos) {
  if (m_session->Busy())
    return;
  m_mnuEditSelectAll->setEnabled(m_session->Files().Count() > 0);
  m_mnuEdit->popup(globalPos);
}

bool XbePatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_txtGameFolder && event->type() == QEvent::Resize)
    ShowGameFolder();
  return QWidget::eventFilter(watched, event);
}

void XbePatcher::closeEvent(QCloseEvent* event) {
  if (m_session->Busy()) {
    m_session->RequestCancel();
    event->ignore();
    return;
  }
  SaveFormPosition(*this, L(kFormName), false, m_context);
  event->accept();
}

}  // namespace tolvar
