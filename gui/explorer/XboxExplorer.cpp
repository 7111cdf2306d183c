// SPDX-License-Identifier: MIT
#include "gui/explorer/XboxExplorer.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/core/DisplayText.h"
#include "gui/core/FileSystem.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/explorer/ConfirmReplace.h"
#include "gui/explorer/ExplorerSession.h"
#include "gui/explorer/UploadDrop.h"
#include "gui/remote/ClosingGuard.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/ConsoleName.h"
#include "gui/remote/Dashboard.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpFormat.h"
#include "gui/remote/FtpPaths.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/widgets/NamedWidget.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar {
namespace {

using explorer::ExplorerIcon::kDrive;
using explorer::ExplorerIcon::kDvdDrive;
using explorer::ExplorerIcon::kError;
using explorer::ExplorerIcon::kFolder;
using explorer::ExplorerIcon::kXbox;

// Offset of this window from its owner's top-left corner, in twips. It is used both for the
// default form position and for the move once that position has been loaded.
constexpr qint32 kOffsetTwips = 450;
// kKeyRole holds the FTP path key of a tree node or list row. kKindRole holds a Kind value.
// kTagRole holds a folder's date text on tree nodes, and on list rows the size (column 1) and date
// value (column 2) beside their shown text.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;

// What a tree node or list row stands for.
enum Kind { kNode = 1, kPlaceholder, kErrorRow, kFolderRow, kDriveRow, kFileRow };

// Any icon number not listed here, such as a plain file's, falls to the standard file icon.
QIcon IconFor(int number) {
  QStyle* style = QApplication::style();
  switch (number) {
    case kXbox:
      return ButtonIcon(ButtonPicture::kXbox);
    case kDrive:
      return style->standardIcon(QStyle::SP_DriveHDIcon);
    case kDvdDrive:
      return style->standardIcon(QStyle::SP_DriveDVDIcon);
    case kFolder:
      return style->standardIcon(QStyle::SP_DirIcon);
    case explorer::ExplorerIcon::kLayout:
      return LogIconFor(kIconLayoutFile);
    case kError:
      return LogIconFor(kIconError);
    default:
      return style->standardIcon(QStyle::SP_FileIcon);
  }
}

// Nine pictures of a filling bar, 0 to 8.
QPixmap ProgressPicture(int step) {
  // The fill width is 12 * (step + 1) / 9 in integer maths. Step 0 gives 1 pixel, step 4 gives 6,
  // and step 8 gives all 12 pixels inside the frame drawn from x 1 to 14.
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QColor(0x40, 0x40, 0x40));
  painter.drawRect(1, 4, 13, 7);
  painter.fillRect(2, 5, (12 * (step + 1)) / 9, 6, QColor(0x30, 0x90, 0x30));
  return picture;
}

QAction* Action(QObject* parent, const char* name, const char* caption, const char* tip) {
  auto* action = new QAction(L(caption), parent);
  action->setObjectName(L(name));
  action->setToolTip(L(tip));
  return action;
}

}  // namespace

// Holds the progress tracker of the file being fetched. The starting hook replaces it with a fresh
// one for each file, so counts never carry from one file to the next.
struct XboxExplorer::FetchState {
  explorer::TransferProgress progress;
};

// Folder mode: only the tree, the chosen-folder label and OK/Cancel are shown. The result is the
// label text that OK copied, trimmed.
QString XboxExplorer::PickConsoleFolder(ProgramContext& context, ConnectionProfile& profile,
                                        QWidget* parent) {
  XboxExplorer window(context, profile, parent);
  window.SetBrowseMode(false, 0);
  window.Connect();
  context.ui->ExecDialog(window);
  return window.SelectedFolder().trimmed();
}

// Connect must come before SetHooks so the updater reaches the session Connect creates. The
// request is filled whenever a game folder was chosen, but true comes back only if the caller also
// granted kDownloadFiles.
bool XboxExplorer::OpenXboxExplorer(ProgramContext& context, ConnectionProfile& profile,
                                    const QString& startFolder, int permissions, QWidget* parent,
                                    const ExplorerHooks& hooks, DownloadRequest* request) {
  XboxExplorer window(context, profile, parent);
  window.SetBrowseMode(true, permissions);
  window.SetStartFolder(startFolder);
  window.Connect();
  window.SetHooks(hooks);
  context.ui->ExecDialog(window);
  if (request && window.DownloadFolder())
    *request = window.FolderRequest();
  return (permissions & ExplorerPermission::kDownloadFiles) != 0 && window.DownloadFolder();
}

// No child widgets exist yet; BuildWindow runs inside Connect and reads m_fileMode. SetBrowseMode
// must therefore be called before Connect.
XboxExplorer::XboxExplorer(ProgramContext& context, ConnectionProfile& profile, QWidget* parent)
    : QDialog(parent), m_context(context), m_profile(profile), m_fetch(new FetchState) {
  setObjectName(L("frmBrowseFTP"));
  setWindowTitle(L("Browse For Folder"));
  setAccessibleName(L("Browse For Folder"));
  if (parent)
    setWindowIcon(parent->windowIcon());
}

XboxExplorer::~XboxExplorer() = default;

void XboxExplorer::SetBrowseMode(bool fileMode, int permissions) {
  m_fileMode = fileMode;
  m_permissions = permissions;
}

// One trailing backslash is cut: "E:\Games\" becomes "E:\Games", and "E:\" becomes "E:", which
// Open treats as a drive root.
void XboxExplorer::SetStartFolder(const QString& folder) {
  m_startFolder = folder;
  if (m_startFolder.endsWith(QLatin1Char('\\')))
    m_startFolder.chop(1);
}

// This may run before or after Connect. The updater only goes to a session that already exists,
// and UpdateActions does nothing until then.
void XboxExplorer::SetHooks(const ExplorerHooks& hooks) {
  m_hooks = hooks;
  if (m_session)
    m_session->SetUpdater(hooks.updater);
  UpdateActions();
}

// Creates the session and its closing guard, builds the widgets and wires the FTP signals. No
// log-in happens here: m_connectRequested lets the first showEvent start Open.
void XboxExplorer::Connect() {
  m_session = new explorer::ExplorerSession(m_profile, !m_fileMode, this);
  m_guard = std::make_unique<remote::ClosingGuard>(m_session->Ftp(), m_session->Session(),
                                                   remote::ClosingRules::kExplorer);
  if (m_fileMode) {
    const QString caption = L("Xbox Explorer - ") + m_profile.Connection();
    setWindowTitle(caption);
    setAccessibleName(caption);
  }
  BuildWindow();
  connect(&m_session->Ftp(), &remote::FtpClient::StateChanged, this, &XboxExplorer::OnStateChanged);
  connect(&m_session->Ftp(), &remote::FtpClient::Progress, this,
          [this](int operation, int status, const QString&, qint64 count, qint64 total) {
            OnFetchProgress(operation, status, count, total);
          });
  m_connectRequested = true;
}

