// SPDX-License-Identifier: MIT
#include "gui/editor/LayoutEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/core/BrowseFolder.h"
#include "gui/core/ExternalEditor.h"
#include "gui/core/FileSystem.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/editor/EditorListView.h"
#include "gui/layout/LayoutFile.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/widgets/ListViewStyle.h"

namespace tolvar {
namespace {

// The font size in points; SetFontSize clamps stored values to 8..10.
constexpr int kDefaultFontSize = 9;
// Default explorer width in twips, converted to pixels through the program context.
constexpr qint32 kDefaultExplorerTwips = 3000;
constexpr qint32 kDefaultNameTwips = 6000;
constexpr qint32 kDefaultSizeTwips = 2100;
// The default window sits this far right of and below the owner's frame, or this far from the
// screen corner without an owner.
constexpr qint32 kOffsetTwips = 600;
constexpr qint32 kWidthTwips = 12000;
constexpr qint32 kHeightTwips = 6000;
// Meter range 0..1000, so the fill has a resolution of a tenth of a percent.
constexpr int kMeterSteps = 1000;

QAction* AddAction(QMenu& menu, const char* objectName, const QString& caption) {
  QAction* action = menu.addAction(caption);
  // Action() later finds each action by this object name, and UpdateCommands and AfterLoad depend
  // on the names matching.
  action->setObjectName(QString::fromLatin1(objectName));
  return action;
}

QString Form() {
  // LoadViewSettings reads sub-sections of this path, and SaveViewSettings writes the same ones.
  return QStringLiteral("/forms/frmeditor");
}

struct InsertChoice {
  const char* name;
  const char* caption;
  TreeInsert choice;
};

// The index in each name must equal its position: UpdateCommands looks up "mnuInsertFromLayout(i)"
// and pairs it with kInsertChoices[i].choice.
constexpr InsertChoice kInsertChoices[] = {
    {"mnuInsertFromLayout(0)", "Insert Folder Here", TreeInsert::kFolder},
    {"mnuInsertFromLayout(1)", "...And Sub Files", TreeInsert::kFolderAndFiles},
    {"mnuInsertFromLayout(2)", "...And Sub Files And Folders", TreeInsert::kFolderFilesAndFolders},
    {"mnuInsertFromLayout(3)", "...And All Sub Files And Folders", TreeInsert::kFolderAndAll},
    {"mnuInsertFromLayout(4)", "Insert Sub Files Only", TreeInsert::kFilesOnly},
    {"mnuInsertFromLayout(5)", "Insert All Sub Files Only", TreeInsert::kAllFilesOnly},
};

}  // namespace

LayoutEditor::LayoutEditor(ProgramContext& program, const LayoutContext& ctx,
                           EditorCallbacks callbacks, QWidget* owner)
    : QMainWindow(nullptr),
      m_program(program),
      m_owner(owner),
      m_session(ctx, callbacks.reload),
      m_callbacks(std::move(callbacks)) {
  setObjectName(QStringLiteral("frmEditor"));
  // The window deletes itself once a close is accepted.
  setAttribute(Qt::WA_DeleteOnClose);
  // The views and every named action must exist before the connections below, because their slots
  // call UpdateCommands, which looks actions up by name.
  BuildWindow();
  BuildMenus();
  BuildPopups();
  connect(&m_session, &EditorSession::modeChanged, this, [this] { ApplyMode(); });
  // A tree reset collapses all nodes, so the root is expanded again.
  connect(&m_session, &EditorSession::treeChanged, this,
          [this] { m_explorer->expand(m_session.Tree().RootIndex()); });
  // The meter sums the upper list's entries, so it follows that model's resets.
  connect(&m_session.Upper(), &QAbstractItemModel::modelReset, this, [this] { UpdateMeter(); });
  // Shortcuts and menus act at once: each command's state follows the rows,
  // the selections and the marks.
  for (EditorListView* list : {m_upperList, m_lowerList}) {
    QAbstractItemModel* model = list->model();
    connect(model, &QAbstractItemModel::modelReset, this, [this] { UpdateCommands(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { UpdateCommands(); });
    // The selection models exist here because BuildWindow already gave each list its model.
    QItemSelectionModel* selection = list->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommands(); });
    connect(selection, &QItemSelectionModel::currentChanged, this, [this] { UpdateCommands(); });
  }
}

LayoutEditor::~LayoutEditor() = default;

void LayoutEditor::BuildWindow() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  m_splitter = new QSplitter(Qt::Horizontal, central);
  m_splitter->setObjectName(QStringLiteral("picSplitter"));
  m_splitter->setAccessibleName(QStringLiteral("Explorer and lists"));
  m_explorer = new QTreeView(m_splitter);
  m_explorer->setObjectName(QStringLiteral("tvwExplorer"));
  m_explorer->setAccessibleName(QStringLiteral("Layout Explorer"));
  m_explorer->setHeaderHidden(true);
  m_explorer->setUniformRowHeights(true);
  // The tree is only a drag source; its nodes arrive in the upper list as kLayoutPathMime data and
  // are handled by HandleDrop.
  m_explorer->setDragEnabled(true);
  m_explorer->setDragDropMode(QAbstractItemView::DragOnly);
  m_explorer->setModel(&m_session.Tree());
  m_explorer->setItemDelegate(new ExplorerDelegate(m_explorer));
  m_explorer->setContextMenuPolicy(Qt::CustomContextMenu);

