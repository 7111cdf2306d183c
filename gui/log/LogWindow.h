// SPDX-License-Identifier: MIT
#pragma once
// The log window: the process-wide log entries in a list, with copy, save,
// clear, font size and open-the-entry's-file commands. Closing it only hides
// it; the main window unloads it at shutdown.
#include <QWidget>

#include <functional>

class QAction;
class QActionGroup;
class QListView;
class QMenu;

namespace tolvar {

class LogModel;
struct ProgramContext;

// Font sizes the window offers; a stored size outside them is brought in.
int ClampLogFontSize(int size);

// The saved form of the log: each entry's text, then " (" + tool tip + ")"
// when it has one, each line ended by CR LF.
QString LogFileText(const LogModel& log);

class LogWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinFontSize = 8;
  static constexpr int kMaxFontSize = 10;

  // `mainWindow` is where the log sits beside; it is not the parent, so a
  // disabled main window leaves the log usable.
  LogWindow(ProgramContext& context, QWidget& mainWindow);
  ~LogWindow() override;

  // Applies the stored font size, the editor's name and the list colours.
  void Load();
  // Places the window beside the main window, or where it was last; once
  // the main window is shown and its frame known.
  void LoadPosition();
  // Stores position and font size. The owner destroys the window after.
  void Unload();

  // The main window's current panel ("0" or "1"), used for the file name
  // proposed when saving.
  const QString& Tag() const { return m_tag; }
  void SetTag(const QString& tag) { m_tag = tag; }
  // CurrentTitle of the main window for a panel.
  void SetCurrentTitle(std::function<QString(const QString&)> currentTitle);

  void ShowOrRaise();
  // Right edge at the main window's left edge (or left edge at its right
  // edge), with its top and height; shown if hidden.
  void AlignLeft();
  void AlignRight();

  int FontSize() const { return m_fontSize; }
  void SetFontSize(int size);

  QString ProposedSaveName() const;
  // Asks for a file and writes the log to it.
  void SaveLog();
  // False, with a message box, when the file cannot be written.
  bool WriteLogFile(const QString& file);

  // Context menu commands for the selected or focused entry.
  void CopySelected();
  void CopyAll();
  void BrowseFolder();
  void OpenWithEditor();
  // Enables the context menu's entries for the current selection and focus.
  void UpdateContextMenu();

  QListView& List() const { return *m_logList; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  // Moves the frame's corner there, as tall as the main window.
  void PlaceFrame(const QPoint& topLeft);
  QString FocusedToolTip() const;
  int FocusedLaunchKind() const;

  ProgramContext& m_context;
  QWidget& m_mainWindow;
  QString m_tag = QStringLiteral("0");
  std::function<QString(const QString&)> m_currentTitle;
  int m_fontSize = kMinFontSize;
  bool m_unloading = false;
  QListView* m_logList = nullptr;
  QMenu* m_popupMenu = nullptr;
  QAction* m_copyAction = nullptr;
  QAction* m_copyAllAction = nullptr;
  QAction* m_browseFolderAction = nullptr;
  QAction* m_openWithAction = nullptr;
  QActionGroup* m_fontSizes = nullptr;
};

}  // namespace tolvar