// Widgets for both modes are always built; those of the other mode are hidden at the end, so every
// member pointer is valid in either mode.
void XboxExplorer::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  m_toolBar = Named(new QToolBar(this), "tlbXbox", "Explorer tool bar");
  m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QStyle* s = style();
  m_shortcutAction = Action(this, "cmdShortcut", " Shortcut ", "Launch shortcuts");
  m_shortcutAction->setIcon(ButtonIcon(ButtonPicture::kXbox));
  m_launchAction = Action(this, "cmdLaunch", " Launch XBE ", "Launch the selected XBE");
  m_launchAction->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
  m_downloadAction = Action(this, "cmdDownload", " Download ",
                         "Download the selected files to the remembered folder");
  m_downloadAction->setIcon(ButtonIcon(ButtonPicture::kGetLayouts));
  m_backAction = Action(this, "cmdBack", " Back", "Back");
  m_backAction->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
  m_forwardAction = Action(this, "cmdForward", "Forward", "Forward");
  m_forwardAction->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
  m_upAction = Action(this, "cmdUp", "Up", "Up one folder");
  m_upAction->setIcon(s->standardIcon(QStyle::SP_FileDialogToParent));
  m_stopAction = Action(this, "cmdStop", "Stop", "Stop the running transfer");
  m_stopAction->setIcon(s->standardIcon(QStyle::SP_BrowserStop));
  for (QAction* a : {m_shortcutAction, m_launchAction, m_downloadAction})
    m_toolBar->addAction(a);
  m_toolBar->addSeparator();
  m_toolBar->addAction(m_backAction);
  // Forward, Up and Stop show only their icons, while the first three actions and Back keep their
  // text beside the icon.
  for (QAction* a : {m_forwardAction, m_upAction, m_stopAction}) {
    m_toolBar->addAction(a);
    if (QWidget* button = m_toolBar->widgetForAction(a))
      qobject_cast<QToolButton*>(button)->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  // Each tool button gets the action's object name plus "Button" and its trimmed caption for
  // screen readers, so "cmdBack" becomes a button named "cmdBackButton" that reads "Back".
  for (QAction* a : m_toolBar->actions()) {
    if (QWidget* button = m_toolBar->widgetForAction(a)) {
      button->setObjectName(a->objectName() + L("Button"));
      button->setAccessibleName(a->text().trimmed());
    }
  }
  layout->addWidget(m_toolBar);

  m_splitter = Named(new QSplitter(Qt::Horizontal, this), "picSplitter", "Tree width");
  m_splitter->setChildrenCollapsible(false);
  m_consoleTree = Named(new QTreeWidget(m_splitter), "tvwXbox", "Xbox folders");
  m_consoleTree->setHeaderHidden(true);
  m_consoleTree->setUniformRowHeights(true);
  m_consoleTree->setEnabled(false);
  m_fileList = Named(new QTreeWidget(m_splitter), "lvwFiles", "Folder contents");
  m_fileList->setHeaderLabels({L("Name"), L("Size"), L("Modified")});
  m_fileList->setRootIsDecorated(false);
  m_fileList->setUniformRowHeights(true);
  m_fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_fileList->setContextMenuPolicy(Qt::CustomContextMenu);
  m_fileList->header()->setSectionResizeMode(QHeaderView::Interactive);
  m_fileList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  // Styled while enabled: the style reads the system colours of the enabled state.
  ApplyListViewStyle(*m_fileList, *m_context.settings);
  m_fileList->setEnabled(false);
  // Extra width on resize goes to the file list, so the tree keeps its width.
  m_splitter->setStretchFactor(1, 1);
  layout->addWidget(m_splitter, 1);

  // Folder mode: the chosen folder, OK and Cancel.
  auto* folderRow = new QHBoxLayout;
  folderRow->setContentsMargins(8, 4, 8, 8);
  m_selectedCaption = new QLabel(L("Selected Folder:"), this);
  m_selectedCaption->setObjectName(L("capSelected"));
  m_selectedFolderLabel = new ValueLabel(L("lblSelected"), L("Selected Folder"), this);
  m_selectedFolderLabel->setMinimumWidth(160);
  m_okButton = Named(new QPushButton(L("OK"), this), "cmdOK", "OK");
  m_cancelButton = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  m_okButton->setEnabled(false);
  folderRow->addWidget(m_selectedCaption);
  folderRow->addWidget(m_selectedFolderLabel, 1);
  folderRow->addWidget(m_okButton);
  folderRow->addWidget(m_cancelButton);
  layout->addLayout(folderRow);

  // Explorer mode: the status bar's four panels.
  m_statusBar = new QWidget(this);
  m_statusBar->setObjectName(L("staStatus"));
  auto* status = new QHBoxLayout(m_statusBar);
  status->setContentsMargins(4, 0, 4, 2);
  m_statusIcon = Named(new QLabel(m_statusBar), "imgStatus", "Listing failed");
  m_statusIcon->setPixmap(IconFor(kError).pixmap(16, 16));
  m_statusIcon->hide();
  status->addWidget(m_statusIcon);
  // Panels 1 to 4 of SetStatus live in m_panels[0] to m_panels[3].
  const char* names[4][2] = {{"staPanel1", "Objects"},
                             {"staPanel2", "Size"},
                             {"staPanel3", "Location"},
                             {"staPanel4", "Connection"}};
  for (int i = 0; i < 4; ++i) {
    // The progress picture sits just before panel 2, beside the size text OnFetchProgress writes
    // there.
    if (i == 1) {
      m_progressIcon = Named(new QLabel(m_statusBar), "imgProgress", "Transfer progress");
      m_progressIcon->hide();
      status->addWidget(m_progressIcon);
    }
    m_panels[i] = new ValueLabel(L(names[i][0]), L(names[i][1]), m_statusBar);
    m_panels[i]->setFrameShape(QFrame::StyledPanel);
    m_panels[i]->setFrameShadow(QFrame::Sunken);
    // The objects panel stretches three times as much as each of the other three.
    status->addWidget(m_panels[i], i == 0 ? 3 : 1);
  }
  layout->addWidget(m_statusBar);

  m_contextMenu = new QMenu(this);
  m_contextMenu->setObjectName(L("mnuContext"));
  m_contextMenu->setAccessibleName(L("File actions"));
  m_launchItem = m_contextMenu->addAction(L("Launch XBE"));
  m_launchItem->setObjectName(L("mnuLaunch"));
  m_createItem = m_contextMenu->addAction(L("Create..."));
  m_createItem->setObjectName(L("mnuCreate"));
  m_contextMenu->addSeparator();
  m_downloadItem = m_contextMenu->addAction(L("Download..."));
  m_downloadItem->setObjectName(L("mnuDownload"));
  m_downloadToItem = m_contextMenu->addAction(L("...To  "));
  m_downloadToItem->setObjectName(L("mnuDownloadTo"));
  m_contextMenu->addSeparator();
  m_uploadItem = m_contextMenu->addAction(L("Upload..."));
  m_uploadItem->setObjectName(L("mnuUpload"));
  m_uploadItem->setEnabled(false);  // until a console folder is shown
  m_uploadItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  m_uploadItem->setShortcutContext(Qt::WindowShortcut);
  // Reachable from the keyboard anywhere in the window, not only in the menu.
  addAction(m_uploadItem);

  // In folder mode the tree fills the window alone, above the chosen-folder row.
  m_toolBar->setVisible(m_fileMode);
  m_fileList->setVisible(m_fileMode);
  m_statusBar->setVisible(m_fileMode);
  for (QWidget* w : {static_cast<QWidget*>(m_selectedCaption), static_cast<QWidget*>(m_selectedFolderLabel),
                     static_cast<QWidget*>(m_okButton), static_cast<QWidget*>(m_cancelButton)})
    w->setVisible(!m_fileMode);

  // Making any tree item current goes through ListSelected, which decides whether it needs
  // listing.
  connect(m_consoleTree, &QTreeWidget::currentItemChanged, this, [this] { ListSelected(); });
  // A node whose only child is the placeholder has never been listed, so expanding it makes it
  // current and thereby lists it. A node listed before just expands.
  connect(m_consoleTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (item->childCount() == 1 && item->child(0)->data(0, kKindRole).toInt() == kPlaceholder)
      m_consoleTree->setCurrentItem(item);
  });
  connect(m_fileList, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* row) { OnListActivated(row); });
  connect(m_fileList, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* row) { OnListActivated(row); });
  connect(m_fileList, &QTreeWidget::itemSelectionChanged, this, &XboxExplorer::UpdateActions);
  connect(m_fileList, &QWidget::customContextMenuRequested, this, &XboxExplorer::ShowContextMenu);
  connect(m_backAction, &QAction::triggered, this, &XboxExplorer::GoBack);
  connect(m_forwardAction, &QAction::triggered, this, &XboxExplorer::GoForward);
  connect(m_upAction, &QAction::triggered, this, &XboxExplorer::GoUp);
  connect(m_stopAction, &QAction::triggered, this, &XboxExplorer::Stop);
  connect(m_downloadAction, &QAction::triggered, this, &XboxExplorer::DownloadSelectionToPrevious);
  connect(m_downloadItem, &QAction::triggered, this, &XboxExplorer::DownloadSelection);
  connect(m_downloadToItem, &QAction::triggered, this, &XboxExplorer::DownloadSelectionToPrevious);
  connect(m_uploadItem, &QAction::triggered, this, &XboxExplorer::Upload);
  // Drops on either view are resolved to a console folder by DropFolderAt, and the dropped local
  // path goes to the upload hook, if one is set.
  auto* drop = new explorer::UploadDrop(
      [this](QAbstractItemView& view, const QPoint& pos) { return DropFolderAt(view, pos); },
      [this](const QString& folder, const QString& source) {
        if (m_hooks.upload)
          m_hooks.upload(folder, source, this);
      },
      this);
  drop->Watch(*m_consoleTree);
  drop->Watch(*m_fileList);
  // Builds the name handed to a launch or shortcut hook from the selected XBE.
  // "E:\Apps\Demo\default.xbe" splits into four steps and gives "Demo", while "E:\Apps\tool.xbe"
  // gives "tool.xbe". With proposeTitle set, the XBE's own title replaces this name when the
  // session finds one.
  const auto handOver = [this](const ExplorerHooks::XbeHook& handler, bool proposeTitle) {
    const QString xbe = SelectedXbe();
    if (xbe.isEmpty() || !handler)
      return;
    const QStringList steps = xbe.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString name = steps.value(steps.size() - 1);
    if (name.compare(L("default.xbe"), Qt::CaseInsensitive) == 0 && steps.size() > 1)
      name = steps[steps.size() - 2];
    if (proposeTitle) {
      const QString title = m_session->XbeTitle(xbe);
      if (!title.isEmpty())
        name = title;
    }
    handler(xbe, name, this);
  };
  connect(m_launchAction, &QAction::triggered, this,
          [this, handOver] { handOver(m_hooks.launch, false); });
  connect(m_launchItem, &QAction::triggered, this,
          [this, handOver] { handOver(m_hooks.launch, false); });
  connect(m_createItem, &QAction::triggered, this,
          [this, handOver] { handOver(m_hooks.createShortcut, true); });
  m_shortcutMenu = new QMenu(this);
  m_shortcutMenu->setObjectName(L("mnuShortcuts"));
  m_shortcutMenu->setAccessibleName(L("Shortcuts"));
  // The menu is refilled on every click. The hook gets a callback that closes this window; the
  // zero-delay timer makes the accept run only after the hook's launch window has gone.
  connect(m_shortcutAction, &QAction::triggered, this, [this] {
    if (!m_hooks.fillShortcuts)
      return;
    m_shortcutMenu->clear();
    m_hooks.fillShortcuts(*m_shortcutMenu, this, [this] {
      // After the launch window has gone.
      QTimer::singleShot(0, this, [this] { accept(); });
    });
    QWidget* button = m_toolBar->widgetForAction(m_shortcutAction);
    // The menu opens under the tool button's lower-left corner, or at the cursor if the action has
    // no button.
    m_shortcutMenu->popup(button ? button->mapToGlobal(QPoint(0, button->height()))
                                 : QCursor::pos());
  });
  // The label holds what ListSelected last set there, so OK returns the current node's Xbox path.
  connect(m_okButton, &QPushButton::clicked, this, [this] {
    m_selectedFolder = m_selectedFolderLabel->text();
    accept();
  });
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

  // The default position is the owner's corner plus 450 twips on each axis, sized 9600 by 6000
  // twips in explorer mode and 5400 by 6000 in folder mode.
  const QWidget* owner = parentWidget();
  const QPoint corner = owner ? owner->frameGeometry().topLeft() : QPoint();
  LoadFormPosition(*this, L(kFormName), true,
                   {m_context.TwipsX(corner.x()) + kOffsetTwips,
                    m_context.TwipsY(corner.y()) + kOffsetTwips, m_fileMode ? 9600 : 5400, 6000},
                   m_context);
  // With an owner, the window is moved to the owner's corner plus the offset, whatever position
  // was loaded.
  if (owner)
    move(corner + QPoint(m_context.PixelsX(kOffsetTwips), m_context.PixelsY(kOffsetTwips)));
  // Read again in Open, since the splitter has no real width until the window is laid out.
  ReadColumnWidths();
  UpdateActions();
}

