// SPDX-License-Identifier: MIT
#include "gui/multigame/MultiGameBuilder.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

#include "gui/core/BrowseFolder.h"
#include "gui/core/DisplayText.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/FileSystem.h"
#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/QuickPickLists.h"
#include "gui/core/Settings.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar {
namespace {

// The key under which the window's position is loaded and saved.
constexpr char kFormName[] = "frmmultigame";
// Position and size are in twips, the unit the program context converts frame pixels to with
// TwipsX and TwipsY.
constexpr int kOffsetTwips = 450;
constexpr int kWidthTwips = 8400;
constexpr int kHeightTwips = 6600;
// Shown in the folder box while the session has no folder.
constexpr char kFolderPrompt[] = "Select a Multi-Game Folder...";

// Shorthand for a ValueLabel whose object name and field text both pass through L.
ValueLabel* Value(const char* name, const char* field, QWidget* parent) {
  return new ValueLabel(L(name), L(field), parent);
}

// Puts the caption in column 0 as the value's buddy; the value spans columns 1 to 3, under the
// edit, choose button and browse button of row 0.
void CaptionRow(QGridLayout* grid, int row, const char* caption, QWidget* value) {
  auto* label = new QLabel(L(caption), value->parentWidget());
  label->setBuddy(value);
  grid->addWidget(label, row, 0);
  grid->addWidget(value, row, 1, 1, 3);
}

}  // namespace

// The game list: rows move by drag and drop, the session keeps the order.
class MultiGameBuilder::GameList : public QTreeView {
 public:
  GameList(MultiGameBuilder& window, QWidget* parent) : QTreeView(parent), m_window(window) {}

 protected:
  // Setting IgnoreAction before accepting keeps the view from moving model rows itself; the
  // session moves the row instead and its rowsChanged signal rebuilds the model through ShowRows.
  void dropEvent(QDropEvent* event) override {
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    const int from = currentIndex().isValid() ? currentIndex().row() : -1;
    const QModelIndex at = indexAt(event->position().toPoint());
    // A drop below the last row targets one past the end: with 3 rows, to is 3.
    const int to = at.isValid() ? at.row() : static_cast<int>(m_window.Session().Rows().size());
    // With no current row there is nothing to move, but the drop is still accepted.
    if (from < 0)
      return;
    m_window.Session().MoveRow(from, to);
    // Clamps the selection to the last row: with 3 rows and to = 3, row 2 is selected.
    m_window.SelectRow(std::min(to, static_cast<int>(m_window.Session().Rows().size()) - 1));
  }
  // A press on empty space clears the selection and skips the base handler, so no drag starts from
  // there.
  void mousePressEvent(QMouseEvent* event) override {
    if (!indexAt(event->position().toPoint()).isValid()) {
      m_window.SelectRow(-1);
      return;
    }
    QTreeView::mousePressEvent(event);
  }
  // A right-click on a row opens the layout menu; the choose button reports disabled while the
  // layout group is disabled during busy work, so no menu appears then.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && m_window.CurrentRow() >= 0 &&
        m_window.m_chooseButtons[1]->isEnabled()) {
      // The menu is released from its unique_ptr and deleted by Qt once it closes.
      QMenu* menu = m_window.LayoutMenu().release();
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(event->globalPosition().toPoint());
    }
  }

 private:
  MultiGameBuilder& m_window;
};

