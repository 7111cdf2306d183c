// SPDX-License-Identifier: MIT
#include "gui/log/LogWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QVBoxLayout>

#include "gui/core/BrowseFolder.h"
#include "gui/core/ExternalEditor.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/FileSystem.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/PathNames.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/core/UserInterface.h"
#include "gui/log/LogItemDelegate.h"
#include "gui/widgets/FormGeometry.h"
#include "gui/widgets/ListViewStyle.h"

namespace tolvar {
namespace {

// Sizes are in twips; the context turns them into pixels with PixelsX/PixelsY and back with
// TwipsX/TwipsY.
constexpr qint32 kDefaultWidthTwips = 6120;
constexpr qint32 kMinWidthTwips = 900;
constexpr qint32 kMinHeightTwips = 1500;

// Each action gets an object name besides its caption; the action is returned so the caller can
// connect it.
QAction* AddAction(QMenu& menu, const char* objectName, const QString& caption) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(QString::fromLatin1(objectName));
  return action;
}

}  // namespace

// A stored size outside the offered range is brought to its nearer end: 12 becomes 10 and 0
// becomes 8.
int ClampLogFontSize(int size) {
  return qBound(LogWindow::kMinFontSize, size, LogWindow::kMaxFontSize);
}

// CR LF ends every line, the last included: an entry "Saved" with tool tip "a.txt" gives "Saved
// (a.txt)" followed by CR LF.
QString LogFileText(const LogModel& log) {
  QString text;
  for (const LogEntry& e : log.entries()) {
    text += e.text;
    if (!e.toolTip.isEmpty())
      text += QStringLiteral(" (") + e.toolTip + QLatin1Char(')');
    text += QStringLiteral("\r\n");
  }
  return text;
}

LogWindow::LogWindow(ProgramContext& context, QWidget& mainWindow)
    : QWidget(nullptr, Qt::Window), m_context(context), m_mainWindow(mainWindow) {
  setObjectName(QStringLiteral("frmLog"));
  setWindowTitle(QStringLiteral("TolvarGUI Log"));
  m_logList = new QListView(this);
  m_logList->setObjectName(QStringLiteral("lvwLog"));
  m_logList->setAccessibleName(QStringLiteral("Log"));
  m_logList->setModel(context.log);
  m_logList->setItemDelegate(new LogItemDelegate(m_logList));
  m_logList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Uniform item sizes let the view skip measuring each row, which matters as the log grows.
  m_logList->setUniformItemSizes(true);
  m_logList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_logList->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_logList);
  // BuildMenus puts the menu bar into layout(), so the layout has to exist before this call.
  BuildMenus();
  setMinimumSize(context.PixelsX(kMinWidthTwips), context.PixelsY(kMinHeightTwips));
  // Every addition to the log scrolls the list to its newest entry.
  connect(context.log, &LogModel::entriesAdded, m_logList, &QListView::scrollToBottom);
  connect(m_logList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The entries are enabled for the current focus before the menu shows; the click point is in
    // viewport coordinates, hence the mapping.
    UpdateContextMenu();
    m_popupMenu->popup(m_logList->viewport()->mapToGlobal(at));
  });
}

LogWindow::~LogWindow() = default;