void XboxExplorer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show after Connect starts the log-in; m_started stops later shows from
  // repeating it.
  if (m_connectRequested && !m_started) {
    m_started = true;
    // The log-in waits until the window has painted.
    QTimer::singleShot(1, this, &XboxExplorer::Open);
  }
}

// Logs in, then makes one root node: the start folder if given, otherwise the console itself under
// key "/". On failure the tree shows the message rows and the list stays disabled. loadFinished is
// emitted on every path that gets past the closed check.
void XboxExplorer::Open() {
  if (m_closed)
    return;
  ReadColumnWidths();  // laid out by now: the splitter knows its width
  m_loading = true;
  if (m_fileMode)
    SetStatus(4, L("Connecting..."));
  QString message;
  if (!m_session->Login(&message)) {
    m_loading = false;
    UpdateActions();
    if (!message.isEmpty() && !m_closed)
      ShowMessageRows(message);
    emit loadFinished();
    return;
  }
  if (m_fileMode)
    SetStatus(4, remote::DashboardName(m_session->Dashboard()));
  QTreeWidgetItem* node = nullptr;
  if (!m_startFolder.isEmpty()) {
    // With Avalaunch, the console root is listed once before the start folder's node is made.
    if (m_session->Dashboard() == remote::Dashboard::kAvalaunch)
      m_session->ListNode(L("/"));
    const QString key = m_session->FtpPath(m_startFolder);
    // A drive root is two characters ending in a colon, such as "e:". Its label becomes "E:", and
    // any D drive is labelled "D:" with the DVD icon.
    const bool driveRoot = m_startFolder.size() == 2 && m_startFolder[1] == QLatin1Char(':');
    if (driveRoot) {
      const bool dvd = m_startFolder[0].toUpper() == QLatin1Char('D');
      node =
          AddNode(nullptr, key, dvd ? L("D:") : m_startFolder.toUpper(), dvd ? kDvdDrive : kDrive);
    } else {
      // Only the last path step is shown: "E:\Games\Demo" gives a node labelled "Demo", keyed by
      // its full FTP path.
      node = AddNode(nullptr, key, m_startFolder.section(QLatin1Char('\\'), -1), kFolder);
    }
  } else {
    node = AddNode(nullptr, L("/"), m_profile.Connection(), kXbox);
  }
  // Views are enabled only if the connection is idle after log-in. Making the node current
  // triggers ListSelected and its listing.
  if (m_session->Ftp().State() == remote::FtpState::kIdle) {
    m_consoleTree->setEnabled(true);
    if (m_fileMode) {
      m_fileList->setEnabled(true);
      SetStatus(4, remote::DashboardName(m_session->Dashboard()));
    }
    m_consoleTree->setCurrentItem(node);  // lists it
    node->setExpanded(true);
  }
  m_loading = false;
  emit loadFinished();
}

