// SPDX-License-Identifier: MIT
#include "gui/gamelist/GameListWindow.h"
#include "gui/core/Literal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/gamelist/GameListSession.h"
#include "gui/remote/ClosingGuard.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/widgets/NamedWidget.h"
#include "gui/widgets/PanelMenus.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"

namespace tolvar::gamelist {
namespace {

// The title column keeps each row's index into the session's records under this role, so a row can
// be matched to its record after sorting has moved it.
constexpr int kRecordRole = Qt::UserRole;
// Each numeric column keeps its raw value under this role, and GameItem::operator< sorts by it.
constexpr int kSortRole = Qt::UserRole + 1;
// Marks a row with no record behind it, such as the "No Folders Found" row; SelectedRecord also
// returns it when nothing usable is selected.
constexpr int kNoRecord = -1;

// kColumnCount closes the enum, so it counts the columns and sizes kColumns.
enum Column { kTitle, kSize, kFolder, kFolders, kFiles, kColumnCount };

struct ColumnKey {
  const char* caption;
  const char* key;
  qint32 defaultTwips;
};
// Entries follow the Column order because both the header captions and the width settings index
// this array by column; the widths are in twips and are converted to pixels when the window opens.
constexpr ColumnKey kColumns[kColumnCount] = {{"Title", "columntitle", 2700},
                                              {"Size", "columnsize", 1050},
                                              {"Folder", "columnfolder", 1500},
                                              {"Folders", "columnfolders", 800},
                                              {"Files", "columnfiles", 750}};

// Rows sort by the value behind the text: sizes and counts as numbers.
class GameItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compares numerically only when both rows hold a LongLong sort value in the sorted column;
  // otherwise it compares the shown text without case. For example, sizes 5 MB and 12 MB compare
  // as 5 < 12, where the text "12.0 MB" would come first. Rows without a title store -1, so they
  // come before titled rows in ascending order.
  bool operator<(const QTreeWidgetItem& other) const override {
    // An item outside any tree falls back to column 0.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, kSortRole);
    const QVariant theirs = other.data(column, kSortRole);
    if (mine.typeId() == QMetaType::LongLong && theirs.typeId() == QMetaType::LongLong)
      return mine.toLongLong() < theirs.toLongLong();
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};

// Groups the digits the way the current locale does, e.g. 1234567 becomes "1,234,567" in an
// English locale.
QString Grouped(qint64 value) {
  return QLocale().toString(value);
}

// A negative figure means unknown; `text` is built by the caller either way but shown only when
// the value is 0 or more.
QString KnownOr(qint64 value, const QString& text) {
  return value < 0 ? L("Unknown") : text;
}

}  // namespace

GameListWindow::GameListWindow(ProgramContext& context, Workspace& work, QWidget* owner,
                               GameListActions actions)
    : QDialog(owner),
      m_context(context),
      m_work(work),
      m_actions(std::move(actions)),
      m_session(std::make_unique<GameListSession>(work.ActiveConnection(), context.GetTempFolder(),
                                                  context.titleImagesFolder)) {
  // The updater is passed on so the session can run it when a log-in fails; it may be null.
  m_session->SetConnectionUpdater(m_actions.connectionUpdater);
  // The guard watches the session's own FTP client and state, so a close can be held off while
  // that connection is in use.
  m_guard = std::make_unique<remote::ClosingGuard>(m_session->Ftp(), m_session->State(),
                                                   remote::ClosingRules::kGameList);
  setObjectName(L("frmMainFTP"));
  setWindowTitle(L("TolvarGUI FTP"));
  setAccessibleName(L("TolvarGUI FTP"));
  // Builds every widget before the signal connections and the column widths below, which use
  // m_games.
  BuildWindow();

  // The session drives the view: a reset rebuilds all rows, a filled record updates one row, and
  // arriving images or busy changes refresh the info panel and the controls.
  connect(m_session.get(), &GameListSession::recordsReset, this, &GameListWindow::ShowRecords);
  connect(m_session.get(), &GameListSession::recordChanged, this, &GameListWindow::ShowRecord);
  connect(m_session.get(), &GameListSession::imagesArrived, this, &GameListWindow::ShowInfo);
  connect(m_session.get(), &GameListSession::failed, this, &GameListWindow::ShowMessage);
  connect(m_session.get(), &GameListSession::busyChanged, this, &GameListWindow::UpdateControls);

  // The position is given in twips: 450 twips right of and below the owner's top-left corner,
  // 10500 by 6600 twips; with no owner the corner is the origin.
  const QPoint corner = owner ? owner->frameGeometry().topLeft() : QPoint();
  LoadFormPosition(
      *this, L(kFormName), true,
      {m_context.TwipsX(corner.x()) + 450, m_context.TwipsY(corner.y()) + 450, 10500, 6600},
      m_context);
  // Each column width is read from its own settings key, falls back to the column's default twips,
  // and is set in pixels.
  for (int column = 0; column < kColumnCount; ++column) {
    const qint32 twips =
        m_context.settings->ReadAttribute(L("/forms/frmmainftp/") + L(kColumns[column].key),
                                          L("width"), kColumns[column].defaultTwips);
    m_games->setColumnWidth(column, m_context.PixelsX(twips));
  }
  ApplyListViewStyle(*m_games, *m_context.settings);

  // The cache is loaded before any listing so titles already known can fill records without asking
  // the console.
  m_session->LoadCache();
  // Passing the active connection's name selects it; because it equals the active one,
  // FillProfiles only fills the folders and no profile load runs.
  FillProfiles(m_work.ActiveConnection().Connection());
  ShowInfo();
  UpdateControls();
}

// SaveWindow runs at most once, so a window already closed through done() does not save twice
// here.
GameListWindow::~GameListWindow() {
  SaveWindow();
}

void GameListWindow::BuildWindow() {
  m_profiles = Named(new QComboBox(this), "cmbXbox", "Xbox Connection");
  m_gameFolders = Named(new QComboBox(this), "cmbGameFolder", "Games Folder");
  m_profiles->setMinimumContentsLength(16);
  m_gameFolders->setMinimumContentsLength(20);

  // A button given a menu opens it on the first click rather than needing a press on an arrow.
  auto toolButton = [this](const char* name, const char* caption, QMenu* menu) {
    auto* button = Named(new QToolButton(this), name, caption);
    button->setText(L(caption));
    button->setToolTip(L(caption));
    if (menu) {
      button->setMenu(menu);
      button->setPopupMode(QToolButton::InstantPopup);
    }
    return button;
  };
  m_editMenu = MakePopupMenu(this, L("mnuEdit"));
  // Each entry is created enabled only when its action was supplied.
  QAction* editConnection = AddMenuEntry(*m_editMenu, L("mnuEditConnection"), L("Connection"),
                                         bool(m_actions.editConnection));
  QAction* editShortcuts = AddMenuEntry(*m_editMenu, L("mnuEditShortcuts"), L("Shortcuts"),
                                        bool(m_actions.editShortcuts));
  m_addMenu = MakePopupMenu(this, L("mnuAdd"));
  QAction* detect = AddMenuEntry(*m_addMenu, L("mnuAddDetect"), L("Auto Detect Connection"),
                                 bool(m_actions.detectConnection));
  QAction* add =
      AddMenuEntry(*m_addMenu, L("mnuAddNew"), L("New Connection"), bool(m_actions.newConnection));
  m_shortcutsMenu = MakePopupMenu(this, L("mnuShortcuts"));
  // The shortcuts menu is rebuilt each time it opens, so it shows the active profile's current
  // shortcuts.
  connect(m_shortcutsMenu, &QMenu::aboutToShow, this, &GameListWindow::FillShortcutsMenu);
  m_editButton = toolButton("cmdEdit", "Edit", m_editMenu);
  m_addButton = toolButton("cmdAdd", "Add", m_addMenu);
  m_deleteButton = toolButton("cmdDelete", "Delete", nullptr);
  m_folderButton = toolButton("cmdBrowseFolder", "Browse Games Folder", nullptr);
  m_folderButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  m_folderButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  m_shortcutsButton = toolButton("cmdShortcuts", "Shortcuts", m_shortcutsMenu);

  connect(editConnection, &QAction::triggered, this,
          [this] { RunProfileWindow(m_actions.editConnection); });
  connect(detect, &QAction::triggered, this,
          [this] { RunProfileWindow(m_actions.detectConnection); });
  connect(add, &QAction::triggered, this, [this] { RunProfileWindow(m_actions.newConnection); });
  connect(editShortcuts, &QAction::triggered, this, [this] {
    if (m_actions.editShortcuts)
      m_actions.editShortcuts(this);
  });
  // Does nothing without a delete action or a selected profile. Afterwards the list is filled with
  // no name, so the first remaining profile is chosen and becomes active if it differs.
  connect(m_deleteButton, &QToolButton::clicked, this, [this] {
    if (!m_actions.deleteConnection || m_profiles->currentIndex() < 0)
      return;
    m_actions.deleteConnection(m_profiles->currentText());
    FillProfiles(QString());
  });
  connect(m_folderButton, &QToolButton::clicked, this, [this] {
    if (m_actions.openExplorer)
      m_actions.openExplorer(this, m_gameFolders->currentText(), kExplorerPermissions);
  });

  m_games = Named(new QTreeWidget(this), "lvwGames", "Games");
  m_games->setColumnCount(kColumnCount);
  QStringList captions;
  for (const ColumnKey& column : kColumns)
    captions << L(column.caption);
  m_games->setHeaderLabels(captions);
  m_games->setRootIsDecorated(false);
  m_games->setUniformRowHeights(true);
  m_games->setSortingEnabled(true);
  m_games->header()->setSortIndicatorShown(true);
  // Section -1 leaves the rows in the order they were added until a header is clicked.
  m_games->header()->setSortIndicator(-1, Qt::AscendingOrder);
  m_games->setContextMenuPolicy(Qt::CustomContextMenu);
  m_games->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(m_games, &QTreeWidget::itemSelectionChanged, this, &GameListWindow::ShowInfo);
  // A double-click picks the game through Accept, which applies the same checks as OK.
  connect(m_games, &QTreeWidget::itemDoubleClicked, this, [this] { Accept(); });
  // The row menu opens only over a row, at the position mapped from the viewport to the screen.
  connect(m_games, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (m_games->itemAt(pos))
      ShowRowMenu(m_games->viewport()->mapToGlobal(pos));
  });

