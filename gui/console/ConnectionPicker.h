// SPDX-License-Identifier: MIT
#pragma once
// "Xbox Connections": the stored profiles in a drop-down list, the one
// chosen becoming the active connection, with Edit, Add and Delete.
#include <QDialog>

class QComboBox;
class QMenu;
class QToolButton;

namespace tolvar {

struct ConsoleServices;

class ConnectionPicker : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kFormName = "frmconnectionselect";

  ConnectionPicker(ConsoleServices& services, QWidget* parent);
  ~ConnectionPicker() override;

  // Refills the list, selecting `name` (letter case ignored) or, when empty,
  // the stored active one; the selection becomes the active connection.
  void FillList(const QString& name);
  QStringList Names() const;
  QString SelectedName() const;

  // The entries of the tool bar's menus and the Delete button, for tests.
  QMenu& EditMenu() { return *m_editMenu; }
  QMenu& AddMenu() { return *m_addMenu; }
  void DeleteSelected();

 private:
  void Choose(int index);
  void UpdateButtons();

  ConsoleServices& m_services;
  QComboBox* m_connections = nullptr;
  QToolButton* m_editButton = nullptr;
  QToolButton* m_addButton = nullptr;
  QToolButton* m_deleteButton = nullptr;
  QMenu* m_editMenu = nullptr;
  QMenu* m_addMenu = nullptr;
};

}  // namespace tolvar