void LogWindow::BuildMenus() {
  auto* bar = new QMenuBar(this);
  bar->setObjectName(QStringLiteral("mnuLogBar"));
  layout()->setMenuBar(bar);
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuLogFile"));
  connect(AddAction(*file, "mnuLogSave", QStringLiteral("Save...")), &QAction::triggered, this,
          &LogWindow::SaveLog);
  connect(AddAction(*file, "mnuLogClear", QStringLiteral("Clear")), &QAction::triggered, this,
          [this] { m_context.log->ClearComments(); });
  file->addSeparator();
  // Exit only hides the window, the same as closing it.
  connect(AddAction(*file, "mnuLogExit", QStringLiteral("Exit")), &QAction::triggered, this,
          &QWidget::hide);

  QMenu* options = bar->addMenu(QStringLiteral("&Options"));
  options->setObjectName(QStringLiteral("mnuLogOptions"));
  QMenu* sizes = options->addMenu(QStringLiteral("Font Size"));
  sizes->setObjectName(QStringLiteral("mnuFontSize"));
  // An action group is exclusive by default, so only one size is checked at a time. The captions
  // are the bare numbers 8, 9 and 10, which SetFontSize compares against.
  m_fontSizes = new QActionGroup(this);
  for (int size = kMinFontSize; size <= kMaxFontSize; ++size) {
    QAction* action = sizes->addAction(QString::number(size));
    action->setObjectName(QStringLiteral("mnuFontSize(%1)").arg(size));
    action->setCheckable(true);
    m_fontSizes->addAction(action);
    connect(action, &QAction::triggered, this, [this, size] { SetFontSize(size); });
  }

  // The popup menu is built once; UpdateContextMenu enables its entries each time it opens.
  m_popupMenu = new QMenu(this);
  m_popupMenu->setObjectName(QStringLiteral("mnuLogPopup"));
  m_copyAction = AddAction(*m_popupMenu, "mnuLogCopy", QStringLiteral("Copy"));
  m_copyAllAction = AddAction(*m_popupMenu, "mnuLogCopyAll", QStringLiteral("Copy All"));
  m_browseFolderAction =
      AddAction(*m_popupMenu, "mnuLogBrowseFolder", QStringLiteral("Browse Folder"));
  m_openWithAction =
      AddAction(*m_popupMenu, "mnuLogOpenWith", QStringLiteral("Open With Text Editor"));
  connect(m_copyAction, &QAction::triggered, this, &LogWindow::CopySelected);
  connect(m_copyAllAction, &QAction::triggered, this, &LogWindow::CopyAll);
  connect(m_browseFolderAction, &QAction::triggered, this, &LogWindow::BrowseFolder);
  connect(m_openWithAction, &QAction::triggered, this, &LogWindow::OpenWithEditor);
}

void LogWindow::SetCurrentTitle(std::function<QString(const QString&)> currentTitle) {
  m_currentTitle = std::move(currentTitle);
}

void LogWindow::Load() {
  setWindowIcon(m_mainWindow.windowIcon());
  // The stored size defaults to kMinFontSize when absent and is clamped before use.
  SetFontSize(ClampLogFontSize(m_context.settings->ReadAttribute(
      QStringLiteral("/forms/frmlog/font"), QStringLiteral("size"), qint16{kMinFontSize})));
  // With an external editor set, the entry names that editor instead of the generic caption.
  if (m_context.settings->ExternalEditor())
    m_openWithAction->setText(QStringLiteral("Open With ") +
                              m_context.settings->ExternalEditorName());
  ApplyListViewStyle(*m_logList, *m_context.settings);
}

void LogWindow::LoadPosition() {
  const QRect main = m_mainWindow.frameGeometry();
  // The spot beside the main window: left edge at its frame's right edge, same top, default width
  // and the main window's height, all in twips for FormPosition.
  const FormPosition beside{m_context.TwipsX(main.left() + main.width()),
                            m_context.TwipsY(main.top()), kDefaultWidthTwips,
                            m_context.TwipsY(m_mainWindow.height())};
  LoadFormPosition(*this, QStringLiteral("frmlog"), true, beside, m_context);
}

void LogWindow::Unload() {
  SaveFormPosition(*this, QStringLiteral("frmlog"), true, m_context);
  m_context.settings->WriteAttribute(QStringLiteral("/forms/frmlog"), QStringLiteral("font"),
                                     QStringLiteral("size"), QString::number(m_fontSize), false);
  // The flag lets closeEvent accept this one close; every other close only hides the window.
  m_unloading = true;
  close();
}

void LogWindow::closeEvent(QCloseEvent* event) {
  if (m_unloading) {
    event->accept();
    return;
  }
  // Ignoring the event keeps the window alive, so ShowOrRaise can bring it back as it was.
  event->ignore();
  hide();
}

void LogWindow::ShowOrRaise() {
  show();
  raise();
  activateWindow();
}

void LogWindow::AlignLeft() {
  show();
  const QRect main = m_mainWindow.frameGeometry();
  // frameWidth is both side borders together. With the main frame at x=500, a width of 400 and 16
  // pixels of borders, x = 500 - 400 - 16 = 84, so this frame's right edge meets x=500.
  const int frameWidth = frameGeometry().width() - width();
  PlaceFrame(QPoint(main.left() - width() - frameWidth, main.top()));
}

void LogWindow::AlignRight() {
  show();
  const QRect main = m_mainWindow.frameGeometry();
  PlaceFrame(QPoint(main.left() + main.width(), main.top()));
}