// Qt::Window makes this a top-level window kept with its owner; WA_DeleteOnClose means a completed
// close deletes the object.
MultiGameBuilder::MultiGameBuilder(ProgramContext& program, ProgressHost& host, QWidget* owner,
                                   std::function<void(const QString&, const QString&)> built,
                                   std::function<void()> closed)
    : QWidget(owner, Qt::Window),
      m_program(program),
      m_owner(owner),
      m_session(
          std::make_unique<MultiGameSession>(*program.log, host, *program.settings, *program.ui)),
      m_built(std::move(built)),
      m_closed(std::move(closed)) {
  setObjectName(QStringLiteral("frmMultiGame"));
  setWindowTitle(QStringLiteral("Multi-Game Layout Maker"));
  setAccessibleName(windowTitle());
  setAttribute(Qt::WA_DeleteOnClose);
  BuildWindow();
  // The session calls this during long work: it refreshes the progress text and pumps events for
  // up to 50 ms so Cancel and close requests still get handled.
  m_session->yield = [this] {
    ShowProgress();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  };
  connect(m_session.get(), &MultiGameSession::rowsChanged, this, [this] { ShowRows(); });
  connect(m_session.get(), &MultiGameSession::busyChanged, this, [this] { UpdateCommands(); });
  // Defaults sit kOffsetTwips below and right of the owner's frame; if the owner is already gone
  // they are measured from the screen origin.
  FormPosition defaults{kOffsetTwips, kOffsetTwips, kWidthTwips, kHeightTwips};
  if (const QWidget* main = m_owner.data()) {
    defaults.left = m_program.TwipsX(main->frameGeometry().left()) + kOffsetTwips;
    defaults.top = m_program.TwipsY(main->frameGeometry().top()) + kOffsetTwips;
  }
  // Stored values win over these defaults when present.
  LoadFormPosition(*this, QString::fromLatin1(kFormName), true, defaults, m_program);
  ShowFolder();
  ShowRows();
}

MultiGameBuilder::~MultiGameBuilder() = default;

QTreeView& MultiGameBuilder::Games() {
  return *m_gameList;
}