  m_rowMenu = MakePopupMenu(this, L("mnuGame"));
  m_browseEntry = AddMenuEntry(*m_rowMenu, L("mnuGameBrowse"), L("Browse..."));
  m_downloadEntry = AddMenuEntry(*m_rowMenu, L("mnuGameDownload"), L("Download..."));
  m_rowMenu->addSeparator();
  m_explorerEntry = AddMenuEntry(*m_rowMenu, L("mnuGameExplorer"), L("Xbox Explorer..."));
  m_uploadEntry = AddMenuEntry(*m_rowMenu, L("mnuGameUpload"), L("Upload Game..."));
  connect(m_uploadEntry, &QAction::triggered, this, &GameListWindow::UploadGame);
  // Opens the explorer at the selected game's own folder on the console.
  connect(m_browseEntry, &QAction::triggered, this, [this] {
    const int index = SelectedRecord();
    if (index != kNoRecord && m_actions.openExplorer)
      m_actions.openExplorer(this, m_session->Records()[index].path, kExplorerPermissions);
  });
  connect(m_downloadEntry, &QAction::triggered, this, [this] {
    const int index = SelectedRecord();
    if (index != kNoRecord && m_actions.startDownload)
      m_actions.startDownload(this, m_session->Records()[index]);
  });
  // An empty folder opens the explorer at the top.
  connect(m_explorerEntry, &QAction::triggered, this, [this] {
    if (m_actions.openExplorer)
      m_actions.openExplorer(this, QString(), kExplorerPermissions);
  });

