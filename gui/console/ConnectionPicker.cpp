// SPDX-License-Identifier: MIT
#include "gui/console/ConnectionPicker.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/console/ConnectionChoice.h"
#include "gui/console/ConsoleServices.h"
#include "gui/console/ConsoleWindows.h"
#include "gui/console/WindowParts.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/Settings.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/widgets/PanelMenus.h"

namespace tolvar {
namespace {

// Delete acts on the left button alone.
class LeftButtonOnly : public QObject {
 public:
  using QObject::QObject;
  // Press, release and double-click events of any other button are consumed before the button sees
  // them, so only a left click can emit clicked. All other events pass on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

// The caption serves both for Named and as the visible text, shown without an icon.
QToolButton* ToolButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = Named(new QToolButton(parent), name, caption);
  button->setText(L(caption));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

ConnectionPicker::ConnectionPicker(ConsoleServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
  setObjectName(L("frmConnectionSelect"));
  setWindowTitle(L("Xbox Connections"));
  setAccessibleName(L("Xbox Connections"));
  auto* column = new QVBoxLayout(this);
  auto* caption = Named(new QLabel(L("Active connection:"), this), "lblXbox", "Active connection:");
  m_connections = Named(new QComboBox(this), "cmbXbox", "Xbox connection");
  caption->setBuddy(m_connections);
  auto* bar = new QHBoxLayout;
  m_editButton = ToolButton(this, "cmdEdit", "Edit");
  m_addButton = ToolButton(this, "cmdAdd", "Add");
  m_deleteButton = ToolButton(this, "cmdDelete", "Delete");
  // The filter is parented to the button, so it is deleted with it.
  m_deleteButton->installEventFilter(new LeftButtonOnly(m_deleteButton));
  m_editMenu = MakePopupMenu(this, L("mnuEdit"));
  QAction* editConnection = AddMenuEntry(*m_editMenu, L("mnuEditConnection"), L("Connection"));
  QAction* editShortcuts = AddMenuEntry(*m_editMenu, L("mnuEditShortcuts"), L("Shortcuts"));
  m_addMenu = MakePopupMenu(this, L("mnuAdd"));
  QAction* detect = AddMenuEntry(*m_addMenu, L("mnuAddDetect"), L("Auto Detect Connection"));
  QAction* fresh = AddMenuEntry(*m_addMenu, L("mnuAddNew"), L("New Connection"));
  m_editButton->setMenu(m_editMenu);
  // InstantPopup opens the menu on press; the button itself has no separate click action.
  m_editButton->setPopupMode(QToolButton::InstantPopup);
  m_addButton->setMenu(m_addMenu);
  m_addButton->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(m_editButton);
  bar->addWidget(m_addButton);
  bar->addWidget(m_deleteButton);
  bar->addStretch(1);
  column->addLayout(bar);
  column->addWidget(caption);
  column->addWidget(m_connections);
  column->addStretch(1);
  resize(300, 110);
  // Called after the default size is set, so whatever it restores is applied last.
  console::RestorePosition(*this, kFormName, parent, services.context);

  // An empty result leaves the list and the active connection untouched. Any other name refills
  // the list with that name selected and made active.
  const auto refillWith = [this](const QString& name) {
    if (!name.isEmpty())
      FillList(name);
  };
  connect(editConnection, &QAction::triggered, this,
          [this, refillWith] { refillWith(ChangeConnection(m_services, this)); });
  // Editing shortcuts never refills the list.
  connect(editShortcuts, &QAction::triggered, this, [this] { EditShortcuts(m_services, this); });
  connect(detect, &QAction::triggered, this,
          [this, refillWith] { refillWith(DetectConnection(m_services, this)); });
  connect(fresh, &QAction::triggered, this,
          [this, refillWith] { refillWith(NewConnection(m_services, this)); });
  connect(m_deleteButton, &QToolButton::clicked, this, &ConnectionPicker::DeleteSelected);
  // activated fires only on a choice made by the user, not on the setCurrentIndex in FillList.
  connect(m_connections, &QComboBox::activated, this, &ConnectionPicker::Choose);

  // The first fill selects the stored active name and loads it through Choose, so opening the
  // picker loads the active connection.
  FillList(QString());
}

ConnectionPicker::~ConnectionPicker() {
  console::StorePosition(*this, kFormName, m_services.context);
}

// Reads the profile names, picks the index, rebuilds the combo box, then makes that entry active.
void ConnectionPicker::FillList(const QString& name) {
  const QStringList names = ConnectionNames(*m_services.context.settings);
  const int index = ConnectionToSelect(names, name, *m_services.context.settings);
  {
    // The combo box's signals are blocked while it is rebuilt; the selection takes effect once,
    // through the explicit Choose below.
    const QSignalBlocker quiet(m_connections);
    m_connections->clear();
    m_connections->addItems(names);
    m_connections->setCurrentIndex(index);
  }
  // With no profiles the index is -1. Choose then loads a blank profile and disables Edit and
  // Delete.
  Choose(index);
}

QStringList ConnectionPicker::Names() const {
  QStringList names;
  for (int i = 0; i < m_connections->count(); ++i)
    names << m_connections->itemText(i);
  return names;
}

QString ConnectionPicker::SelectedName() const {
  return m_connections->currentIndex() >= 0 ? m_connections->currentText() : QString();
}

void ConnectionPicker::Choose(int index) {
  ChooseConnection(m_services.workspace, *m_services.context.settings,
                   index >= 0 ? m_connections->itemText(index) : QString());
  UpdateButtons();
}

void ConnectionPicker::UpdateButtons() {
  // Add stays enabled, since adding needs no selected entry.
  const bool selected = m_connections->currentIndex() >= 0;
  m_editButton->setEnabled(selected);
  m_deleteButton->setEnabled(selected);
}

void ConnectionPicker::DeleteSelected() {
  const QString name = SelectedName();
  if (name.isEmpty())
    return;
  DeleteConnection(*m_services.context.settings, name);
  // Refills with the stored active name. If that no longer matches a profile, the first entry is
  // selected and made active.
  FillList(QString());
}

}  // namespace tolvar
