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

constexpr int kPathColumn = 1;

}  // namespace

LaunchWindow::LaunchWindow(ConsoleServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_ftp(std::make_unique<remote::FtpClient>()) {
  setObjectName(L("frmLaunchXBE"));
  m_guard = std::make_unique<remote::ClosingGuard>(*m_ftp, m_session, remote::ClosingRules::kOther);
  m_column = new QVBoxLayout(this);
}

LaunchWindow::~LaunchWindow() {
  console::StorePosition(*this, kFormName, m_services.context);
}

void LaunchWindow::BuildProgress(const QString& caption, const QString& task) {
  setWindowTitle(caption);
  setAccessibleName(caption);
  m_lblTask = new ValueLabel(L("lblTask"), L("Task"), this);
  QFont bold = m_lblTask->font();
  bold.setBold(true);
  m_lblTask->setFont(bold);
  m_lblTask->SetValue(task);
  m_lblDetail = new ValueLabel(L("lblDetail"), L("Details"), this);
  m_lblDetail->setWordWrap(true);
  m_lblDetail->setMinimumHeight(60);
  m_lblDetail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_column->addWidget(m_lblTask);
  m_column->addWidget(m_lblDetail, 1);
  BuildButtons(false);
  resize(340, 150);
  console::RestorePosition(*this, kFormName, parentWidget(), m_services.context);
}

void LaunchWindow::BuildButtons(bool withOK) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  if (withOK) {
    m_cmdOK = Named(new QPushButton(L("OK"), this), "cmdOK", "OK");
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &LaunchWindow::SaveShortcuts);
    buttons->addWidget(m_cmdOK);
  }
  m_cmdCancel = Named(new QPushButton(L("Cancel"), this), "cmdCancel", "Cancel");
  connect(m_cmdCancel, &QPushButton::clicked, this, &LaunchWindow::reject);
  buttons->addWidget(m_cmdCancel);
  m_column->addLayout(buttons);
}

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
  m_txtTitle = Named(new QLineEdit(this), "txtTitle", "Shortcut name");
  m_txtTitle->setText(SafeNameForm(title));
  console::KeepSafeName(*m_txtTitle);
  prompt->setBuddy(m_txtTitle);
  auto* path = new ValueLabel(L("lblPath"), L("XBE"), this);
  path->SetValue(xbePath);
  m_column->addWidget(heading);
  m_column->addWidget(prompt);
  m_column->addWidget(m_txtTitle);
  m_column->addWidget(path);
  m_column->addStretch(1);
  BuildButtons(true);
  resize(340, 160);
  console::RestorePosition(*this, kFormName, parentWidget(), m_services.context);
}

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
    m_cmdCancel->setText(L("Close"));
    m_cmdCancel->setAccessibleName(L("Close"));
  } else {
    auto* note = Named(new QLabel(L("Edit the names of any shortcuts you want to change."), this),
                       "lblNote", "Edit the names of any shortcuts you want to change.");
    m_lvwFiles = Named(new QTreeWidget(this), "lvwFiles", "Shortcuts");
    m_lvwFiles->setRootIsDecorated(false);
    m_lvwFiles->setHeaderLabels({L("Name"), L("XBE")});
    m_lvwFiles->setDragDropMode(QAbstractItemView::InternalMove);
    m_lvwFiles->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::SelectedClicked);
    for (int i = 1; i <= profile.ShortcutCount(); ++i) {
      auto* row =
          new QTreeWidgetItem(m_lvwFiles, {profile.ShortcutName(i), profile.ShortcutXBE(i)});
      // Rows move, but never nest under one another.
      row->setFlags((row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) &
                    ~Qt::ItemIsDropEnabled);
    }
    m_lvwFiles->invisibleRootItem()->setFlags(m_lvwFiles->invisibleRootItem()->flags() |
                                              Qt::ItemIsDropEnabled);
    m_lvwFiles->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ApplyListViewStyle(*m_lvwFiles, *m_services.context.settings);
    connect(m_lvwFiles, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* row, int column) {
      if (column != 0)
        return;
      const QString safe = SafeNameForm(row->text(0));
      if (safe != row->text(0))
        row->setText(0, safe);
    });
    m_cmdRemove = Named(new QPushButton(L("Remove"), this), "cmdRemove", "Remove");
    m_cmdRemove->setEnabled(false);
    connect(m_lvwFiles, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_cmdRemove->setEnabled(!m_lvwFiles->selectedItems().isEmpty()); });
    connect(m_cmdRemove, &QPushButton::clicked, this, [this] {
      for (QTreeWidgetItem* row : m_lvwFiles->selectedItems())
        delete row;
    });
    m_column->addWidget(note);
    m_column->addWidget(m_lvwFiles, 1);
    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(m_cmdRemove);
    removeRow->addStretch(1);
    m_column->addLayout(removeRow);
    BuildButtons(true);
  }
  resize(460, 280);
  console::RestorePosition(*this, kFormName, parentWidget(), m_services.context);
}