// The message is split at each "|" into one row per part, so "A|B" gives two error rows, the first
// bold with the error icon. Any tree content is cleared first.
void XboxExplorer::ShowMessageRows(const QString& message) {
  m_consoleTree->clear();
  const QStringList lines = message.split(QLatin1Char('|'));
  for (int i = 0; i < lines.size(); ++i) {
    auto* row = new QTreeWidgetItem(m_consoleTree, {lines[i]});
    row->setData(0, kKindRole, kErrorRow);
    if (i == 0) {
      QFont bold = row->font(0);
      bold.setBold(true);
      row->setFont(0, bold);
      row->setIcon(0, IconFor(kError));
    }
  }
  m_consoleTree->setEnabled(true);
}

// Every node starts with one placeholder child so it shows an expand arrow before it has been
// listed. The itemExpanded handler and the Show functions recognise that child by its kind.
QTreeWidgetItem* XboxExplorer::AddNode(QTreeWidgetItem* parent, const QString& key,
                                       const QString& text, int icon) {
  auto* node =
      parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(m_consoleTree, {text});
  node->setData(0, kKeyRole, key);
  node->setData(0, kKindRole, kNode);
  node->setIcon(0, IconFor(icon));
  auto* placeholder = new QTreeWidgetItem(node, {QString()});
  placeholder->setData(0, kKindRole, kPlaceholder);
  return node;
}

// A breadth-first search that follows only kNode items, so placeholders, error rows and anything
// under them are never matched. The first node with the key wins.
QTreeWidgetItem* XboxExplorer::NodeOf(const QString& key) const {
  QList<QTreeWidgetItem*> todo;
  for (int i = 0; i < m_consoleTree->topLevelItemCount(); ++i)
    todo << m_consoleTree->topLevelItem(i);
  while (!todo.isEmpty()) {
    QTreeWidgetItem* item = todo.takeFirst();
    if (item->data(0, kKindRole).toInt() != kNode)
      continue;
    if (item->data(0, kKeyRole).toString() == key)
      return item;
    for (int i = 0; i < item->childCount(); ++i)
      todo << item->child(i);
  }
  return nullptr;
}

// Returns false, leaving the selection as it was, when no node has the key. Otherwise the change
// of current item lists the node through ListSelected.
bool XboxExplorer::SelectKey(const QString& key) {
  QTreeWidgetItem* node = NodeOf(key);
  if (!node)
    return false;
  m_consoleTree->setCurrentItem(node);
  return true;
}

// In folder mode the label and OK follow the current item even when no listing follows. The
// console root "/" and non-node items clear the label and disable OK.
void XboxExplorer::ListSelected() {
  QTreeWidgetItem* node = m_consoleTree->currentItem();
  if (!m_fileMode) {
    const bool below = node && node->data(0, kKindRole).toInt() == kNode &&
                       node->data(0, kKeyRole).toString() != QLatin1String("/");
    m_selectedFolderLabel->SetValue(below ? XboxPathOf(node->data(0, kKeyRole).toString()) : QString());
    m_okButton->setEnabled(m_session->Connected() && below);
  }
  // No listing for error rows or placeholders, for the node already listed, or while the session
  // is busy, a download runs or the window has closed.
  if (!node || node->data(0, kKindRole).toInt() != kNode || node == m_listedNode ||
      m_session->Busy() || m_downloading || m_closed)
    return;
  ListNode(node);
}

// Forward entries are dropped before the new key is added. With history [A, B, C] at position 0,
// selecting D gives [A, D] at position 1. Reselecting the current entry adds nothing.
void XboxExplorer::RememberSelection(QTreeWidgetItem* node) {
  if (!m_fileMode || m_throughHistory)
    return;
  const QString key = node->data(0, kKeyRole).toString();
  if (m_historyPosition >= 0 && m_history.value(m_historyPosition) == key)
    return;
  m_history = m_history.mid(0, m_historyPosition + 1);
  m_history << key;
  m_historyPosition = int(m_history.size()) - 1;
}

void XboxExplorer::ListNode(QTreeWidgetItem* node) {
  // Set before listing, so a ListSelected that fires during the listing sees this node as already
  // listed and leaves it alone.
  m_listedNode = node;
  RememberSelection(node);
  m_loading = true;
  m_statusIcon->hide();
  const QString key = node->data(0, kKeyRole).toString();
  // Events can be handled while the listing runs, which is why closing, cancelling and a changed
  // selection are all checked afterwards.
  const explorer::NodeListing listing = m_session->ListNode(key);
  m_loading = false;
  if (m_closed || m_session->Session().cancelled)
    return;
  if (!listing.ok)
    ShowListFailure(node);
  else if (listing.root)
    ShowDrives(node, listing);
  else
    ShowFolder(node, listing);
  UpdateActions();
  emit loadFinished();
  // The user may have moved on while the listing ran.
  if (m_consoleTree->currentItem() != m_listedNode)
    ListSelected();
}

void XboxExplorer::ShowListFailure(QTreeWidgetItem* node) {
  // Only the placeholder and earlier error rows are removed. Child nodes already known stay, so
  // one failed listing keeps the subtree, and the node ends with a single error row.
  for (int i = node->childCount() - 1; i >= 0; --i) {
    const int kind = node->child(i)->data(0, kKindRole).toInt();
    if (kind == kPlaceholder || kind == kErrorRow)
      delete node->takeChild(i);
  }
  auto* row = new QTreeWidgetItem(node, {L("Unable to retrieve directory listing")});
  row->setData(0, kKindRole, kErrorRow);
  row->setIcon(0, IconFor(kError));
  node->setExpanded(true);
  if (m_fileMode) {
    m_fileList->clear();
    SetStatus(1, L("Unable to retrieve directory listing"));
    SetStatus(2, QString());
    m_statusIcon->show();
  }
}