  m_infoFrame = Named(new QGroupBox(L("Game Info"), this), "fraGameInfo", "Game Info");
  m_picture = Named(new QLabel(m_infoFrame), "picTitleImage", "Title Image");
  m_picture->setFixedSize(96, 96);
  m_picture->setAlignment(Qt::AlignCenter);
  m_picture->setFrameShape(QFrame::StyledPanel);
  m_title = new ValueLabel(L("lblTitle"), L("Title"), m_infoFrame);
  m_title->setWordWrap(true);
  QFont bold = m_title->font();
  bold.setBold(true);
  m_title->setFont(bold);
  m_titleID = new ValueLabel(L("lblTitleID"), L("Title ID"), m_infoFrame);
  m_folderCount = new ValueLabel(L("lblFolders"), L("Folders"), m_infoFrame);
  m_fileCount = new ValueLabel(L("lblFiles"), L("Files"), m_infoFrame);
  m_size = new ValueLabel(L("lblSize"), L("Size"), m_infoFrame);
  auto* info = new QGridLayout(m_infoFrame);
  info->addWidget(m_picture, 0, 0, 1, 2, Qt::AlignHCenter);
  info->addWidget(m_title, 1, 0, 1, 2);
  int row = 2;
  // Adds the caption and value rows from row 2 down; afterwards `row` is the first free row, whose
  // stretch keeps the rows packed at the top.
  for (const auto& [caption, name, value] :
       {std::tuple{"Title ID:", "capTitleID", m_titleID},
        std::tuple{"Folders:", "capFolders", m_folderCount},
        std::tuple{"Files:", "capFiles", m_fileCount}, std::tuple{"Size:", "capSize", m_size}}) {
    info->addWidget(Named(new QLabel(L(caption), m_infoFrame), name, caption), row, 0);
    info->addWidget(value, row++, 1);
  }
  info->setRowStretch(row, 1);
  info->setColumnStretch(1, 1);
  m_infoFrame->setMinimumWidth(200);

