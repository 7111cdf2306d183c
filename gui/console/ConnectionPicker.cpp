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
  m_cmbXbox = Named(new QComboBox(this), "cmbXbox", "Xbox connection");
  caption->setBuddy(m_cmbXbox);
  auto* bar = new QHBoxLayout;
  m_cmdEdit = ToolButton(this, "cmdEdit", "Edit");
  m_cmdAdd = ToolButton(this, "cmdAdd", "Add");
  m_cmdDelete = ToolButton(this, "cmdDelete", "Delete");
  m_cmdDelete->installEventFilter(new LeftButtonOnly(m_cmdDelete));
  m_mnuEdit = MakePopupMenu(this, L("mnuEdit"));
  QAction* editConnection = AddMenuEntry(*m_mnuEdit, L("mnuEditConnection"), L("Connection"));
  QAction* editShortcuts = AddMenuEntry(*m_mnuEdit, L("mnuEditShortcuts"), L("Shortcuts"));
  m_mnuAdd = MakePopupMenu(this, L("mnuAdd"));
  QAction* detect = AddMenuEntry(*m_mnuAdd, L("mnuAddDetect"), L("Auto Detect Connection"));
  QAction* fresh = AddMenuEntry(*m_mnuAdd, L("mnuAddNew"), L("New Connection"));
  m_cmdEdit->setMenu(m_mnuEdit);
  m_cmdEdit->setPopupMode(QToolButton::InstantPopup);
  m_cmdAdd->setMenu(m_mnuAdd);
  m_cmdAdd->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(m_cmdEdit);
  bar->addWidget(m_cmdAdd);
  bar->addWidget(m_cmdDelete);
  bar->addStretch(1);
  column->addLayout(bar);
  column->addWidget(caption);
  column->addWidget(m_cmbXbox);
  column->addStretch(1);
  resize(300, 110);
  console::RestorePosition(*this, kFormName, parent, services.context);

  const auto refillWith = [this](const QString& name) {
    if (!name.isEmpty())
      FillList(name);
  };
  connect(editConnection, &QAction::triggered, this,
          [this, refillWith] { refillWith(ChangeConnection(m_services, this)); });
  connect(editShortcuts, &QAction::triggered, this, [this] { EditShortcuts(m_services, this); });
  connect(detect, &QAction::triggered, this,
          [this, refillWith] { refillWith(DetectConnection(m_services, this)); });
  connect(fresh, &QAction::triggered, this,
          [this, refillWith] { refillWith(NewConnection(m_services, this)); });
  connect(m_cmdDelete, &QToolButton::clicked, this, &ConnectionPicker::DeleteSelected);
  connect(m_cmbXbox, &QComboBox::activated, this, &ConnectionPicker::Choose);

  FillList(QString());
}

ConnectionPicker::~ConnectionPicker() {
  console::StorePosition(*this, kFormName, m_services.context);
}

void ConnectionPicker::FillList(const QString& name) {
  const QStringList names = ConnectionNames(*m_services.context.settings);
  const int index = ConnectionToSelect(names, name, *m_services.context.settings);
  {
    const QSignalBlocker quiet(m_cmbXbox);
    m_cmbXbox->clear();
    m_cmbXbox->addItems(names);
    m_cmbXbox->setCurrentIndex(index);
  }
  Choose(index);
}

QStringList ConnectionPicker::Names() const {
  QStringList names;
  for (int i = 0; i < m_cmbXbox->count(); ++i)
    names << m_cmbXbox->itemText(i);
  return names;
}

QString ConnectionPicker::SelectedName() const {
  return m_cmbXbox->currentIndex() >= 0 ? m_cmbXbox->currentText() : QString();
}

void ConnectionPicker::Choose(int index) {
  ChooseConnection(m_services.workspace, *m_services.context.settings,
                   index >= 0 ? m_cmbXbox->itemText(index) : QString());
  UpdateButtons();
}

void ConnectionPicker::UpdateButtons() {
  const bool selected = m_cmbXbox->currentIndex() >= 0;
  m_cmdEdit->setEnabled(selected);
  m_cmdDelete->setEnabled(selected);
}

void ConnectionPicker::DeleteSelected() {
  const QString name = SelectedName();
  if (name.isEmpty())
    return;
  DeleteConnection(*m_services.context.settings, name);
  FillList(QString());
}

}  // namespace tolvar
