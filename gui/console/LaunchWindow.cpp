// SPDX-License-Identifier: MIT
#include "gui/console/LaunchWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/console/ConsoleServices.h"
#include "gui/console/ConsoleWindows.h"
#include "gui/console/LaunchTask.h"
#include "gui/console/SafeName.h"
#include "gui/console/ShortcutRows.h"
#include "gui/console/WindowParts.h"
#include "gui/core/ProgramContext.h"
#include "gui/remote/ClosingGuard.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/widgets/ValueLabel.h"
#include "gui/workspace/Workspace.h"

namespace tolvar {
namespace {

// Column 1 of the shortcut tree holds the XBE path, and column 0 holds the name. SaveShortcuts
// reads both back when it rebuilds the rows.
constexpr int kPathColumn = 1;

}  // namespace

// The FTP client lives as long as the window. The closing guard is built over that client and
// m_session, so it must come after both. Every mode method appends to m_column, so a window takes
// exactly one of them.
LaunchWindow::LaunchWindow(ConsoleServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_ftp(std::make_unique<remote::FtpClient>()) {
  setObjectName(L("frmLaunchXBE"));
  m_guard = std::make_unique<remote::ClosingGuard>(*m_ftp, m_session, remote::ClosingRules::kOther);
  m_column = new QVBoxLayout(this);
}

// Storing the position under kFormName lets RestorePosition reopen the next window of this form
// where this one stood.
LaunchWindow::~LaunchWindow() {
  console::StorePosition(*this, kFormName, m_services.context);
}

// The launch and shutdown layout is a bold task line, then a detail label that takes the spare
// height, then a lone Cancel button. The resize comes before RestorePosition because the default
// corner is computed from the window's current size.
void LaunchWindow::BuildProgress(const QString& caption, const QString& task) {
  setWindowTitle(caption);
  setAccessibleName(caption);
  m_task = new ValueLabel(L("lblTask"), L("Task"), this);
  QFont bold = m_task->font();
  bold.setBold(true);
  m_task->setFont(bold);
  m_task->SetValue(task);
  m_detail = new ValueLabel(L("lblDetail"), L("Details"), this);
  m_detail->setWordWrap(true);
  m_detail->setMinimumHeight(60);
  m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_column->addWidget(m_task);
  m_column->addWidget(m_detail, 1);
  BuildButtons(false);
  resize(340, 150);
  console::RestorePosition(*this, kFormName, parentWidget(), m_services.context);
}

// A leading stretch right-aligns the buttons. OK runs SaveShortcuts, which accepts only when
// saving succeeds. Cancel goes through the overridden reject, so the closing guard decides.
void LaunchWindow::BuildButtons(bool withOK) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  if (withOK) {
    m_okButton = Named(new QPushButton(L("OK"), this), "cmdOK", "OK");
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &LaunchWindow::SaveShortcuts);
    buttons->addWidget(m_okButton);
  }
  m_cancelButton = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  connect(m_cancelButton, &QPushButton::clicked, this, &LaunchWindow::reject);
  buttons->addWidget(m_cancelButton);
  m_column->addLayout(buttons);
}

// A trailing backslash is cut, so "E:\Games\a.xbe\" becomes "E:\Games\a.xbe". Without a title,
// m_title comes from XbeFileName of the path, and the task line reads "Launching XBE...".
void LaunchWindow::LaunchShortcut(const QString& title, const QString& xbePath) {
  m_mode = Mode::kLaunch;
  m_xbePath = xbePath;
  if (m_xbePath.endsWith(QLatin1Char('\\')))
    m_xbePath.chop(1);
  m_title = title.isEmpty() ? XbeFileName(m_xbePath) : title;
  BuildProgress(L("Launch Shortcut"),
                title.isEmpty() ? L("Launching XBE...") : L("Launching ") + title + L("..."));
}

void LaunchWindow::ShutdownXbox() {
  m_mode = Mode::kShutdown;
  BuildProgress(L("Shutdown Xbox"), L("Shutdown Xbox"));
}

// The suggested title is shown already in its safe form, and KeepSafeName holds later typing to
// that form. The XBE path is only displayed and goes to SaveShortcuts unchanged.
void LaunchWindow::CreateShortcut(const QString& title, const QString& xbePath) {
  m_mode = Mode::kCreateShortcut;
  m_xbePath = xbePath;
  setWindowTitle(L("Xbox Shortcuts"));
  setAccessibleName(L("Xbox Shortcuts"));
  auto* heading = Named(new QLabel(L("Create Shortcut"), this), "lblHeading", "Create Shortcut");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  auto* prompt = Named(new QLabel(L("Enter a name for this shortcut"), this), "lblPrompt",
                       "Enter a name for this shortcut");
  m_titleEdit = Named(new QLineEdit(this), "txtTitle", "Shortcut name");
  m_titleEdit->setText(SafeNameForm(title));
  console::KeepSafeName(*m_titleEdit);
  prompt->setBuddy(m_titleEdit);
  auto* path = new ValueLabel(L("lblPath"), L("XBE"), this);
  path->SetValue(xbePath);
  m_column->addWidget(heading);
  m_column->addWidget(prompt);
  m_column->addWidget(m_titleEdit);
  m_column->addWidget(path);
  m_column->addStretch(1);
  BuildButtons(true);
  resize(340, 160);
  console::RestorePosition(*this, kFormName, parentWidget(), m_services.context);
}