  m_listSplitter = new QSplitter(Qt::Vertical, m_splitter);
  m_listSplitter->setObjectName(QStringLiteral("picListSplitter"));
  m_listSplitter->setAccessibleName(QStringLiteral("Lists"));
  m_upperList = new EditorListView(m_listSplitter);
  m_upperList->setObjectName(QStringLiteral("lvwEditor"));
  m_upperList->setModel(&m_session.Upper());
  m_upperList->setContextMenuPolicy(Qt::CustomContextMenu);
  m_lowerList = new EditorListView(m_listSplitter);
  m_lowerList->setObjectName(QStringLiteral("lvwFiles"));
  m_lowerList->setModel(&m_session.Lower());
  m_lowerList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Extra width on resize goes to the lists rather than the explorer.
  m_splitter->setStretchFactor(1, 1);
  layout->addWidget(m_splitter, 1);

  m_meter = new QProgressBar(central);
  m_meter->setObjectName(QStringLiteral("picMeter"));
  m_meter->setAccessibleName(QStringLiteral("Fill meter"));
  m_meter->setRange(0, kMeterSteps);
  m_meter->setTextVisible(true);
  layout->addWidget(m_meter);
  setCentralWidget(central);

  for (EditorListView* list : {m_upperList, m_lowerList})
    ApplyListViewStyle(*list, *m_program.settings);
  // Only the upper list takes drops; the lower list is only a source.
  m_upperList->SetDropHandler([this](const QMimeData& data, int row, const QPoint& at) {
    return HandleDrop(data, row, at);
  });
}