  m_messageTask = new QLabel(this);
  m_messageTask->setObjectName(L("lblTask"));
  m_messageTask->setFont(bold);
  m_messageDetail = new QLabel(this);
  m_messageDetail->setObjectName(L("lblMessage"));
  m_messageDetail->setWordWrap(true);
  // The message labels stay hidden until ShowMessage gets a text.
  m_messageTask->hide();
  m_messageDetail->hide();

  m_uploadButton =
      Named(new QPushButton(L("&Upload Game..."), this), "cmdUploadGame", "Upload Game");
  m_uploadButton->setAutoDefault(false);
  connect(m_uploadButton, &QPushButton::clicked, this, &GameListWindow::UploadGame);
  m_ok = Named(new QPushButton(L("OK"), this), "cmdOK", "OK");
  m_cancel = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &GameListWindow::Accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(m_profiles, 1);
  top->addWidget(m_editButton);
  top->addWidget(m_addButton);
  top->addWidget(m_deleteButton);
  top->addSpacing(12);
  top->addWidget(m_gameFolders, 2);
  top->addWidget(m_folderButton);
  top->addWidget(m_shortcutsButton);
  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(m_games, 1);
  left->addWidget(m_messageTask);
  left->addWidget(m_messageDetail);
  middle->addLayout(left, 1);
  middle->addWidget(m_infoFrame);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_uploadButton);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);

  // `activated` comes only from user choices, so filling the boxes in code never starts a profile
  // load or a listing.
  connect(m_profiles, &QComboBox::activated, this, &GameListWindow::ChooseProfile);
  connect(m_gameFolders, &QComboBox::activated, this, &GameListWindow::ChooseGameFolder);
}

// Selects the profile named `select` when it is found, otherwise the first one, and makes it
// active if it differs from the active connection; otherwise it only refills the games folders.
void GameListWindow::FillProfiles(const QString& select) {
  QStringList names;
  m_context.settings->GetConnectionList(names);
  // Blocks the combo box's signals while its items are replaced.
  const QSignalBlocker quiet(m_profiles);
  m_profiles->clear();
  m_profiles->addItems(names);
  int index = -1;
  for (int i = 0; i < names.size() && !select.isEmpty(); ++i) {
    if (SameConnectionName(names[i], select)) {
      index = i;
      break;
    }
  }
  if (index < 0 && !names.isEmpty())
    index = 0;
  m_profiles->setCurrentIndex(index);
  if (index >= 0 && names[index] != m_work.ActiveConnection().Connection())
    ChooseProfile(index);
  else
    FillGameFolders();
  UpdateControls();
}

void GameListWindow::ChooseProfile(int index) {
  // A profile change is refused while the session is busy, because the running chain uses the
  // active connection.
  if (index < 0 || m_session->Busy())
    return;
  const QString name = m_profiles->itemText(index);
  // Loads the profile, stores it as the active connection in the settings and tells the workspace,
  // then drops the old profile's folders, games and message.
  m_work.ActiveConnection().LoadConnection(name);
  m_context.settings->WriteAttribute(L("/ftp"), L("activeconnection"), L("name"), name);
  m_work.ActiveConnectionEdited();
  FillGameFolders();
  m_session->ClearRecords();
  ShowMessage(QString());
  UpdateControls();
}