void MultiGameBuilder::BuildWindow() {
  auto* column = new QVBoxLayout(this);

  m_folderGroup = new QGroupBox(QStringLiteral("Multi-Game Folder"), this);
  m_folderGroup->setObjectName(QStringLiteral("fraMultiGameFolder"));
  auto* folderGrid = new QGridLayout(m_folderGroup);
  m_gameFolderEdit = new QLineEdit(m_folderGroup);
  m_gameFolderEdit->setObjectName(QStringLiteral("txtGameFolder"));
  m_gameFolderEdit->setAccessibleName(QStringLiteral("Multi-Game Folder"));
  m_gameFolderEdit->setReadOnly(true);
  // Index 0 belongs to the folder group and index 1 to the layout group, for both choose and
  // browse buttons.
  m_chooseButtons[0] =
      new ActionButton(QStringLiteral("cmdButton(0)"), QStringLiteral("..."),
                       QStringLiteral("Select a Multi-Game Folder"), m_folderGroup);
  m_folderTitleLabel = Value("lblGDiscTitle", "Disc Title", m_folderGroup);
  m_gameFoldersLabel = Value("lblGFolders", "Game Folders", m_folderGroup);
  // The edit spans columns 0 and 1; the choose button takes column 2 and the browse button, added
  // below, column 3.
  folderGrid->addWidget(m_gameFolderEdit, 0, 0, 1, 2);
  folderGrid->addWidget(m_chooseButtons[0], 0, 2);

  m_layoutGroup = new QGroupBox(QStringLiteral("Layout File"), this);
  m_layoutGroup->setObjectName(QStringLiteral("fraLayoutFile"));
  auto* layoutGrid = new QGridLayout(m_layoutGroup);
  m_layoutNameLabel = Value("lblLayoutFile", "Layout File", m_layoutGroup);
  m_chooseButtons[1] = new ActionButton(QStringLiteral("cmdButton(1)"), QStringLiteral("..."),
                                        QStringLiteral("Select a Layout File"), m_layoutGroup);
  m_layoutTitleLabel = Value("lblLDiscTitle", "Layout Title", m_layoutGroup);
  m_layoutFoldersLabel = Value("lblLFolders", "Folders", m_layoutGroup);
  m_layoutFilesLabel = Value("lblLFiles", "Files", m_layoutGroup);
  m_layoutSizeLabel = Value("lblLSize", "Size", m_layoutGroup);
  layoutGrid->addWidget(m_layoutNameLabel, 0, 0, 1, 2);
  layoutGrid->addWidget(m_chooseButtons[1], 0, 2);

  // Each group gets a browse button that opens its remembered folder in the shell.
  for (int i = 0; i < 2; ++i) {
    QGroupBox* frame = i == 0 ? m_folderGroup : m_layoutGroup;
    m_browseButtons[i] =
        new ActionButton(QStringLiteral("cmdBrowseFolder(%1)").arg(i), QString(),
                         QStringLiteral("Browse Folder: ") + frame->title(), frame);
    m_browseButtons[i]->setToolTip(QStringLiteral("Browse Folder"));
    m_browseButtons[i]->setIcon(ButtonIcon(ButtonPicture::kBrowseFolder));
    m_browseButtons[i]->setIconSize(QSize(16, 16));
    (i == 0 ? folderGrid : layoutGrid)->addWidget(m_browseButtons[i], 0, 3);
    m_chooseButtons[i]->setFixedWidth(24);
    m_browseButtons[i]->setFixedWidth(24);
  }
  CaptionRow(folderGrid, 1, "Title:", m_folderTitleLabel);
  CaptionRow(folderGrid, 2, "Folders:", m_gameFoldersLabel);
  CaptionRow(layoutGrid, 1, "Title:", m_layoutTitleLabel);
  CaptionRow(layoutGrid, 2, "Folders:", m_layoutFoldersLabel);
  CaptionRow(layoutGrid, 3, "Files:", m_layoutFilesLabel);
  CaptionRow(layoutGrid, 4, "Size:", m_layoutSizeLabel);
  auto* frames = new QHBoxLayout;
  frames->addWidget(m_folderGroup, 1);
  frames->addWidget(m_layoutGroup, 1);
  column->addLayout(frames);

  // Three columns: title, folder and layout file, filled by ShowRows.
  m_model = new QStandardItemModel(0, 3, this);
  m_model->setHorizontalHeaderLabels(
      {QStringLiteral("Title"), QStringLiteral("Folder"), QStringLiteral("Layout File")});
  m_gameList = new GameList(*this, this);
  m_gameList->setObjectName(QStringLiteral("lvwGames"));
  m_gameList->setAccessibleName(QStringLiteral("Game Folders"));
  m_gameList->setModel(m_model);
  m_gameList->setRootIsDecorated(false);
  m_gameList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_gameList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_gameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view starts drags and shows where a row would land, but the actual move is done in
  // GameList::dropEvent.
  m_gameList->setDragDropMode(QAbstractItemView::DragDrop);
  m_gameList->setDefaultDropAction(Qt::MoveAction);
  m_gameList->setDropIndicatorShown(true);
  m_gameList->header()->setStretchLastSection(true);
  ApplyListViewStyle(*m_gameList, *m_program.settings);
  column->addWidget(m_gameList, 1);

  auto* bottom = new QHBoxLayout;
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("prgBuild"));
  m_progress->setAccessibleName(QStringLiteral("Build Progress"));
  // A 0..0 range makes the bar an indeterminate busy indicator, shown only while the session is
  // busy.
  m_progress->setRange(0, 0);
  m_progress->setTextVisible(false);
  m_progress->setVisible(false);
  m_progressLabel = Value("lblProgress", "Progress", this);
  m_buildButton = new QPushButton(QStringLiteral("Build"), this);
  m_buildButton->setObjectName(QStringLiteral("cmdBuild"));
  m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  m_cancelButton->setObjectName(QStringLiteral("cmdCancel"));
  bottom->addWidget(m_progress, 1);
  bottom->addWidget(m_progressLabel, 2);
  bottom->addWidget(m_buildButton);
  bottom->addWidget(m_cancelButton);
  column->addLayout(bottom);

  // A left click on either choose button opens its dialog; a right click pops its menu at the
  // global point the button reports.
  connect(m_chooseButtons[0], &QToolButton::clicked, this, [this] { SelectFolderFromPC(); });
  connect(m_chooseButtons[0], &ActionButton::rightClicked, this, [this](const QPoint& at) {
    QMenu* menu = FolderMenu().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
  });
  connect(m_chooseButtons[1], &QToolButton::clicked, this, [this] { SelectLayoutFromDialog(); });
  connect(m_chooseButtons[1], &ActionButton::rightClicked, this, [this](const QPoint& at) {
    QMenu* menu = LayoutMenu().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
  });
  // Opens the nearest folder that still exists up the remembered path; if none exists, the click
  // does nothing.
  for (int i = 0; i < 2; ++i) {
    connect(m_browseButtons[i], &QToolButton::clicked, this, [this, i] {
      const Settings& s = *m_program.settings;
      const QString folder =
          NearestExistingFolder(i == 0 ? s.PreviousGameFolder() : s.PreviousLayoutFolder());
      if (!folder.isEmpty())
        BrowseFolderOrReport(*m_program.shell, *m_program.ui, s, *m_program.log, folder, this);
    });
  }
  // Clicks and keys that move the current row go through SelectRow; programmatic changes in
  // ShowRows and SelectRow are made with this signal blocked so they do not loop back.
  connect(
      m_gameList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
      [this](const QModelIndex& current) { SelectRow(current.isValid() ? current.row() : -1); });
  connect(m_buildButton, &QPushButton::clicked, this, [this] { Build(); });
  connect(m_cancelButton, &QPushButton::clicked, this, [this] { CancelOrClose(); });
}