void LayoutEditor::BuildMenus() {
  m_fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
  connect(AddAction(*m_fileMenu, "mnuFileSave", QStringLiteral("Save Layout")), &QAction::triggered,
          this, [this] { Save(); });
  connect(AddAction(*m_fileMenu, "mnuFileReload", QStringLiteral("Reload")), &QAction::triggered,
          this, [this] {
            // The meter is refreshed only when Reload reports success.
            if (m_session.Reload())
              UpdateMeter();
          });
  connect(AddAction(*m_fileMenu, "mnuFileSwitch", QStringLiteral("Switch Editor Mode")),
          &QAction::triggered, this, [this] { m_session.SwitchMode(); });
  m_fileMenu->addSeparator()->setObjectName(QStringLiteral("mnuFileSep1"));
  connect(
      AddAction(*m_fileMenu, "mnuFileSelectGameFolder", QStringLiteral("Select Game Folder...")),
      &QAction::triggered, this, [this] {
        // The callback is optional, and an empty result leaves the base folder unchanged.
        if (!m_callbacks.selectGameFolder)
          return;
        const QString folder = m_callbacks.selectGameFolder();
        if (!folder.isEmpty())
          m_session.SetBaseFolder(folder);
        UpdateCommands();
      });
  m_fileMenu->addSeparator()->setObjectName(QStringLiteral("mnuFileSep2"));
  connect(AddAction(*m_fileMenu, "mnuFileExit", QStringLiteral("Exit")), &QAction::triggered, this,
          [this] { RequestClose(); });

  m_viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
  m_viewMenu->setObjectName(QStringLiteral("mnuView"));
  QAction* explorer = AddAction(*m_viewMenu, "mnuViewExplorer", QStringLiteral("Layout Explorer"));
  explorer->setCheckable(true);
  connect(explorer, &QAction::toggled, this, [this](bool on) { ShowExplorer(on); });
  QAction* files = AddAction(*m_viewMenu, "mnuViewFiles", QStringLiteral("Layout Files"));
  files->setCheckable(true);
  connect(files, &QAction::toggled, this, [this](bool on) { ShowLower(on); });
  m_viewMenu->addSeparator();
  connect(AddAction(*m_viewMenu, "mnuViewBrowse", QStringLiteral("Browse Game Folder")),
          &QAction::triggered, this, [this] {
            BrowseFolderOrReport(*m_program.shell, *m_program.ui, *m_program.settings,
                                 *m_program.log, NearestExistingFolder(m_session.BaseFolder()),
                                 this);
          });
  const Settings& settings = *m_program.settings;
  // The caption is fixed when the menu is built and does not follow later setting changes.
  const QString openWith = settings.ExternalEditor()
                               ? QStringLiteral("Open With ") + settings.ExternalEditorName()
                               : QStringLiteral("Open With Notepad");
  connect(AddAction(*m_viewMenu, "mnuViewNotepad", openWith), &QAction::triggered, this, [this] {
    const LayoutContext& c = m_session.Context();
    OpenInEditorOrReport(*m_program.shell, c.ui, c.settings, c.log, c.layout.Filename(), this);
  });
  connect(AddAction(*m_viewMenu, "mnuViewComments", QStringLiteral("Script Comments")),
          &QAction::triggered, this, [this] {
            m_session.Context().ui.MessageBox(this, m_session.Comments(),
                                              QString::fromLatin1(kAppTitle), MsgButtons::kOK,
                                              MsgIcon::kInformation);
          });
  connect(AddAction(*m_viewMenu, "mnuViewLog", QStringLiteral("Log Window")), &QAction::triggered,
          this, [this] {
            if (m_callbacks.showLog)
              m_callbacks.showLog();
          });

  m_optionsMenu = menuBar()->addMenu(QStringLiteral("&Options"));
  m_optionsMenu->setObjectName(QStringLiteral("mnuOptions"));
  QMenu* font = m_optionsMenu->addMenu(QStringLiteral("Font Size"));
  font->setObjectName(QStringLiteral("mnuFontSize"));
  m_fontSizes = new QActionGroup(this);
  // These sizes match SetFontSize's clamp. Each action's data holds its size, so SetFontSize can
  // check the matching entry.
  for (int size : {8, 9, 10}) {
    QAction* a = font->addAction(QString::number(size));
    a->setObjectName(QStringLiteral("mnuFontSize(%1)").arg(size));
    a->setCheckable(true);
    a->setData(size);
    m_fontSizes->addAction(a);
    connect(a, &QAction::triggered, this, [this, size] { SetFontSize(size); });
  }
}