void GameListWindow::FillGameFolders() {
  const ConnectionProfile& profile = m_work.ActiveConnection();
  const QSignalBlocker quiet(m_gameFolders);
  m_gameFolders->clear();
  // Game folders are numbered from 1 to GameFolderCount().
  for (int i = 1; i <= profile.GameFolderCount(); ++i)
    m_gameFolders->addItem(profile.GameFolder(i));
  m_gameFolders->setCurrentIndex(m_gameFolders->count() > 0 ? 0 : -1);
}

// Re-choosing the folder already shown lists it again, because `activated` fires even when the
// choice does not change.
void GameListWindow::ChooseGameFolder(int index) {
  if (index >= 0)
    ListGames(m_gameFolders->itemText(index));
}

void GameListWindow::ListGames(const QString& folder) {
  // Hides the last failure before a new listing; a new failure comes back through the `failed`
  // signal.
  ShowMessage(QString());
  m_session->ListGames(folder);
}

// Rebuilds every row from the session's records. When the last listing found no folders, a single
// row with kNoRecord is added so it can never be picked.
void GameListWindow::ShowRecords() {
  m_games->clear();
  const QVector<GameRecord>& records = m_session->Records();
  if (m_session->NoFolders()) {
    auto* item = new GameItem(m_games);
    item->setText(kTitle, L("No Folders Found"));
    item->setData(kTitle, kRecordRole, kNoRecord);
    item->setIcon(kTitle, style()->standardIcon(QStyle::SP_MessageBoxInformation));
  }
  for (int i = 0; i < records.size(); ++i) {
    auto* item = new GameItem(m_games);
    item->setData(kTitle, kRecordRole, i);
    m_games->addTopLevelItem(item);
    // ShowRecord finds the row through ItemFor, so the row has to be added and tagged first.
    ShowRecord(i);
  }
  ShowInfo();
}

// Shows the title and figures when the record has a title, and otherwise only the folder name with
// blank figures. Sizes show in MB with one decimal: 734003200 bytes / 1048576 gives "700.0 MB".
void GameListWindow::ShowRecord(int index) {
  QTreeWidgetItem* item = ItemFor(index);
  if (!item)
    return;
  const GameRecord& record = m_session->Records()[index];
  const bool titled = record.HasTitle();
  item->setText(kTitle, titled ? record.title : record.name);
  item->setIcon(kTitle,
                style()->standardIcon(titled ? QStyle::SP_DriveDVDIcon : QStyle::SP_DirClosedIcon));
  item->setText(kFolder, record.name);
  item->setText(kSize, titled
                           ? QLocale().toString(double(record.size) / 1048576.0, 'f', 1) + L(" MB")
                           : QString());
  item->setText(kFolders, titled ? Grouped(record.folders) : QString());
  item->setText(kFiles, titled ? Grouped(record.files) : QString());
  // Untitled rows get -1 so they still compare as numbers and sort together.
  item->setData(kSize, kSortRole, titled ? record.size : qint64(-1));
  item->setData(kFolders, kSortRole, titled ? record.folders : qint64(-1));
  item->setData(kFiles, kSortRole, titled ? record.files : qint64(-1));
  // The info panel is refreshed only when the changed row is the one selected.
  if (item->isSelected())
    ShowInfo();
}

// Searches by the stored record index and not by row position, because sorting reorders the rows.
QTreeWidgetItem* GameListWindow::ItemFor(int index) const {
  for (int i = 0; i < m_games->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = m_games->topLevelItem(i);
    if (item->data(kTitle, kRecordRole).toInt() == index)
      return item;
  }
  return nullptr;
}

// The index is checked against the current records, since rows and records can differ while a new
// listing replaces them.
int GameListWindow::SelectedRecord() const {
  const QList<QTreeWidgetItem*> selected = m_games->selectedItems();
  if (selected.isEmpty())
    return kNoRecord;
  const int index = selected.first()->data(kTitle, kRecordRole).toInt();
  return index >= 0 && index < m_session->Records().size() ? index : kNoRecord;
}