void XboxExplorer::ShowDrives(QTreeWidgetItem* node, const explorer::NodeListing& listing) {
  // Every child that is not a node goes, the placeholder included.
  for (int i = node->childCount() - 1; i >= 0; --i) {
    if (node->child(i)->data(0, kKindRole).toInt() != kNode)
      delete node->takeChild(i);
  }
  const explorer::DriveFacts& facts = m_session->Facts();
  const bool avalaunch = m_session->Dashboard() == remote::Dashboard::kAvalaunch;
  QList<QTreeWidgetItem*> rows;
  for (const explorer::RootDrive& drive : listing.drives) {
    const bool dvd = drive.letter == QLatin1Char('D');
    // The whole tree is searched, so a drive already made as a start-folder root or by an earlier
    // listing gets no second node.
    if (!NodeOf(drive.key))
      AddNode(node, drive.key, QString(drive.letter) + QLatin1Char(':'), dvd ? kDvdDrive : kDrive);
    if (!m_fileMode)
      continue;
    auto* row = new QTreeWidgetItem;
    row->setData(0, kKeyRole, drive.key);
    row->setData(0, kKindRole, kDriveRow);
    row->setIcon(0, IconFor(dvd ? kDvdDrive : kDrive));
    if (dvd) {
      // The title is trimmed, so an empty disc title gives just "D:".
      row->setText(0, (L("D: ") + facts.discTitle).trimmed());
    } else {
      row->setText(0, QString(drive.letter) + QLatin1Char(':'));
      // Free space is only asked for under Avalaunch; -1 stands for not known and shows "Unknown".
      const qint64 free = avalaunch ? facts.FreeSpace(drive.letter) : -1;
      row->setText(1, free >= 0 ? remote::FormatSize(free) : L("Unknown"));
      row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    rows << row;
  }
  node->setExpanded(true);
  if (!m_fileMode)
    return;
  m_fileList->clear();
  m_fileList->addTopLevelItems(rows);
  // The size column shows free space for drives; ShowFolder sets it back to "Size".
  m_fileList->headerItem()->setText(1, L("Free Space"));
  SetStatus(1, QString::number(rows.size()) + L(" objects"));
  SetStatus(2, QString());
  SetStatus(3, L("My Xbox"));
}

void XboxExplorer::ShowFolder(QTreeWidgetItem* node, const explorer::NodeListing& listing) {
  const explorer::FolderContents& contents = listing.contents;
  // Names are compared in lower case, so an existing node "Apps" survives a listing that reports
  // "APPS".
  QSet<QString> names;
  for (const explorer::ListedFolder& folder : contents.folders)
    names.insert(folder.name.toLower());
  const QString key = node->data(0, kKeyRole).toString();
  QHash<QString, QTreeWidgetItem*> children;
  // Kept child nodes keep their own subtrees and expanded state. Every other child, including the
  // placeholder and old error rows, is deleted.
  for (int i = node->childCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* child = node->child(i);
    if (child->data(0, kKindRole).toInt() == kNode && names.contains(child->text(0).toLower()))
      children.insert(child->data(0, kKeyRole).toString(), child);
    else
      delete node->takeChild(i);
  }
  for (const explorer::ListedFolder& folder : contents.folders) {
    const QString childKey = remote::ConsoleChildPath(key == L("/") ? QString() : key, folder.name);
    // ConsoleChildPath gives "" for a name it will not form a path from, and such a folder gets no
    // node. A key already kept or added just now is not added twice.
    if (childKey.isEmpty() || children.contains(childKey))
      continue;
    QTreeWidgetItem* child = AddNode(node, childKey, folder.name, kFolder);
    child->setData(0, kTagRole, folder.date);
    children.insert(childKey, child);
  }
  // Sorted before the refused rows are appended, so error rows always come after the folders.
  node->sortChildren(0, Qt::AscendingOrder);
  for (const explorer::RefusedEntry& refused : contents.refused) {
    if (!refused.folder)
      continue;
    auto* row = new QTreeWidgetItem(node, {explorer::RefusedEntryText(refused)});
    row->setToolTip(0, row->text(0));
    row->setData(0, kKindRole, kErrorRow);
    row->setIcon(0, IconFor(kError));
  }
  // An unrecognised listing still gets its folders merged into the tree, but ends with the failure
  // row and an empty list.
  if (listing.unrecognised || (!listing.ok)) {
    ShowListFailure(node);
    return;
  }
  node->setExpanded(true);
  if (!m_fileMode)
    return;

  // List rows come in three groups: folders in the tree's sorted order, then files in listing
  // order, then refused entries.
  const remote::ListingClock clock = remote::SystemListingClock();
  const quint16 dashboard = m_session->Dashboard();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(int(contents.files.size() + node->childCount()));
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    if (child->data(0, kKindRole).toInt() != kNode)
      continue;
    auto* row = new QTreeWidgetItem;
    row->setText(0, child->text(0));
    row->setIcon(0, IconFor(kFolder));
    row->setData(0, kKeyRole, child->data(0, kKeyRole));
    row->setData(0, kKindRole, kFolderRow);
    const remote::ListingDate date =
        remote::FormatListingDate(child->data(0, kTagRole).toString(), dashboard, clock);
    row->setText(2, date.text);
    row->setData(2, kTagRole, date.value);
    rows << row;
  }
  // Caches icons by FileIcon number, so IconFor runs once per kind of file rather than once per
  // row.
  QHash<int, QIcon> icons;
  for (const explorer::ListedFile& file : contents.files) {
    auto* row = new QTreeWidgetItem;
    row->setText(0, file.name);
    const int icon = explorer::FileIcon(file.name);
    if (!icons.contains(icon))
      icons.insert(icon, IconFor(icon));
    row->setIcon(0, icons.value(icon));
    row->setData(0, kKindRole, kFileRow);
    row->setText(1, FormatKB(file.size));
    row->setData(1, kTagRole, file.size);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    const remote::ListingDate date = remote::FormatListingDate(file.date, dashboard, clock);
    row->setText(2, date.text);
    row->setData(2, kTagRole, date.value);
    rows << row;
  }
  for (const explorer::RefusedEntry& refused : contents.refused) {
    auto* row = new QTreeWidgetItem({explorer::RefusedEntryText(refused)});
    row->setToolTip(0, row->text(0));
    row->setIcon(0, IconFor(kError));
    row->setData(0, kKindRole, kErrorRow);
    // Enabled but not selectable, so refused entries never count in selections or actions.
    row->setFlags(Qt::ItemIsEnabled);
    rows << row;
  }
  m_fileList->clear();
  m_fileList->addTopLevelItems(rows);
  m_fileList->headerItem()->setText(1, L("Size"));
  // The object count covers folders, files and refused rows alike.
  UpdateFolderStatus(node, int(rows.size()), contents.totalFileBytes);
}