void LayoutEditor::BuildPopups() {
  m_upperListMenu = new QMenu(this);
  m_upperListMenu->setObjectName(QStringLiteral("mnuEditorPopup"));
  QMenu& up = *m_upperListMenu;
  // Reads the selection when an action fires, not when the menu is built.
  const auto rowsUp = [this] { return Selected(*m_upperList); };
  connect(AddAction(up, "mnuEditorCut", QStringLiteral("Cut")), &QAction::triggered, this,
          [this, rowsUp] { m_session.Cut(rowsUp(), false); });
  connect(AddAction(up, "mnuEditorCutAdd", QStringLiteral("Cut Add")), &QAction::triggered, this,
          [this, rowsUp] { m_session.Cut(rowsUp(), true); });
  connect(AddAction(up, "mnuEditorPaste", QStringLiteral("Paste")), &QAction::triggered, this,
          [this] {
            const QModelIndex current = m_upperList->currentIndex();
            // Pastes at the current row, or at -1 when there is none. The rows returned are then
            // selected.
            SelectRows(*m_upperList, m_session.Paste(current.isValid() ? current.row() : -1));
          });
  up.addSeparator();
  connect(AddAction(up, "mnuEditorFindParent", QStringLiteral("Find Parent")), &QAction::triggered,
          this, [this] {
            const QModelIndex current = m_upperList->currentIndex();
            // An invalid current index gives row -1; UpdateCommands disables the action in that
            // case.
            const int row = m_session.FindParent(m_session.Upper(), current.row());
            if (row >= 0)
              SelectRows(*m_upperList, {row});
          });
  up.addSeparator();
  connect(AddAction(up, "mnuEditorMoveFirst", QStringLiteral("Move First")), &QAction::triggered,
          this, [this, rowsUp] { SelectRows(*m_upperList, m_session.MoveFirst(rowsUp())); });
  connect(AddAction(up, "mnuEditorMoveLast", QStringLiteral("Move Last")), &QAction::triggered,
          this, [this, rowsUp] { SelectRows(*m_upperList, m_session.MoveLast(rowsUp())); });
  up.addSeparator();
  QAction* del = AddAction(up, "mnuEditorDelete", QStringLiteral("Delete"));
  // The shortcut is limited to the upper list, so Delete pressed elsewhere removes no rows. The
  // action is added to the list so the shortcut reaches it.
  del->setShortcut(QKeySequence::Delete);
  del->setShortcutContext(Qt::WidgetShortcut);
  m_upperList->addAction(del);
  connect(del, &QAction::triggered, this, [this, rowsUp] { m_session.Delete(rowsUp()); });
  connect(AddAction(up, "mnuEditorDeleteAll", QStringLiteral("Delete All")), &QAction::triggered,
          this, [this] { m_session.DeleteAll(); });
  connect(m_upperList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Command states are refreshed right before the menu opens, so they match this moment.
    UpdateCommands();
    m_upperListMenu->popup(m_upperList->viewport()->mapToGlobal(at));
  });

  m_lowerListMenu = new QMenu(this);
  m_lowerListMenu->setObjectName(QStringLiteral("mnuFilesPopup"));
  QMenu& low = *m_lowerListMenu;
  const auto rowsLow = [this] { return Selected(*m_lowerList); };
  connect(AddAction(low, "mnuFilesCopy", QStringLiteral("Copy")), &QAction::triggered, this,
          [this, rowsLow] { m_session.Copy(rowsLow(), false); });
  connect(AddAction(low, "mnuFilesCopyAdd", QStringLiteral("Copy Add")), &QAction::triggered, this,
          [this, rowsLow] { m_session.Copy(rowsLow(), true); });
  low.addSeparator();
  connect(AddAction(low, "mnuFilesFindParent", QStringLiteral("Find Parent")), &QAction::triggered,
          this, [this] {
            const int row =
                m_session.FindParent(m_session.Lower(), m_lowerList->currentIndex().row());
            if (row >= 0)
              SelectRows(*m_lowerList, {row});
          });
  connect(m_lowerList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateCommands();
    m_lowerListMenu->popup(m_lowerList->viewport()->mapToGlobal(at));
  });

  m_explorerMenu = new QMenu(this);
  m_explorerMenu->setObjectName(QStringLiteral("mnuTreePopup"));
  connect(AddAction(*m_explorerMenu, "mnuTreeFindInEditor", QStringLiteral("Find In Editor")),
          &QAction::triggered, this, [this] { FindFromTree(true); });
  connect(AddAction(*m_explorerMenu, "mnuTreeFindInLayout", QStringLiteral("Find In Layout")),
          &QAction::triggered, this, [this] { FindFromTree(false); });
  connect(m_explorer, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex node = m_explorer->indexAt(at);
    // File nodes and empty space get no menu.
    if (!node.isValid() ||
        node.data(LayoutTreeModel::kKindRole).toInt() == LayoutTreeModel::kFileNode) {
      return;
    }
    // Making the node current lets FindFromTree read it from currentIndex.
    m_explorer->setCurrentIndex(node);
    UpdateCommands();
    m_explorerMenu->popup(m_explorer->viewport()->mapToGlobal(at));
  });

  // This menu is not tied to a widget; HandleDrop pops it up after a folder from the tree is
  // dropped.
  m_insertMenu = new QMenu(this);
  m_insertMenu->setObjectName(QStringLiteral("mnuInsertFromLayout"));
  for (const InsertChoice& c : kInsertChoices) {
    QAction* a = AddAction(*m_insertMenu, c.name, QString::fromLatin1(c.caption));
    // The choice is captured by value for each action.
    const TreeInsert choice = c.choice;
    connect(a, &QAction::triggered, this, [this, choice] { InsertFromTree(choice); });
  }
}

QAction* LayoutEditor::Action(const QString& objectName) const {
  // Returns null for an unknown name, and every caller dereferences the result, so each name used
  // must exist.
  return findChild<QAction*>(objectName);
}

void LayoutEditor::LoadLayoutEditor(const QString& baseFolder) {
  m_session.LoadLayoutEditor(baseFolder);
  AfterLoad();
}