// With no usable selection the panel is cleared. Otherwise it shows the record's figures, with
// "Unknown" for negative ones; the size shows in KB, e.g. 734003200 / 1024 gives "716,800 KB".
void GameListWindow::ShowInfo() {
  const int index = SelectedRecord();
  if (index == kNoRecord) {
    m_picture->clear();
    m_title->ClearValue();
    m_title->setToolTip(QString());
    for (ValueLabel* value : {m_titleID, m_folderCount, m_fileCount, m_size})
      value->ClearValue();
    UpdateControls();
    return;
  }
  const GameRecord& record = m_session->Records()[index];
  const QString title = record.HasTitle() ? record.title : L("Title Unknown");
  m_title->SetValue(title);
  // The tooltip carries the title as stored, and is empty when the record has none.
  m_title->setToolTip(record.title);
  m_titleID->SetValue(record.titleID.isEmpty() ? L("Unknown") : record.titleID);
  m_folderCount->SetValue(KnownOr(record.folders, Grouped(record.folders)));
  m_fileCount->SetValue(KnownOr(record.files, Grouped(record.files)));
  m_size->SetValue(KnownOr(record.size, Grouped(record.size / 1024) + L(" KB")));
  const QString image = m_session->ImageFile(record.titleID);
  QPixmap picture;
  // The picture is shown only when the session has a file for the title ID and it loads; it is
  // scaled to fit the fixed label inside its frame.
  if (!image.isEmpty() && picture.load(image)) {
    m_picture->setPixmap(picture.scaled(m_picture->contentsRect().size(), Qt::KeepAspectRatio,
                                        Qt::FastTransformation));
    m_picture->setToolTip(record.titleID + L(".bmp"));
  } else {
    m_picture->clear();
    m_picture->setToolTip(QString());
  }
  UpdateControls();
}

void GameListWindow::ShowMessage(const QString& message) {
  if (message.isEmpty()) {
    m_messageTask->hide();
    m_messageDetail->hide();
    return;
  }
  // The message is split into a task line, shown in bold, and a detail line.
  const remote::FtpMessageParts parts = remote::SplitFtpMessage(message);
  m_messageTask->setText(parts.task);
  m_messageDetail->setText(parts.detail);
  m_messageTask->show();
  m_messageDetail->show();
}

// While busy, profile, folder and connection changes stay off, so nothing can replace the
// connection or the records under the running chain.
void GameListWindow::UpdateControls() {
  const bool busy = m_session->Busy();
  const bool named = m_profiles->currentIndex() >= 0;
  m_profiles->setEnabled(!busy);
  m_gameFolders->setEnabled(!busy);
  // A menu button whose entries all wait for their windows stays off.
  m_editButton->setEnabled(!busy && named && (m_actions.editConnection || m_actions.editShortcuts));
  m_addButton->setEnabled(!busy && (m_actions.detectConnection || m_actions.newConnection));
  m_deleteButton->setEnabled(!busy && named && bool(m_actions.deleteConnection));
  // Browsing games folders also needs the profile's games-folder check to report ready.
  m_folderButton->setEnabled(!busy && bool(m_actions.openExplorer) &&
                             m_work.ActiveConnection().VerifyGameFolderConnection() ==
                                 ConnectionProfile::kGameFoldersReady);
  m_shortcutsButton->setEnabled(!busy && named && (m_actions.launchXbe || m_actions.shutdownXbox));
  const int index = SelectedRecord();
  bool pickable = false;
  if (index != kNoRecord) {
    const GameRecord& record = m_session->Records()[index];
    // OK needs a record with a path, a title and a title ID, the same checks Accept makes.
    pickable = !record.path.isEmpty() && record.HasTitle() && !record.titleID.isEmpty();
  }
  m_ok->setEnabled(pickable);
  m_browseEntry->setEnabled(index != kNoRecord && bool(m_actions.openExplorer));
  m_downloadEntry->setEnabled(index != kNoRecord && !busy && bool(m_actions.startDownload));
  m_explorerEntry->setEnabled(bool(m_actions.openExplorer));
  // Uploading needs a chosen games folder and a profile whose games-folder check is ready.
  const bool upload = !busy && bool(m_actions.startUpload) && m_gameFolders->currentIndex() >= 0 &&
                      m_work.ActiveConnection().VerifyGameFolderConnection() ==
                          ConnectionProfile::kGameFoldersReady;
  m_uploadButton->setEnabled(upload);
  m_uploadEntry->setEnabled(upload);
}