// -1 means no row is selected.
int MultiGameBuilder::CurrentRow() const {
  return m_selected;
}

void MultiGameBuilder::ShowFolder() {
  const QString folder = m_session->Folder();
  const bool set = !folder.isEmpty();
  // The width is the box's inner pixel width scaled by twipsPerPixelX, passed with that ratio and
  // the box font.
  m_gameFolderEdit->setText(
      set ? CompactPath(folder, m_gameFolderEdit->contentsRect().width() * m_program.twipsPerPixelX,
                        m_program.twipsPerPixelX, m_gameFolderEdit->font())
          : QString::fromLatin1(kFolderPrompt));
  m_gameFolderEdit->setToolTip(folder);
  // Without a folder both facts read "Unknown" and are greyed out.
  m_folderTitleLabel->SetValue(set ? m_session->DiscTitle() : QStringLiteral("Unknown"));
  m_gameFoldersLabel->SetValue(set ? QString::number(m_session->Rows().size())
                                   : QStringLiteral("Unknown"));
  m_folderTitleLabel->setEnabled(set);
  m_gameFoldersLabel->setEnabled(set);
}

// Rebuilds the whole model from the session's rows, then restores the selection and refreshes
// every dependent part.
void MultiGameBuilder::ShowRows() {
  const std::vector<GameRow>& rows = m_session->Rows();
  // Rebuilding the rows must not read as the user clearing the selection.
  QSignalBlocker block(m_gameList->selectionModel());
  m_model->removeRows(0, m_model->rowCount());
  for (const GameRow& row : rows) {
    auto* title = new QStandardItem(LogIconFor(kIconXbe), row.title);
    // No item takes drops onto itself, so a dragged row can only be placed between rows.
    title->setDropEnabled(false);
    // The folder column shows only the last path part after an ellipsis; the tip holds the full
    // native path.
    auto* folder = new QStandardItem(QStringLiteral("…\\") + QFileInfo(row.folder).fileName());
    folder->setToolTip(QDir::toNativeSeparators(row.folder));
    folder->setDropEnabled(false);
    auto* layout = new QStandardItem(FileNamePart(row.layout));
    layout->setToolTip(row.layout);
    layout->setDropEnabled(false);
    m_model->appendRow({title, folder, layout});
  }
  // A selection past the new end is dropped: with row 2 selected and the list rebuilt to 2 rows,
  // m_selected becomes -1.
  if (m_selected >= static_cast<int>(rows.size()))
    m_selected = -1;
  // Restored while the blocker is still active, so SelectRow is not called back.
  if (m_selected >= 0)
    m_gameList->setCurrentIndex(m_model->index(m_selected, 0));
  m_gameList->resizeColumnToContents(0);
  m_gameList->resizeColumnToContents(1);
  ShowFolder();
  ShowLayoutFrame();
  UpdateCommands();
}

// The layout choose button is visible only with a selected row; facts are shown only when that row
// already has a layout file.
void MultiGameBuilder::ShowLayoutFrame() {
  const std::vector<GameRow>& rows = m_session->Rows();
  const bool selected = m_selected >= 0 && m_selected < static_cast<int>(rows.size());
  m_chooseButtons[1]->setVisible(selected);
  const GameRow* row = selected ? &rows[static_cast<size_t>(m_selected)] : nullptr;
  const bool facts = row && !row->layout.isEmpty();
  m_layoutNameLabel->SetValue(facts ? FileNamePart(row->layout) : QString());
  m_layoutNameLabel->setToolTip(facts ? row->layout : QString());
  m_layoutTitleLabel->SetValue(facts ? row->facts.title : QString());
  m_layoutFoldersLabel->SetValue(facts ? QString::number(row->facts.folders) : QString());
  m_layoutFilesLabel->SetValue(facts ? QString::number(row->facts.files) : QString());
  const QLocale locale;
  // Size is shown rounded to whole KB with locale grouping: 1536 bytes gives 1.5, rounded to "2
  // KB"; the tip gives the exact byte count.
  m_layoutSizeLabel->SetValue(
      facts ? locale.toString(std::llround(static_cast<double>(row->facts.size) / 1024.0)) +
                  QStringLiteral(" KB")
            : QString());
  m_layoutSizeLabel->setToolTip(facts ? locale.toString(row->facts.size) + QStringLiteral(" bytes")
                                      : QString());
}