void XboxExplorer::UpdateFolderStatus(QTreeWidgetItem* node, int count, qint64 totalBytes) {
  const QString xbox = XboxPathOf(node->data(0, kKeyRole).toString());
  // The drive letter is the first character of the Xbox path: "e:\Apps" gives E, and the location
  // panel shows "E: Drive". A path that is empty gives a null letter.
  const QChar letter = xbox.isEmpty() ? QChar() : xbox[0].toUpper();
  SetStatus(2, totalBytes > 0 ? remote::FormatSize(totalBytes) : QString());
  const explorer::DriveFacts& facts = m_session->Facts();
  if (letter == QLatin1Char('D')) {
    SetStatus(1, QString::number(count) + L(" objects (Disc title: ") +
                     (facts.discTitle.isEmpty() ? L("Unknown") : facts.discTitle) + L(")"));
    SetStatus(3, L("DVD Drive"));
  } else {
    const qint64 free =
        m_session->Dashboard() == remote::Dashboard::kAvalaunch ? facts.FreeSpace(letter) : -1;
    SetStatus(1, QString::number(count) + L(" objects (Disk free space: ") +
                     (free >= 0 ? remote::FormatSize(free) : L("Unknown")) + L(")"));
    SetStatus(3, QString(letter) + L(": Drive"));
  }
}

QString XboxExplorer::XboxPathOf(const QString& key) const {
  return remote::ToXboxPath(key);
}

void XboxExplorer::SetStatus(int panel, const QString& text) {
  // Panels are numbered from 1, so panel 4 is m_panels[3].
  m_panels[panel - 1]->SetValue(text);
}

QString XboxExplorer::StatusText(int panel) const {
  return m_panels[panel - 1]->text();
}

void XboxExplorer::OnStateChanged(int state) {
  if (state == remote::FtpState::kIdle) {
    // Only the placeholder texts are replaced, so a dashboard name that Open has already shown
    // stays.
    if (m_fileMode && (StatusText(4).isEmpty() || StatusText(4) == L("Connecting...")))
      SetStatus(4, L("Connected"));
    if (!m_fileMode)
      m_selectedCaption->setText(L("Selected Folder:"));
  } else if (state == remote::FtpState::kDisconnected && !m_closing) {
    // After a disconnect the tree stays usable only while it shows message rows, whose first row
    // is an error row. Otherwise both views are disabled.
    m_consoleTree->setEnabled(m_consoleTree->topLevelItemCount() > 0 &&
                          m_consoleTree->topLevelItem(0)->data(0, kKindRole).toInt() == kErrorRow);
    m_fileList->setEnabled(false);
    if (m_fileMode) {
      SetStatus(4, L("Disconnected"));
    } else {
      m_selectedFolder.clear();
      m_selectedFolderLabel->SetValue(L("Not connected to server"));
      m_okButton->setEnabled(false);
    }
  }
  UpdateActions();
}

// Folder and drive rows jump to their tree node, which lists it; file and error rows do nothing.
void XboxExplorer::OnListActivated(QTreeWidgetItem* row) {
  const int kind = row->data(0, kKindRole).toInt();
  if (kind == kFolderRow || kind == kDriveRow) {
    if (QTreeWidgetItem* node = NodeOf(row->data(0, kKeyRole).toString()))
      m_consoleTree->setCurrentItem(node);
  }
}

QString XboxExplorer::SelectedXbe() const {
  const QList<QTreeWidgetItem*> rows = m_fileList->selectedItems();
  // Exactly one selected file row ending in ".xbe", in any case, and a listed folder are needed.
  if (rows.size() != 1 || rows[0]->data(0, kKindRole).toInt() != kFileRow ||
      !rows[0]->text(0).endsWith(L(".xbe"), Qt::CaseInsensitive) || !m_listedNode)
    return QString();
  QString folder = XboxPathOf(m_listedNode->data(0, kKeyRole).toString());
  // A drive root such as "E:\" already ends in a backslash. "E:\Apps" becomes "E:\Apps\" before
  // the name is appended.
  if (!folder.endsWith(QLatin1Char('\\')))
    folder += QLatin1Char('\\');
  return folder + rows[0]->text(0);
}

void XboxExplorer::UpdateActions() {
  // Nothing to update in folder mode or before Connect has made the session and widgets.
  if (!m_fileMode || !m_session)
    return;
  // Idle means the FTP client is idle and no download is in progress.
  const bool idle = m_session->Ftp().State() == remote::FtpState::kIdle && !m_downloading;
  const QList<QTreeWidgetItem*> rows = m_fileList->selectedItems();
  int files = 0;
  int folders = 0;
  for (QTreeWidgetItem* row : rows) {
    const int kind = row->data(0, kKindRole).toInt();
    files += kind == kFileRow;
    folders += kind == kFolderRow || kind == kDriveRow;
  }
  const bool xbe = !SelectedXbe().isEmpty();
  const bool launch = idle && xbe && (m_permissions & ExplorerPermission::kLaunchXbe);
  m_launchItem->setEnabled(launch && m_hooks.launch);
  m_launchAction->setEnabled(launch && m_hooks.launch);
  m_createItem->setEnabled(launch && (m_permissions & ExplorerPermission::kCreateShortcuts) &&
                          m_hooks.createShortcut);
  m_shortcutAction->setEnabled(idle && (m_permissions & ExplorerPermission::kLaunchXbe) &&
                            m_hooks.fillShortcuts);

  const bool downloadFiles =
      idle && files > 0 && folders == 0 && (m_permissions & ExplorerPermission::kDownloadFiles);
  bool downloadFolder = false;
  // A game folder needs exactly one folder or drive row, no file rows, the permission, and a
  // dashboard bit for Avalaunch or UnleashX.
  if (idle && files == 0 && folders == 1 &&
      (m_permissions & ExplorerPermission::kDownloadGameFolders) &&
      (m_session->Dashboard() & (remote::Dashboard::kAvalaunch | remote::Dashboard::kUnleashX))) {
    const QString path = XboxPathOf(rows[0]->data(0, kKeyRole).toString());
    const bool driveRoot = path.size() == 3 && path.endsWith(L(":\\"));
    // Drive roots are excluded except the DVD drive: "E:\" is refused, while "D:\" and "E:\Games"
    // are allowed.
    downloadFolder = !driveRoot || path[0].toUpper() == QLatin1Char('D');
  }
  m_downloadItem->setEnabled(downloadFiles || downloadFolder);
  // The "...To" entry names the remembered folder and is hidden once that folder no longer exists.
  // The toolbar Download button also needs it.
  const QString previous = m_context.settings->PreviousDownloadFolder();
  const bool previousExists = !previous.isEmpty() && QFileInfo(previous).isDir();
  m_downloadToItem->setText(L("...To  ") + previous);
  m_downloadToItem->setVisible(previousExists);
  m_downloadToItem->setEnabled(downloadFiles && previousExists);
  m_downloadAction->setEnabled(downloadFiles && previousExists);
  m_backAction->setEnabled(idle && m_historyPosition > 0);
  m_forwardAction->setEnabled(idle && m_historyPosition + 1 < m_history.size());
  // Up needs a listed node that has a parent in the tree; a root node has none.
  m_upAction->setEnabled(idle && m_listedNode && m_listedNode->parent());
  // Only a call on its way can be stopped: the FTP object's own state says
  // so, whatever question or listing step the window is at.
  const int state = m_session->Ftp().State();
  m_stopAction->setEnabled(state == remote::FtpState::kBusy || state == remote::FtpState::kConnecting);
  m_uploadItem->setEnabled(!UploadFolder().isEmpty());
}