// The enabled state is worked out again first, because this public method can be called without
// its button.
void GameListWindow::UploadGame() {
  UpdateControls();
  if (!m_uploadButton->isEnabled())
    return;
  const QString folder = m_gameFolders->currentText();
  // The upload may finish after the window is gone; the QPointer lets the callback see that.
  const QPointer<GameListWindow> window(this);
  m_actions.startUpload(this, folder, [window, folder](bool arrived) {
    // The new game shows once the folder is listed again.
    if (arrived && window && window->m_gameFolders->currentText() == folder &&
        !window->m_session->Busy())
      window->ListGames(folder);
  });
}

void GameListWindow::FillShortcutsMenu() {
  QMenu& menu = *m_shortcutsMenu;
  menu.clear();
  const ConnectionProfile& profile = m_work.ActiveConnection();
  // Shortcuts are numbered from 1. Each entry captures its name and XBE when the menu is built.
  for (int i = 1; i <= profile.ShortcutCount(); ++i) {
    QAction* entry = AddMenuEntry(menu, L("mnuShortcut(%1)").arg(i), profile.ShortcutName(i),
                                  bool(m_actions.launchXbe));
    entry->setData(profile.ShortcutXBE(i));
    connect(entry, &QAction::triggered, this,
            [this, name = profile.ShortcutName(i), xbe = profile.ShortcutXBE(i)] {
              // A launched game takes the console away from this list.
              if (m_actions.launchXbe && m_actions.launchXbe(this, name, xbe))
                close();
            });
  }
  // An empty profile gets a disabled placeholder entry.
  if (profile.ShortcutCount() == 0)
    AddMenuEntry(menu, L("mnuShortcutNone"), L("None Defined"), false);
  menu.addSeparator();
  QAction* shutdown =
      AddMenuEntry(menu, L("mnuShutdown"), L("Shutdown Xbox"), bool(m_actions.shutdownXbox));
  connect(shutdown, &QAction::triggered, this, [this] {
    if (m_actions.shutdownXbox)
      m_actions.shutdownXbox(this);
  });
}

void GameListWindow::ShowRowMenu(const QPoint& globalPos) {
  // Entries are enabled or disabled for the current selection before the menu shows.
  UpdateControls();
  m_rowMenu->popup(globalPos);
}

// An empty name means the profile window was cancelled, so nothing is reloaded.
void GameListWindow::RunProfileWindow(const std::function<QString(QWidget*)>& window) {
  if (!window)
    return;
  const QString name = window(this);
  if (!name.isEmpty())
    FillProfiles(name);
}

// Stores the chosen game's path, title and ID for the caller, and does nothing while the session
// is busy or the record cannot be picked.
void GameListWindow::Accept() {
  const int index = SelectedRecord();
  if (index == kNoRecord || m_session->Busy())
    return;
  const GameRecord& record = m_session->Records()[index];
  if (record.path.isEmpty() || !record.HasTitle() || record.titleID.isEmpty())
    return;
  m_selectedFolder = record.path;
  m_selectedTitle = record.title;
  m_selectedTitleID = record.titleID;
  accept();
}

// The first listing runs only once, on the first show. The listing blocks while events keep
// running, so the short timer lets the window paint before the console is asked.
void GameListWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_shownOnce)
    return;
  m_shownOnce = true;
  // The window paints before the console is asked.
  QTimer::singleShot(1, this, [this] {
    if (m_gameFolders->currentIndex() >= 0 && !m_session->Busy())
      ListGames(m_gameFolders->currentText());
  });
}

void GameListWindow::closeEvent(QCloseEvent* event) {
  // When the guard refuses, the close is ignored; the lambda given to the guard repeats it.
  if (!m_guard->RequestClose([this] { close(); })) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Goes through the same guard as closing, then saves the window state before the dialog ends.
void GameListWindow::done(int result) {
  if (!m_guard->RequestClose([this, result] { done(result); }))
    return;
  SaveWindow();
  QDialog::done(result);
}

// Saves the title cache, the window position and each column width in twips; m_saved keeps the
// destructor from saving again after done().
void GameListWindow::SaveWindow() {
  if (m_saved)
    return;
  m_saved = true;
  m_session->SaveCache();
  SaveFormPosition(*this, L(kFormName), true, m_context);
  for (int column = 0; column < kColumnCount; ++column) {
    m_context.settings->WriteAttribute(
        L("/forms/frmmainftp"), L(kColumns[column].key), L("width"),
        QString::number(m_context.TwipsX(m_games->columnWidth(column))));
  }
}

}  // namespace tolvar::gamelist
