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
  connect(m_pickFolderButton, &ActionButton::clicked, this,
          [this] { m_session->SelectGameFolderFromDialog(*m_context.ui, this); });
  connect(m_pickFolderButton, &ActionButton::rightClicked, this, &XbePatcher::ShowGameFolderMenu);
  connect(m_browseButton, &ActionButton::clicked, this, [this] {
    BrowseFolderOrReport(*m_context.shell, *m_context.ui, *m_context.settings, *m_context.log,
                         NearestExistingFolder(m_context.settings->PreviousGameFolder()), this);
  });
  connect(m_files, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowEditMenu(m_files->viewport()->mapToGlobal(at)); });
  connect(m_selectAllAction, &QAction::triggered, this, [this] { m_session->Files().CheckAll(); });
  connect(m_viewPatchesButton, &QPushButton::clicked, m_session, &PatcherSession::ViewPatches);
  connect(m_patchButton, &QPushButton::clicked, m_session, &PatcherSession::PatchCheckedFiles);
  connect(m_cancelButton, &QPushButton::clicked, this, [this] {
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
  ApplyListViewStyle(*m_files, *m_context.settings);
  ShowGameFolder();
  UpdateControls();
}

XbePatcher::~XbePatcher() = default;

void XbePatcher::BuildWindow() {
  auto* column = new QVBoxLayout(this);

  m_gameFolderFrame = Named(new QGroupBox(L("Game Folder"), this), "fraGameFolder", "Game Folder");
  auto* grid = new QGridLayout(m_gameFolderFrame);
  m_gameFolderEdit = Named(new QLineEdit(m_gameFolderFrame), "txtGameFolder", "Game Folder");
  m_gameFolderEdit->setReadOnly(true);
  m_gameFolderEdit->setFocusPolicy(Qt::ClickFocus);
  m_gameFolderEdit->installEventFilter(this);
  m_pickFolderButton =
      new ActionButton(L("cmdButton(0)"), L("..."), L("Select a Game Folder"), m_gameFolderFrame);
  m_pickFolderButton->setFixedWidth(24);
  m_browseButton =
      new ActionButton(L("cmdBrowseFolder(0)"), QString(), L("Browse Folder"), m_gameFolderFrame);
  m_browseButton->setIcon(ButtonIcon(ButtonPicture::kBrowseFolder));
  m_browseButton->setIconSize(QSize(16, 16));
  m_browseButton->setFixedWidth(24);
  m_browseButton->setToolTip(L("Browse Folder"));
  m_discTitleCaption = Named(new QLabel(L("Title:"), m_gameFolderFrame), "capGDiscTitle", "Title:");
  m_discTitle = new ValueLabel(L("lblGDiscTitle"), L("Title"), m_gameFolderFrame);
  m_discTitleCaption->setBuddy(m_discTitle);
  grid->addWidget(m_gameFolderEdit, 0, 0, 1, 2);
  grid->addWidget(m_pickFolderButton, 0, 2);
  grid->addWidget(m_browseButton, 0, 3);
  grid->addWidget(m_discTitleCaption, 1, 0);
  grid->addWidget(m_discTitle, 1, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  column->addWidget(m_gameFolderFrame);

  m_files = Named(new QListView(this), "lvwFiles", "XBE Files");
  m_files->setModel(&m_session->Files());
  m_files->setContextMenuPolicy(Qt::CustomContextMenu);
  m_files->setUniformItemSizes(true);
  m_files->setMinimumHeight(140);
  column->addWidget(m_files, 1);

  m_progress = Named(new QProgressBar(this), "prgFiles", "Files patched");
  m_progress->setRange(0, 1);
  m_progress->setValue(0);
  m_progress->setFormat(L("%v of %m files"));
  // Empty until a run starts.
  m_progress->setTextVisible(false);
  column->addWidget(m_progress);

  auto* buttons = new QHBoxLayout;
  m_viewPatchesButton =
      Named(new QPushButton(L("View Patches"), this), "cmdViewPatches", "View Patches");
  m_patchButton = Named(new QPushButton(L("Patch"), this), "cmdPatch", "Patch");
  m_cancelButton = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  buttons->addWidget(m_viewPatchesButton);
  buttons->addStretch(1);
  buttons->addWidget(m_patchButton);
  buttons->addWidget(m_cancelButton);
  column->addLayout(buttons);

  m_gameFolderMenu = MakePopupMenu(this, L("mnuGameFolder"));
  m_editMenu = MakePopupMenu(this, L("mnuEdit"));
  m_selectAllAction = AddMenuEntry(*m_editMenu, L("mnuEditSelectAll"), L("Select All"));
  resize(420, 360);
}

void XbePatcher::SetBaseGameFolder(const QString& folder) {
  m_session->SetBaseGameFolder(folder);
}

void XbePatcher::ShowGameFolder() {
  const GameFolder& game = m_session->Game();
  const bool set = game.FolderIsSet();
  if (set) {
    ShowPathInBox(*m_gameFolderEdit, game.FolderFriendly());
  } else {
    m_gameFolderEdit->setText(L("Select a Game Folder..."));
    m_gameFolderEdit->setToolTip(QString());
  }
  m_discTitle->SetValue(set ? game.DiscTitle() : L("Unknown"));
  m_discTitleCaption->setEnabled(set);
  m_discTitle->setEnabled(set);
}

void XbePatcher::UpdateControls() {
  const bool busy = m_session->Busy();
  m_gameFolderFrame->setEnabled(!busy);
  m_patchButton->setEnabled(m_session->PatchEnabled());
}

void XbePatcher::ShowProgress(int done, int total) {
  m_progress->setRange(0, qMax(total, 1));
  m_progress->setValue(done);
  m_progress->setTextVisible(true);
}

void XbePatcher::ShowGameFolderMenu(const QPoint& globalPos) {
  if (m_session->Busy())
    return;
  QMenu& menu = *m_gameFolderMenu;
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
  m_selectAllAction->setEnabled(m_session->Files().Count() > 0);
  m_editMenu->popup(globalPos);
}

bool XbePatcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_gameFolderEdit && event->type() == QEvent::Resize)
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