void LayoutEditor::LoadScriptEditor(const std::vector<qint32>& fileList, const QString& baseFolder,
                                    int mode, const QString& message) {
  m_session.LoadScriptEditor(fileList, baseFolder, mode, message);
  AfterLoad();
}

void LayoutEditor::LoadLayoutViewer() {
  m_session.LoadLayoutViewer();
  AfterLoad();
}

void LayoutEditor::AfterLoad() {
  const bool viewer = m_session.Viewer();
  m_explorer->expand(m_session.Tree().RootIndex());
  for (EditorListView* list : {m_upperList, m_lowerList}) {
    // The viewer allows a single selection, no dragging, and no drops onto the upper list.
    list->setSelectionMode(viewer ? QAbstractItemView::SingleSelection
                                  : QAbstractItemView::ExtendedSelection);
    list->setDragEnabled(!viewer);
  }
  if (viewer) {
    m_upperList->SetDropHandler({});
    m_explorer->setDragEnabled(false);
  }
  m_fileMenu->menuAction()->setVisible(!viewer);
  Action(QStringLiteral("mnuViewBrowse"))->setVisible(!viewer);
  Action(QStringLiteral("mnuViewComments"))->setVisible(!viewer);
  Action(QStringLiteral("mnuTreeFindInEditor"))->setVisible(!viewer);
  for (QAction* a : m_upperListMenu->actions())
    a->setVisible(!viewer);
  for (QAction* a : m_lowerListMenu->actions())
    a->setVisible(!viewer || a->objectName() == QStringLiteral("mnuFilesFindParent"));
  // Turns the upper popup's Find Parent back on after the loop above hid it in the viewer.
  Action(QStringLiteral("mnuEditorFindParent"))->setVisible(true);
  Action(QStringLiteral("mnuViewFiles"))
      ->setText(viewer ? QStringLiteral("Layer 1 Files") : QStringLiteral("Layout Files"));
  // Must run before ApplyMode, which reads the checked state of mnuViewFiles set here.
  LoadViewSettings();
  ApplyMode();
}

void LayoutEditor::ApplyMode() {
  setWindowTitle(m_session.WindowTitle());
  m_upperList->setAccessibleName(m_session.Upper().Title());
  m_lowerList->setAccessibleName(m_session.Lower().Title());
  const bool lower = m_session.LowerAvailable();
  QAction* files = Action(QStringLiteral("mnuViewFiles"));
  files->setEnabled(lower);
  {
    // Blocks toggled so ShowLower is not called from here; it is called once, explicitly, below.
    QSignalBlocker block(files);
    // Back from REMOVE, MOVE FIRST shows its choices again.
    if (!lower || m_session.Mode() == kEditorMoveFirst)
      files->setChecked(lower);
  }
  ShowLower(files->isChecked());
  UpdateCommands();
  UpdateMeter();
}

void LayoutEditor::ShowLower(bool show) {
  if (show && m_session.LowerAvailable()) {
    // The lower list is filled lazily on its first show. The window is disabled during the fill so
    // no input arrives meanwhile.
    if (!m_session.LowerFilled()) {
      m_lowerList->hide();
      setEnabled(false);
      m_session.FillLower();
      setEnabled(true);
    }
    m_lowerList->show();
  } else {
    m_lowerList->hide();
  }
}

void LayoutEditor::ShowExplorer(bool show) {
  m_explorer->setVisible(show);
}

void LayoutEditor::SetFontSize(int size) {
  // A stored 12 becomes 10, and a 7 becomes 8.
  m_fontSize = std::clamp(size, 8, 10);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  // Falls back to the system fixed font when Courier New does not resolve to a fixed-pitch face.
  // The indentation from DisplayTextFor only lines up with equal-width characters.
  if (!QFontInfo(font).fixedPitch())
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(m_fontSize);
  for (QAbstractItemView* view :
       std::initializer_list<QAbstractItemView*>{m_explorer, m_upperList, m_lowerList}) {
    view->setFont(font);
  }
  for (QAction* a : m_fontSizes->actions())
    a->setChecked(a->data().toInt() == m_fontSize);
}