// With no shortcuts, the window shows only notes and a Cancel button renamed Close. No OK button
// or tree is built, so SaveShortcuts never runs in that state.
void LaunchWindow::EditShortcut() {
  m_mode = Mode::kEditShortcuts;
  setWindowTitle(L("Xbox Shortcuts"));
  setAccessibleName(L("Xbox Shortcuts"));
  auto* heading = Named(new QLabel(L("Edit Shortcuts"), this), "lblHeading", "Edit Shortcuts");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  m_column->addWidget(heading);
  const ConnectionProfile& profile = m_services.workspace.ActiveConnection();
  if (profile.ShortcutCount() == 0) {
    auto* none = Named(new QLabel(L("You have no shortcuts to edit."), this), "lblNote",
                       "You have no shortcuts to edit.");
    auto* hint = Named(new QLabel(L("To create new shortcuts, use the Xbox Explorer."), this),
                       "lblHint", "To create new shortcuts, use the Xbox Explorer.");
    m_column->addWidget(none);
    m_column->addWidget(hint);
    m_column->addStretch(1);
    BuildButtons(false);
    m_cancelButton->setText(L("Close"));
    m_cancelButton->setAccessibleName(L("Close"));
  } else {
    auto* note = Named(new QLabel(L("Edit the names of any shortcuts you want to change."), this),
                       "lblNote", "Edit the names of any shortcuts you want to change.");
    m_files = Named(new QTreeWidget(this), "lvwFiles", "Shortcuts");
    m_files->setRootIsDecorated(false);
    m_files->setHeaderLabels({L("Name"), L("XBE")});
    // Rows can be reordered by dragging. The order shown is the order SaveShortcuts writes back.
    m_files->setDragDropMode(QAbstractItemView::InternalMove);
    m_files->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    // The profile numbers its shortcuts from 1 to ShortcutCount inclusive.
    for (int i = 1; i <= profile.ShortcutCount(); ++i) {
      auto* row = new QTreeWidgetItem(m_files, {profile.ShortcutName(i), profile.ShortcutXBE(i)});
      // Rows move, but never nest under one another.
      row->setFlags((row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) &
                    ~Qt::ItemIsDropEnabled);
    }
    // Rows refuse drops so that none nests under another. The invisible root must accept drops
    // instead, or a dragged row would have nowhere to land.
    m_files->invisibleRootItem()->setFlags(m_files->invisibleRootItem()->flags() |
                                           Qt::ItemIsDropEnabled);
    m_files->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ApplyListViewStyle(*m_files, *m_services.context.settings);
    // Only name edits are cut to the safe form, so "A&B" becomes "AB". setText raises itemChanged
    // again, but the second pass finds the text already safe and stops.
    connect(m_files, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* row, int column) {
      if (column != 0)
        return;
      const QString safe = SafeNameForm(row->text(0));
      if (safe != row->text(0))
        row->setText(0, safe);
    });
    m_removeButton = Named(new QPushButton(L("Remove"), this), "cmdRemove", "Remove");
    m_removeButton->setEnabled(false);
    // Remove is enabled only while at least one row is selected.
    connect(m_files, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_removeButton->setEnabled(!m_files->selectedItems().isEmpty()); });
    // Deleting an item takes it out of the tree. The profile changes only when OK saves the
    // remaining rows.
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
      for (QTreeWidgetItem* row : m_files->selectedItems())
        delete row;
    });
    m_column->addWidget(note);
    m_column->addWidget(m_files, 1);
    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(m_removeButton);
    removeRow->addStretch(1);
    m_column->addLayout(removeRow);
    BuildButtons(true);
  }
  resize(460, 280);
  console::RestorePosition(*this, kFormName, parentWidget(), m_services.context);
}

// TaskLine and DetailText are empty in the shortcut modes, where these labels are never created.
QString LaunchWindow::TaskLine() const {
  return m_task != nullptr ? m_task->text() : QString();
}

QString LaunchWindow::DetailText() const {
  return m_detail != nullptr ? m_detail->text() : QString();
}