// Gives the Xbox path of a key that may take an upload, or "". That needs explorer mode, an upload
// hook, an idle connection and no download, and the key may not be empty, the console root "/" or
// any D path.
QString XboxExplorer::UploadableFolder(const QString& key) const {
  if (!m_fileMode || !m_hooks.upload || !m_session || m_downloading ||
      m_session->Ftp().State() != remote::FtpState::kIdle || key.isEmpty() ||
      key == QLatin1String("/"))
    return {};
  const QString folder = XboxPathOf(key);
  // The DVD drive takes nothing.
  if (folder.isEmpty() || folder[0].toUpper() == QLatin1Char('D'))
    return {};
  return folder;
}

// A single selected folder or drive row wins; otherwise the folder being shown is the target.
QString XboxExplorer::UploadFolder() const {
  const QList<QTreeWidgetItem*> rows = m_fileList->selectedItems();
  if (rows.size() == 1) {
    const int kind = rows[0]->data(0, kKindRole).toInt();
    if (kind == kFolderRow || kind == kDriveRow)
      return UploadableFolder(rows[0]->data(0, kKeyRole).toString());
  }
  return m_listedNode ? UploadableFolder(m_listedNode->data(0, kKeyRole).toString()) : QString();
}

// In the tree only nodes are targets. In the list, a folder or drive row is its own target, and
// any other spot, file rows included, means the shown folder.
QString XboxExplorer::DropFolderAt(QAbstractItemView& view, const QPoint& pos) const {
  auto* tree = qobject_cast<QTreeWidget*>(&view);
  QTreeWidgetItem* item = tree ? tree->itemAt(pos) : nullptr;
  if (tree == m_consoleTree)
    return item && item->data(0, kKindRole).toInt() == kNode
               ? UploadableFolder(item->data(0, kKeyRole).toString())
               : QString();
  if (item) {
    const int kind = item->data(0, kKindRole).toInt();
    if (kind == kFolderRow || kind == kDriveRow)
      return UploadableFolder(item->data(0, kKeyRole).toString());
  }
  // Anywhere else in the list: the folder it shows.
  return m_listedNode ? UploadableFolder(m_listedNode->data(0, kKeyRole).toString()) : QString();
}

void XboxExplorer::Upload() {
  // Refreshed first so the target reflects the current connection and selection, then handed to
  // the hook with an empty source.
  UpdateActions();
  const QString folder = UploadFolder();
  if (!folder.isEmpty())
    m_hooks.upload(folder, QString(), this);
}

void XboxExplorer::ShowContextMenu(const QPoint& at) {
  // Refreshed first so the menu's enabled items and "...To" caption match the current selection.
  UpdateActions();
  m_contextMenu->popup(m_fileList->viewport()->mapToGlobal(at));
}

void XboxExplorer::SelectFiles(const QStringList& names) {
  m_fileList->clearSelection();
  for (int i = 0; i < m_fileList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_fileList->topLevelItem(i);
    // Names must match row text exactly, in case too.
    if (names.contains(row->text(0)))
      row->setSelected(true);
  }
  UpdateActions();
}

// One selected folder or drive row picks a game folder and closes the window. One file goes
// through a save dialog and may be renamed. Several files go into a chosen folder under their own
// names. Either dialog's folder is remembered for next time.
void XboxExplorer::DownloadSelection() {
  UpdateActions();
  if (!m_downloadItem->isEnabled())
    return;
  const QList<QTreeWidgetItem*> rows = m_fileList->selectedItems();
  if (rows.size() == 1 && rows[0]->data(0, kKindRole).toInt() != kFileRow) {
    ChooseGameFolder();
    return;
  }
  QStringList names;
  for (QTreeWidgetItem* row : rows)
    names << row->text(0);
  const QString previous = m_context.settings->PreviousDownloadFolder();
  if (names.size() == 1) {
    FileDialogRequest request;
    request.filter = L("All files (*.*)|*.*");
    request.defaultName = names[0];
    request.initialFolder = previous;
    request.mustExist = false;
    const QString target = m_context.ui->SaveFileDialog(this, request);
    if (target.isEmpty())
      return;
    // The remembered folder is the one the chosen file goes into, not the file's path.
    const QString folder = QFileInfo(target).absolutePath();
    m_context.settings->SetPreviousDownloadFolder(folder);
    DownloadFiles(names, folder, target);
    return;
  }
  const QString folder = m_context.ui->BrowseForFolder(this, L("Select a Folder:"), previous);
  if (folder.isEmpty())
    return;
  m_context.settings->SetPreviousDownloadFolder(folder);
  DownloadFiles(names, folder, QString());
}

// Saves the selection into the remembered folder with no dialog, if the "...To" entry is enabled.
void XboxExplorer::DownloadSelectionToPrevious() {
  UpdateActions();
  if (!m_downloadToItem->isEnabled())
    return;
  QStringList names;
  for (QTreeWidgetItem* row : m_fileList->selectedItems())
    names << row->text(0);
  DownloadFiles(names, m_context.settings->PreviousDownloadFolder(), QString());
}