void LayoutEditor::LoadViewSettings() {
  const Settings& s = *m_program.settings;
  SetFontSize(s.ReadAttribute(Form() + QStringLiteral("/font"), QStringLiteral("size"),
                              qint16{kDefaultFontSize}));
  const bool explorer =
      s.ReadAttribute(Form() + QStringLiteral("/explorer"), QStringLiteral("visible"), true);
  QAction* explorerEntry = Action(QStringLiteral("mnuViewExplorer"));
  explorerEntry->setChecked(explorer);
  ShowExplorer(explorer);
  const int tree =
      m_program.PixelsX(s.ReadAttribute(Form(), QStringLiteral("width"), kDefaultExplorerTwips));
  const int name = m_program.PixelsX(s.ReadAttribute(Form() + QStringLiteral("/columnname"),
                                                     QStringLiteral("width"), kDefaultNameTwips));
  const int size = m_program.PixelsX(s.ReadAttribute(Form() + QStringLiteral("/columnsize"),
                                                     QStringLiteral("width"), kDefaultSizeTwips));
  for (EditorListView* list : {m_upperList, m_lowerList}) {
    list->setColumnWidth(EntryListModel::kNameColumn, name);
    list->setColumnWidth(EntryListModel::kSizeColumn, size);
  }
  FormPosition defaults{kOffsetTwips, kOffsetTwips, kWidthTwips, kHeightTwips};
  // With an owner, the default position is 600 twips right of and below the owner's frame;
  // otherwise it is 600, 600.
  if (const QWidget* owner = m_owner.data()) {
    const QRect main = owner->frameGeometry();
    defaults.left = m_program.TwipsX(main.left()) + kOffsetTwips;
    defaults.top = m_program.TwipsY(main.top()) + kOffsetTwips;
  }
  LoadFormPosition(*this, QStringLiteral("frmeditor"), true, defaults, m_program);
  // The lists get the remaining width, and at least one pixel.
  m_splitter->setSizes({tree, std::max(width() - tree, 1)});
  {
    // Blocked so setting the check does not call ShowLower before ApplyMode runs.
    QSignalBlocker block(Action(QStringLiteral("mnuViewFiles")));
    // Shown where the upper list starts as a choice from it: MOVE FIRST and
    // the viewer's second layer. LAYOUT EDITOR already lists everything.
    Action(QStringLiteral("mnuViewFiles"))
        ->setChecked(m_session.Viewer() || m_session.Mode() == kEditorMoveFirst);
  }
}

void LayoutEditor::SaveViewSettings() {
  Settings& s = *m_program.settings;
  // Writes section "frmeditor" under "/forms", which is the same place LoadViewSettings reads the
  // explorer width from via Form().
  const auto write = [&s](const QString& section, const char* attribute, qint64 value) {
    s.WriteAttribute(QStringLiteral("/forms"), section, QString::fromLatin1(attribute),
                     QString::number(value));
  };
  s.WriteAttribute(Form(), QStringLiteral("font"), QStringLiteral("size"),
                   QString::number(m_fontSize));
  s.WriteAttribute(Form(), QStringLiteral("explorer"), QStringLiteral("visible"),
                   Action(QStringLiteral("mnuViewExplorer"))->isChecked() ? QStringLiteral("1")
                                                                          : QStringLiteral("0"));
  // A hidden explorer leaves the stored width unchanged.
  if (m_explorer->isVisible())
    write(QStringLiteral("frmeditor"), "width", m_program.TwipsX(m_explorer->width()));
  // Widths come from the upper list only; loading gives both lists the same widths.
  s.WriteAttribute(Form(), QStringLiteral("columnname"), QStringLiteral("width"),
                   QString::number(m_program.TwipsX(m_upperList->columnWidth(0))));
  s.WriteAttribute(Form(), QStringLiteral("columnsize"), QStringLiteral("width"),
                   QString::number(m_program.TwipsX(m_upperList->columnWidth(1))));
  tolvar::SaveFormPosition(*this, QStringLiteral("frmeditor"), true, m_program);
}

void LayoutEditor::UpdateMeter() {
  const LayoutFile& lyt = m_session.Context().layout;
  qint64 listed = 0;
  for (qint32 e : m_session.Upper().Entries())
    listed += lyt.GetSize(e);
  // A disc size of 0 is raised to 1 to avoid dividing by zero.
  const qint64 total = std::max<qint64>(lyt.DiscSize(), 1);
  // Example: 350 MB listed of a 700 MB disc gives 500 of 1000 steps. An overfull list is capped at
  // 1000.
  m_meter->setValue(static_cast<int>(std::min<qint64>(listed * kMeterSteps / total, kMeterSteps)));
  const QLocale locale;
  const QString text = QStringLiteral("%1 of %2 KB, %3 rows")
                           .arg(locale.toString((listed + 1023) / 1024),
                                locale.toString((lyt.DiscSize() + 1023) / 1024),
                                locale.toString(m_session.Upper().rowCount()));
  m_meter->setFormat(text);
  m_meter->setAccessibleDescription(text);
}