QString LaunchWindow::TaskLine() const {
  return m_lblTask != nullptr ? m_lblTask->text() : QString();
}

QString LaunchWindow::DetailText() const {
  return m_lblDetail != nullptr ? m_lblDetail->text() : QString();
}

void LaunchWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started || (m_mode != Mode::kLaunch && m_mode != Mode::kShutdown))
    return;
  m_started = true;
  // The window paints before the log-in blocks.
  QTimer::singleShot(1, this, &LaunchWindow::RunTask);
}

void LaunchWindow::RunTask() {
  ConnectionProfile& profile = m_services.workspace.ActiveConnection();
  WindowConnectionUpdater updater(m_services, this);
  const QString before = profile.IPAddress();
  if (m_mode == Mode::kLaunch) {
    const LaunchOutcome outcome =
        LaunchXbe(*m_ftp, profile, m_session, &updater, m_xbePath, m_title);
    m_launched = outcome.launched;
    if (m_launched) {
      m_lblTask->SetValue(L("Launched ") + m_title);
      ShowDetail(outcome.reply);
    } else {
      ShowMessage(outcome.message);
    }
  } else {
    const QString message = tolvar::ShutdownXbox(*m_ftp, profile, m_session, &updater);
    if (message.isEmpty() && !m_session.cancelled)
      ShowDetail(L("The console was told to shut down."));
    ShowMessage(message);
  }
  if (profile.IPAddress() != before)
    m_services.workspace.ActiveConnectionEdited();
  EndTask();
}

void LaunchWindow::ShowMessage(const QString& message) {
  if (message.isEmpty())
    return;
  const remote::FtpMessageParts parts = remote::SplitFtpMessage(message);
  m_lblTask->SetValue(parts.task);
  ShowDetail(parts.detail);
}

void LaunchWindow::ShowDetail(const QString& text) {
  // A message keeps its own lines; the window grows until every one shows,
  // within the screen, and stays centred where it was.
  m_lblDetail->setWordWrap(false);
  m_lblDetail->SetValue(text);
  const QPoint centre = frameGeometry().center();
  QSize wanted = sizeHint().expandedTo(size());
  if (const QScreen* shown = screen()) {
    const QSize room = shown->availableGeometry().size();
    if (wanted.width() > room.width()) {
      m_lblDetail->setWordWrap(true);
      wanted = wanted.boundedTo(room);
    }
  }
  resize(wanted);
  if (isVisible())
    move(centre - rect().center());
}

void LaunchWindow::EndTask() {
  m_done = true;
  m_cmdCancel->setText(L("Close"));
  m_cmdCancel->setAccessibleName(L("Close"));
  emit taskEnded();
}

void LaunchWindow::SaveShortcuts() {
  ConnectionProfile& profile = m_services.workspace.ActiveConnection();
  if (m_mode == Mode::kCreateShortcut) {
    if (!tolvar::CreateShortcut(profile, m_txtTitle->text(), m_xbePath))
      return;
  } else if (m_mode == Mode::kEditShortcuts && m_lvwFiles != nullptr) {
    ShortcutRows rows;
    for (int i = 0; i < m_lvwFiles->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* row = m_lvwFiles->topLevelItem(i);
      rows.Add(row->text(0), row->text(kPathColumn));
    }
    rows.ApplyTo(profile);
  } else {
    return;
  }
  m_services.workspace.ActiveConnectionEdited();
  accept();
}

void LaunchWindow::closeEvent(QCloseEvent* event) {
  if (!m_guard->RequestClose([this] { done(Rejected); })) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void LaunchWindow::reject() {
  if (m_guard->RequestClose([this] { done(Rejected); }))
    QDialog::reject();
}

}  // namespace tolvar