// The task starts at most once and only in launch or shutdown mode. m_started stops a second show
// from starting it again.
void LaunchWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started || (m_mode != Mode::kLaunch && m_mode != Mode::kShutdown))
    return;
  m_started = true;
  // The window paints before the log-in blocks.
  QTimer::singleShot(1, this, &LaunchWindow::RunTask);
}

// The log-in runs on the GUI thread. On success, the task line says "Launched <title>" and the
// server reply goes below it. On failure, the message is split into task and detail. After a
// shutdown, success is an empty message without cancellation.
void LaunchWindow::RunTask() {
  ConnectionProfile& profile = m_services.workspace.ActiveConnection();
  WindowConnectionUpdater updater(m_services, this);
  const QString before = profile.IPAddress();
  if (m_mode == Mode::kLaunch) {
    const LaunchOutcome outcome =
        LaunchXbe(*m_ftp, profile, m_session, &updater, m_xbePath, m_title);
    m_launched = outcome.launched;
    if (m_launched) {
      m_task->SetValue(L("Launched ") + m_title);
      ShowDetail(outcome.reply);
    } else {
      ShowMessage(outcome.message);
    }
  } else {
    // The tolvar:: qualifier reaches the free function, which the member ShutdownXbox would
    // otherwise hide.
    const QString message = tolvar::ShutdownXbox(*m_ftp, profile, m_session, &updater);
    if (message.isEmpty() && !m_session.cancelled)
      ShowDetail(L("The console was told to shut down."));
    ShowMessage(message);
  }
  // The updater can change the address during log-in. The workspace hears of an edit only when the
  // address differs from the one saved before.
  if (profile.IPAddress() != before)
    m_services.workspace.ActiveConnectionEdited();
  EndTask();
}

// An empty message leaves both labels as they are. Otherwise its task part replaces the task line,
// and its detail part goes through ShowDetail.
void LaunchWindow::ShowMessage(const QString& message) {
  if (message.isEmpty())
    return;
  const remote::FtpMessageParts parts = remote::SplitFtpMessage(message);
  m_task->SetValue(parts.task);
  ShowDetail(parts.detail);
}

// Wrapping is turned off first so that sizeHint measures each line at full width. Wrapping
// returns, and the size is capped, only when that width exceeds the screen's free area. expandedTo
// keeps the window from shrinking. Example: centre (500,400) and new size 400x200 move the window
// to (301,301).
void LaunchWindow::ShowDetail(const QString& text) {
  // A message keeps its own lines; the window grows until every one shows,
  // within the screen, and stays centred where it was.
  m_detail->setWordWrap(false);
  m_detail->SetValue(text);
  const QPoint centre = frameGeometry().center();
  QSize wanted = sizeHint().expandedTo(size());
  if (const QScreen* shown = screen()) {
    const QSize room = shown->availableGeometry().size();
    if (wanted.width() > room.width()) {
      m_detail->setWordWrap(true);
      wanted = wanted.boundedTo(room);
    }
  }
  resize(wanted);
  // The window is recentred only when visible. Before it is shown, RestorePosition has already
  // placed it.
  if (isVisible())
    move(centre - rect().center());
}

// m_done and taskEnded let callers see that the task is over. The Cancel button now only closes
// the window.
void LaunchWindow::EndTask() {
  m_done = true;
  m_cancelButton->setText(L("Close"));
  m_cancelButton->setAccessibleName(L("Close"));
  emit taskEnded();
}

// If creating a shortcut is refused (empty safe name or an unaccepted XBE), the dialog stays open.
// Editing collects the rows top to bottom as they stand after drags and removals. Any other mode
// does nothing. Only after saving is the workspace told and the dialog accepted.
void LaunchWindow::SaveShortcuts() {
  ConnectionProfile& profile = m_services.workspace.ActiveConnection();
  if (m_mode == Mode::kCreateShortcut) {
    if (!tolvar::CreateShortcut(profile, m_titleEdit->text(), m_xbePath))
      return;
  } else if (m_mode == Mode::kEditShortcuts && m_files != nullptr) {
    ShortcutRows rows;
    for (int i = 0; i < m_files->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = m_files->topLevelItem(i);
      rows.Add(row->text(0), row->text(kPathColumn));
    }
    rows.ApplyTo(profile);
  } else {
    return;
  }
  m_services.workspace.ActiveConnectionEdited();
  accept();
}

// When the guard refuses, the close is ignored and the window stays. The guard is handed a
// callback that ends the dialog as Rejected.
void LaunchWindow::closeEvent(QCloseEvent* event) {
  if (!m_guard->RequestClose([this] { done(Rejected); })) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Cancel and Escape both reach reject, so the same guard decides both. QDialog::reject runs only
// when the guard allows it.
void LaunchWindow::reject() {
  if (m_guard->RequestClose([this] { done(Rejected); }))
    QDialog::reject();
}

}  // namespace tolvar