void XboxExplorer::DownloadFiles(const QStringList& names, const QString& folder,
                                 const QString& singleTarget) {
  if (!m_listedNode)
    return;
  const QString key = m_listedNode->data(0, kKeyRole).toString();
  // Selected file rows by name, so each item can carry its listed size and date; a name without a
  // row gets 0 and a null date.
  QHash<QString, QTreeWidgetItem*> fileRows;
  for (QTreeWidgetItem* candidate : m_fileList->selectedItems()) {
    if (candidate->data(0, kKindRole).toInt() == kFileRow)
      fileRows.insert(candidate->text(0), candidate);
  }
  QVector<explorer::FetchItem> items;
  for (const QString& name : names) {
    const QString remotePath = remote::ConsoleChildPath(key, name);
    if (remotePath.isEmpty())
      continue;  // never a local name
    QTreeWidgetItem* row = fileRows.value(name);
    // With a single target, every item is written to that path; DownloadSelection passes one only
    // when it downloads one file.
    const QString local = singleTarget.isEmpty() ? QDir(folder).filePath(name) : singleTarget;
    items.append({remotePath, local, name, row ? row->data(1, kTagRole).toLongLong() : 0,
                  row ? row->data(2, kTagRole).toDateTime() : QDateTime()});
  }
  // While this is set, ListSelected lists nothing and UpdateActions counts the window as not idle.
  m_downloading = true;
  m_consoleTree->setEnabled(false);
  UpdateActions();
  explorer::FetchHooks hooks;
  hooks.askReplace = [this](const QString& local, qint64 size, const QDateTime& date) {
    return ConfirmReplace::Ask(*m_context.ui, this, local, size, date);
  };
  // The index counts from zero, so index 0 of 3 shows "Downloading file 1 of 3".
  hooks.starting = [this](int index, int count) {
    *m_fetch = FetchState();
    SetStatus(1, L("Downloading file ") + QString::number(index + 1) + L(" of ") +
                     QString::number(count));
  };
  // Returns only when every item is done, failed or cancelled.
  const explorer::FetchOutcome outcome = m_session->Download(items, hooks);
  m_downloading = false;
  m_progressIcon->hide();
  // A window closing mid-transfer drops the connection without a message.
  if (m_closed || m_session->Session().cancelled)
    return;
  if (outcome.cancelled) {
    m_context.ui->MessageBox(this, L("Download Cancelled"), L(kAppTitle), MsgButtons::kOK,
                             MsgIcon::kInformation);
  } else if (outcome.error != 0) {
    // The failed item's name and error number go into the message, such as "[ERR:5]" for error 5.
    m_context.ui->MessageBox(this,
                             L("Error downloading file: ") + items[outcome.failedIndex].name +
                                 L(" [ERR:") + QString::number(outcome.error) + L("]"),
                             L(kAppTitle), MsgButtons::kOK, MsgIcon::kExclamation);
  }
  // The same folder is listed again to show what changed. m_throughHistory keeps this from adding
  // a history entry.
  if (m_session->Ftp().State() == remote::FtpState::kIdle) {
    m_consoleTree->setEnabled(true);
    QTreeWidgetItem* node = m_listedNode;
    m_listedNode = nullptr;
    m_throughHistory = true;
    ListNode(node);
    m_throughHistory = false;
  }
  UpdateActions();
}

void XboxExplorer::OnFetchProgress(int operation, int status, qint64 count, qint64 total) {
  // Progress of other operations, and any fetch outside DownloadFiles, is ignored.
  if (operation != remote::FtpOperation::kFetch || !m_downloading)
    return;
  std::optional<explorer::TransferProgress::Shown> shown;
  if (status == remote::FtpStatus::kUnderWay)
    shown = m_fetch->progress.Update(count, total);
  else if (status == remote::FtpStatus::kDone)
    shown = explorer::TransferProgress::Finished();
  // The tracker gives nothing when there is nothing new to show, and then the status is left as it
  // is.
  if (!shown)
    return;
  SetStatus(2, shown->text);
  // A negative icon step hides the bar; steps 0 to 8 pick a ProgressPicture.
  if (shown->icon >= 0) {
    m_progressIcon->setPixmap(ProgressPicture(shown->icon));
    m_progressIcon->show();
  } else {
    m_progressIcon->hide();
  }
}

// Fills the download request for the single selected folder and closes the window;
// OpenXboxExplorer reads it back through FolderRequest.
void XboxExplorer::ChooseGameFolder() {
  const QList<QTreeWidgetItem*> rows = m_fileList->selectedItems();
  if (rows.size() != 1)
    return;
  const QString folder = XboxPathOf(rows[0]->data(0, kKeyRole).toString());
  // Only a drive root such as "D:\" is three characters long. Its suggested name is the
  // default.xbe title, or the bare letter "D" when there is no title; other folders suggest their
  // row text.
  const bool driveRoot = folder.size() == 3;
  QString xbe = folder;
  if (!xbe.endsWith(QLatin1Char('\\')))
    xbe += QLatin1Char('\\');
  const QString title = m_session->XbeTitle(xbe + L("default.xbe"));
  m_request = DownloadRequest();
  m_request.folder = folder;
  m_request.title = title;
  m_request.suggestedName =
      driveRoot ? (title.isEmpty() ? folder.left(1) : title) : rows[0]->text(0);
  m_downloadFolder = true;
  accept();
}

// The position moves only when the key is still in the tree, so a removed folder is skipped over
// nowhere and simply blocks Back. m_throughHistory stops the listing from recording the step
// again.
void XboxExplorer::GoBack() {
  if (m_historyPosition <= 0)
    return;
  m_throughHistory = true;
  if (SelectKey(m_history[m_historyPosition - 1]))
    --m_historyPosition;
  m_throughHistory = false;
  UpdateActions();
}

// Mirrors GoBack, one entry forward.
void XboxExplorer::GoForward() {
  if (m_historyPosition + 1 >= m_history.size())
    return;
  m_throughHistory = true;
  if (SelectKey(m_history[m_historyPosition + 1]))
    ++m_historyPosition;
  m_throughHistory = false;
  UpdateActions();
}

// Making the parent current lists it through ListSelected, and, unlike Back, records it in the
// history.
void XboxExplorer::GoUp() {
  if (m_listedNode && m_listedNode->parent())
    m_consoleTree->setCurrentItem(m_listedNode->parent());
}

void XboxExplorer::Stop() {
  // Abort is only sent while the session reports itself busy.
  if (m_session && m_session->Busy())
    m_session->Ftp().Abort();
}

void XboxExplorer::ReadColumnWidths() {
  const Settings& settings = *m_context.settings;
  const auto Width = [&](const char* column, int defaultTwips) {
    const qint32 twips =
        settings.ReadAttribute(L("/forms/frmbrowseftp/") + L(column), L("width"), defaultTwips);
    // Stored twips are clamped to 300 through 30000 before conversion, and no column ends up under
    // 20 pixels.
    return std::max(m_context.PixelsX(std::clamp(twips, 300, 30000)), 20);
  };
  m_fileList->setColumnWidth(0, Width("columnfile", 3600));
  m_fileList->setColumnWidth(1, Width("columnsize", 1400));
  m_fileList->setColumnWidth(2, Width("columndate", 2400));
  const int tree = Width("explorer", 2800);
  // The tree gets its stored width, and the list gets the rest of the splitter but never less than
  // 100 pixels.
  m_splitter->setSizes({tree, std::max(m_splitter->width() - tree, 100)});
}

void XboxExplorer::WriteColumnWidths() {
  Settings& settings = *m_context.settings;
  const auto Write = [&](const char* column, int pixels) {
    // Widths are saved in twips, converted from the current pixels.
    settings.WriteAttribute(L("/forms/frmbrowseftp"), L(column), L("width"),
                            QString::number(m_context.TwipsX(pixels)));
  };
  // In folder mode the tree fills the window: its width is no splitter place.
  if (!m_fileMode)
    return;
  Write("columnfile", m_fileList->columnWidth(0));
  Write("columnsize", m_fileList->columnWidth(1));
  Write("columndate", m_fileList->columnWidth(2));
  Write("explorer", m_consoleTree->width());
}

void XboxExplorer::done(int result) {
  // The log-out below must not clear the folder just chosen.
  m_closing = true;
  // The guard may refuse for now and call done again later with the same result; until then the
  // window stays open.
  if (m_guard && !m_guard->RequestClose([this, result] { done(result); }))
    return;
  // m_closed makes the saving run once, however often done is reached.
  if (!m_closed) {
    m_closed = true;
    if (m_session)
      WriteColumnWidths();
    SaveFormPosition(*this, L(kFormName), true, m_context);
  }
  QDialog::done(result);
}

}  // namespace tolvar