void LogWindow::PlaceFrame(const QPoint& topLeft) {
  const FormPosition position{m_context.TwipsX(topLeft.x()), m_context.TwipsY(topLeft.y()),
                              m_context.TwipsX(width()), m_context.TwipsY(m_mainWindow.height())};
  ApplyFormPosition(*this, position, true, m_context);
}

void LogWindow::SetFontSize(int size) {
  m_fontSize = ClampLogFontSize(size);
  QFont font = m_logList->font();
  font.setPointSize(m_fontSize);
  m_logList->setFont(font);
  // Only the action whose caption equals the clamped size is checked: size 9 checks "9".
  for (QAction* action : m_fontSizes->actions())
    action->setChecked(action->text() == QString::number(m_fontSize));
}

QString LogWindow::ProposedSaveName() const {
  // With no title callback, or an empty title, the application title is used; a title "Game" gives
  // "Game LOG.txt".
  const QString title = m_currentTitle ? m_currentTitle(m_tag) : QString();
  return (title.isEmpty() ? QString::fromLatin1(kAppTitle) : title) + QStringLiteral(" LOG.txt");
}

void LogWindow::SaveLog() {
  const QString file = SaveFileDialog(
      *m_context.ui, *m_context.settings,
      QStringLiteral("Text Documents (*.txt)|*.txt|All files (*.*)|*.*"), ProposedSaveName(),
      QStringLiteral("txt"), QString(), QStringLiteral("Save Log"), kDialogDefault, this);
  // A cancelled dialog gives an empty name, and nothing is written.
  if (!file.isEmpty())
    WriteLogFile(file);
}

bool LogWindow::WriteLogFile(const QString& path) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
  // any of the three steps leaves the old file as it was and falls through to the message.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(LogFileText(*m_context.log).toUtf8()) >= 0 &&
      file.commit()) {
    return true;
  }
  m_context.ui->MessageBox(this,
                           QStringLiteral("The log could not be saved to\r\n") + path +
                               QStringLiteral("\r\n") + file.errorString(),
                           QString::fromLatin1(kAppTitle), MsgButtons::kOK, MsgIcon::kExclamation);
  return false;
}

void LogWindow::CopySelected() {
  QStringList texts;
  const auto& entries = m_context.log->entries();
  for (int row : SelectedRows(*m_logList))
    texts << entries[size_t(row - 1)].text;
  // Lines are joined with CR LF and, unlike the saved file, carry no tool tips and no final line
  // end.
  QGuiApplication::clipboard()->setText(texts.join(QStringLiteral("\r\n")));
}

void LogWindow::CopyAll() {
  QGuiApplication::clipboard()->setText(m_context.log->AllText());
}

QString LogWindow::FocusedToolTip() const {
  const int row = FocusedRow(*m_logList);
  // A focused row of 0 or less means none is focused, and the empty result disables the commands
  // that use it.
  return row > 0 ? m_context.log->entries()[size_t(row - 1)].toolTip : QString();
}

int LogWindow::FocusedLaunchKind() const {
  const int row = FocusedRow(*m_logList);
  return row > 0 ? m_context.log->entries()[size_t(row - 1)].launchAs : kLaunchNone;
}

void LogWindow::BrowseFolder() {
  const QString tip = FocusedToolTip();
  if (!tip.isEmpty())
    BrowseFolderOrReport(*m_context.shell, *m_context.ui, *m_context.settings, *m_context.log,
                         NearestExistingFolder(tip), this);
}

void LogWindow::OpenWithEditor() {
  const QString tip = FocusedToolTip();
  // Only an existing path that is not a directory is opened in the editor.
  if (!tip.isEmpty() && FileExists(tip) && !IsDirectory(tip))
    OpenInEditorOrReport(*m_context.shell, *m_context.ui, *m_context.settings, *m_context.log, tip,
                         this);
}

void LogWindow::UpdateContextMenu() {
  const int kind = FocusedLaunchKind();
  m_copyAction->setEnabled(SelectedCount(*m_logList) > 0);
  m_copyAllAction->setEnabled(m_context.log->rowCount() > 0);
  // Browse works for folder and file entries; Open With only for file entries.
  m_browseFolderAction->setEnabled(kind == kLaunchFolder || kind == kLaunchFile);
  m_openWithAction->setEnabled(kind == kLaunchFile);
}

}  // namespace tolvar