// Recomputes every command's state from the current mode, rows, selections and marks.
void LayoutEditor::UpdateCommands() {
  const bool viewer = m_session.Viewer();
  const bool edit = !viewer;
  const bool upperRows = m_session.Upper().rowCount() > 0;
  // Checks for a missing selection model before asking it for a selection.
  const bool upperSelected =
      m_upperList->selectionModel() && m_upperList->selectionModel()->hasSelection();
  const bool lowerSelected =
      m_lowerList->selectionModel() && m_lowerList->selectionModel()->hasSelection();
  Action(QStringLiteral("mnuFileSave"))->setEnabled(edit && upperRows);
  Action(QStringLiteral("mnuFileReload"))->setEnabled(m_session.CanReload());
  Action(QStringLiteral("mnuFileSwitch"))->setEnabled(m_session.CanSwitchMode());
  Action(QStringLiteral("mnuFileSelectGameFolder"))
      ->setEnabled(edit && static_cast<bool>(m_callbacks.selectGameFolder));
  Action(QStringLiteral("mnuViewBrowse"))->setEnabled(!m_session.BaseFolder().isEmpty());
  Action(QStringLiteral("mnuViewComments"))->setEnabled(!m_session.Comments().isEmpty());
  Action(QStringLiteral("mnuViewLog"))->setEnabled(static_cast<bool>(m_callbacks.showLog));
  for (const char* name : {"mnuEditorCut", "mnuEditorCutAdd", "mnuEditorMoveFirst",
                           "mnuEditorMoveLast", "mnuEditorDelete"}) {
    Action(QString::fromLatin1(name))->setEnabled(edit && upperSelected);
  }
  Action(QStringLiteral("mnuEditorPaste"))->setEnabled(edit && m_session.CanPaste());
  Action(QStringLiteral("mnuEditorDeleteAll"))->setEnabled(edit && upperRows);
  Action(QStringLiteral("mnuEditorFindParent"))->setEnabled(m_upperList->currentIndex().isValid());
  Action(QStringLiteral("mnuFilesCopy"))->setEnabled(edit && lowerSelected);
  Action(QStringLiteral("mnuFilesCopyAdd"))->setEnabled(edit && lowerSelected);
  Action(QStringLiteral("mnuFilesFindParent"))->setEnabled(m_lowerList->currentIndex().isValid());
  Action(QStringLiteral("mnuTreeFindInLayout"))->setEnabled(viewer || m_session.LowerAvailable());
  // 6 is the number of entries in kInsertChoices.
  for (int i = 0; i < 6; ++i) {
    Action(QStringLiteral("mnuInsertFromLayout(%1)").arg(i))
        ->setVisible(m_session.TreeChoiceVisible(kInsertChoices[i].choice));
  }
}