// While busy both groups and drag and drop are off and the progress bar shows; when idle the
// progress text is cleared.
void MultiGameBuilder::UpdateCommands() {
  const bool busy = m_session->Busy();
  m_buildButton->setEnabled(m_session->BuildEnabled());
  m_folderGroup->setEnabled(!busy);
  m_layoutGroup->setEnabled(!busy);
  m_gameList->setDragEnabled(!busy);
  m_gameList->setAcceptDrops(!busy);
  // Item views receive drops on their viewport, so acceptance is set there as well as on the view.
  m_gameList->viewport()->setAcceptDrops(!busy);
  m_progress->setVisible(busy);
  if (!busy)
    m_progressLabel->ClearValue();
}

// Before any folder is walked the label reads "Adding game layouts..."; after 12 it reads
// "Unregistered files: 12 folders searched".
void MultiGameBuilder::ShowProgress() {
  const qint64 folders = m_session->WalkedFolders();
  m_progressLabel->SetValue(
      folders > 0 ? QStringLiteral("Unregistered files: %1 folders searched").arg(folders)
                  : QStringLiteral("Adding game layouts..."));
}

// Stores the row and brings the view into line with signals blocked; the view is only touched when
// its current row differs, then the layout facts are refreshed.
void MultiGameBuilder::SelectRow(int row) {
  m_selected = row;
  if (row < 0) {
    QSignalBlocker block(m_gameList->selectionModel());
    m_gameList->clearSelection();
    m_gameList->setCurrentIndex(QModelIndex());
  } else if (m_gameList->currentIndex().row() != row) {
    QSignalBlocker block(m_gameList->selectionModel());
    m_gameList->setCurrentIndex(m_model->index(row, 0));
  }
  ShowLayoutFrame();
}

// One entry per known game folder, each choosing that folder, or a disabled placeholder when there
// are none, then an entry for the folder dialog. The caller owns the returned menu.
std::unique_ptr<QMenu> MultiGameBuilder::FolderMenu() {
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("mnuMultiFolder"));
  const QStringList folders = GameFolders(*m_program.settings);
  for (qsizetype i = 0; i < folders.size(); ++i) {
    const QString path = folders[i];
    QAction* action = menu->addAction(FileNamePart(path));
    action->setObjectName(QStringLiteral("mnuMultiFolderPath(%1)").arg(i));
    action->setData(path);
    connect(action, &QAction::triggered, this, [this, path] { ChooseFolder(path); });
  }
  if (folders.isEmpty()) {
    QAction* none = menu->addAction(QStringLiteral("No Game Folders Found"));
    none->setObjectName(QStringLiteral("mnuMultiFolderPath(0)"));
    none->setEnabled(false);
  }
  menu->addSeparator();
  QAction* pc = menu->addAction(QStringLiteral("Select From PC..."));
  pc->setObjectName(QStringLiteral("mnuMultiFolderPC"));
  connect(pc, &QAction::triggered, this, [this] { SelectFolderFromPC(); });
  return menu;
}