std::vector<int> LayoutEditor::Selected(const EditorListView& list) const {
  std::vector<int> rows;
  if (!list.selectionModel())
    return rows;
  // Collects every row in any selected range, whatever the column, then sorts and deduplicates
  // them.
  for (const QItemSelectionRange& range : list.selectionModel()->selection()) {
    for (int r = range.top(); r <= range.bottom(); ++r)
      rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void LayoutEditor::SelectRows(EditorListView& list, const std::vector<int>& rows, bool alone) {
  QItemSelectionModel* model = list.selectionModel();
  // With no rows, the existing selection is left as it is.
  if (!model || rows.empty())
    return;
  QItemSelection selection;
  const int last = list.model()->columnCount() - 1;
  size_t i = 0;
  while (i < rows.size()) {
    size_t j = i;
    // Groups runs of consecutive rows into one range across all columns. For example, {2,3,4,7}
    // becomes ranges 2–4 and 7; only neighbours are compared, so ascending input gives the fewest
    // ranges.
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
      ++j;
    selection.select(list.model()->index(rows[i], 0), list.model()->index(rows[j], last));
    i = j + 1;
  }
  model->select(selection,
                (alone ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select));
  // Moves the current index to the first row without changing the selection just made.
  model->setCurrentIndex(list.model()->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
  list.scrollTo(list.model()->index(rows.front(), 0));
  list.setFocus();
  UpdateCommands();
}

bool LayoutEditor::HandleDrop(const QMimeData& data, int row, const QPoint& globalPos) {
  // Drop data is tried in order: editor rows, then tree paths, then local files. The return value
  // tells whether the drop was taken.
  if (m_session.Viewer())
    return false;
  QString source;
  std::vector<qint32> entries;
  if (DecodeEditorRows(data, source, entries)) {
    // Rows from the upper list itself are moved. Their rows are found with RowOf, and entries no
    // longer listed are skipped. Rows from another list are inserted as entries.
    if (source == m_session.Upper().Name()) {
      std::vector<int> rows;
      for (qint32 e : entries) {
        const int r = m_session.Upper().RowOf(e);
        if (r >= 0)
          rows.push_back(r);
      }
      SelectRows(*m_upperList, m_session.MoveRows(rows, row));
    } else {
      SelectRows(*m_upperList, m_session.InsertEntries(entries, row));
    }
    return true;
  }
  const QString treeMime = QString::fromLatin1(kLayoutPathMime);
  if (data.hasFormat(treeMime)) {
    const QString path = QString::fromUtf8(data.data(treeMime));
    if (!m_session.TreeDropAllowed(path))
      return false;
    // A non-folder node is inserted at once. A folder asks how much to insert through the insert
    // menu, which keeps the path and row for InsertFromTree.
    if (!m_session.TreeNodeIsFolder(path)) {
      SelectRows(*m_upperList,
                 m_session.InsertEntries(m_session.TreeEntries(path, TreeInsert::kFolder), row));
      return true;
    }
    m_pendingTreePath = path;
    m_pendingRow = row;
    // Updates which insert choices are visible for this tree state before the menu opens.
    UpdateCommands();
    m_insertMenu->popup(globalPos);
    return true;
  }
  if (data.hasUrls()) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
      // Only local files are passed on; other URLs are dropped.
      if (url.isLocalFile())
        paths << url.toLocalFile();
    }
    const std::vector<int> placed = m_session.DropHostPaths(paths, row);
    SelectRows(*m_upperList, placed);
    // The drop counts as taken only when something was placed.
    return !placed.empty();
  }
  return false;
}

void LayoutEditor::InsertFromTree(TreeInsert choice) {
  // An empty path means the menu did not come from a drop or was already used. The path is cleared
  // before inserting, so a second trigger does nothing.
  if (m_pendingTreePath.isEmpty())
    return;
  const std::vector<qint32> entries = m_session.TreeEntries(m_pendingTreePath, choice);
  const int row = m_pendingRow;
  m_pendingTreePath.clear();
  SelectRows(*m_upperList, m_session.InsertEntries(entries, row));
}

void LayoutEditor::FindFromTree(bool inUpper) {
  const QString path = m_explorer->currentIndex().data(LayoutTreeModel::kPathRole).toString();
  if (path.isEmpty())
    return;
  // Finding in the layout from the viewer tries the upper list first and stops there on a hit.
  if (!inUpper && m_session.Viewer()) {
    // The viewer finds the folder in whichever layer holds it.
    const int row = m_session.RowOfPath(m_session.Upper(), path);
    if (row >= 0) {
      SelectRows(*m_upperList, {row});
      return;
    }
  }
  EditorListView& list = inUpper ? *m_upperList : *m_lowerList;
  if (!inUpper)
    Action(QStringLiteral("mnuViewFiles"))->setChecked(true);
  const int row = m_session.RowOfPath(inUpper ? m_session.Upper() : m_session.Lower(), path);
  if (row >= 0)
    SelectRows(list, {row});
}

void LayoutEditor::Save() {
  // A successful save closes the window; m_closing skips the close question in closeEvent.
  if (m_session.Save()) {
    m_closing = true;
    close();
  }
}

bool LayoutEditor::RequestClose() {
  // Returns false when the session refuses to close, and then leaves the window open.
  if (!m_closing && !m_session.CloseRequest())
    return false;
  m_closing = true;
  close();
  return true;
}

void LayoutEditor::closeEvent(QCloseEvent* event) {
  // Closing from the title bar also arrives here, and m_closing keeps the question from being
  // asked twice. Accepting then tells the session, saves the view settings and calls the `closed`
  // callback, in that order.
  if (!m_closing && !m_session.CloseRequest()) {
    event->ignore();
    return;
  }
  m_closing = true;
  m_session.Closed();
  SaveViewSettings();
  event->accept();
  if (m_callbacks.closed)
    m_callbacks.closed();
}

}  // namespace tolvar