// When the remembered layout folder is missing the menu holds only a placeholder saying so;
// otherwise it lists layouts matched to the selected row's title (an empty title when no row is
// selected), or a placeholder when none match.
std::unique_ptr<QMenu> MultiGameBuilder::LayoutMenu() {
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("mnuOpenLayout"));
  const Settings& s = *m_program.settings;
  QStringList layouts;
  QString empty;
  if (!IsDirectory(s.PreviousLayoutFolder())) {
    empty = QStringLiteral("No Previously Saved Layout Folder");
  } else {
    const int row = m_selected;
    const QString title = row >= 0 ? m_session->Rows()[static_cast<size_t>(row)].title : QString();
    layouts = LayoutsLike(s, title);
    if (layouts.isEmpty())
      empty = QStringLiteral("No Layout Files Found");
  }
  for (qsizetype i = 0; i < layouts.size(); ++i) {
    const QString path = layouts[i];
    QAction* action = menu->addAction(FileNamePart(path));
    action->setObjectName(QStringLiteral("mnuOpenLayoutFile(%1)").arg(i));
    action->setData(path);
    connect(action, &QAction::triggered, this, [this, path] { ChooseLayout(path); });
  }
  if (layouts.isEmpty()) {
    QAction* none = menu->addAction(empty);
    none->setObjectName(QStringLiteral("mnuOpenLayoutFile(0)"));
    none->setEnabled(false);
  }
  menu->addSeparator();
  QAction* dialog = menu->addAction(QStringLiteral("Select From Dialog..."));
  dialog->setObjectName(QStringLiteral("mnuOpenLayoutDialog"));
  connect(dialog, &QAction::triggered, this, [this] { SelectLayoutFromDialog(); });
  return menu;
}

// An empty result means the dialog was cancelled, and nothing changes.
void MultiGameBuilder::SelectFolderFromPC() {
  const QString folder =
      BrowseForFolder(*m_program.ui, this, QStringLiteral("Select a Multi-Game Folder:"),
                      m_program.settings->PreviousGameFolder());
  if (!folder.isEmpty())
    ChooseFolder(folder);
}

// Ignored while busy. The selection is reset before the check so the rebuild from rowsChanged does
// not keep an index from the old folder; afterwards the first row, if any, is selected.
void MultiGameBuilder::ChooseFolder(const QString& folder) {
  if (m_session->Busy())
    return;
  m_selected = -1;
  m_session->CheckMultiGameFolder(folder);
  if (!m_session->Rows().empty())
    SelectRow(0);
}

// Needs a selected row; the dialog suggests the row's title plus "_Ntsc.lyt" and opens in the
// nearest existing remembered layout folder.
void MultiGameBuilder::SelectLayoutFromDialog() {
  if (m_selected < 0)
    return;
  const GameRow& row = m_session->Rows()[static_cast<size_t>(m_selected)];
  const QString file = OpenFileDialog(
      *m_program.ui, QStringLiteral("Layout files (*.lyt)|*.lyt|All files (*.*)|*.*"),
      row.title + QStringLiteral("_Ntsc.lyt"), QString(),
      NearestExistingFolder(m_program.settings->PreviousLayoutFolder()),
      QStringLiteral("Open Layout File"), kDialogDefault, this);
  if (!file.isEmpty())
    ChooseLayout(file);
}

// Without a selected row the path is dropped.
void MultiGameBuilder::ChooseLayout(const QString& path) {
  if (m_selected >= 0)
    m_session->OpenGameLayout(m_selected, path);
}

// Does nothing unless the session allows building.
void MultiGameBuilder::Build() {
  if (!m_session->BuildEnabled())
    return;
  if (m_session->Build(this) == MultiGameSession::BuildResult::kBuilt) {
    // Folder and output are copied before close(), which schedules this window's deletion, and
    // then handed to m_built.
    const QString folder = m_session->Folder();
    const QString output = m_session->Output();
    close();
    if (m_built)
      m_built(folder, output);
    return;
  }
  // After a failed or cancelled build the controls are re-enabled; if m_closing is set the window
  // closes now that the session is idle.
  UpdateCommands();
  if (m_closing)
    close();
}

// The Cancel button stops running work first; only an idle window closes.
void MultiGameBuilder::CancelOrClose() {
  if (m_session->Busy())
    m_session->Cancel();
  else
    close();
}

// A close while busy cancels the work and is refused, so the window stays until the session is
// idle. An accepted close saves the position, re-enables the owner and then calls m_closed.
void MultiGameBuilder::closeEvent(QCloseEvent* event) {
  if (m_session->Busy()) {
    m_session->Cancel();
    event->ignore();
    return;
  }
  SaveFormPosition(*this, QString::fromLatin1(kFormName), true, m_program);
  event->accept();
  if (m_owner)
    m_owner->setEnabled(true);
  if (m_closed)
    m_closed();
}

}  // namespace tolvar
