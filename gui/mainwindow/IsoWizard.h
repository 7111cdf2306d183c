// SPDX-License-Identifier: MIT
#pragma once
// The ISO creation wizard: eight pages that lead to a Make ISO job. It keeps
// no selections of its own: every choice goes into the main window's game
// folder, layout and Make ISO panel, through the panel's own checks.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tolvar {

class LayoutFile;
class MakeISOPanelController;
class GameFolder;
class MainWindow;
struct MakeISOPanel;
struct ProgramContext;

class IsoWizard : public QDialog {
  Q_OBJECT
 public:
  // Where the entries of the wizard's lists keep their full path.
  static constexpr int kPathRole = Qt::UserRole;

  // Shown without a parent window, as the main window is disabled while
  // the wizard is open; the main window must outlive it.
  IsoWizard(ProgramContext& context, MainWindow& main, MakeISOPanelController& make);
  ~IsoWizard() override;

  // Options from the main window, page 0 shown.
  void Load();

  int CurrentPage() const { return m_page; }
  void GoNext();
  void GoPrevious();

  // The page commands, as the buttons and lists run them.
  void SetGameFolder(const QString& folder);
  void BrowseGameFolder();
  void SetLayoutFile(const QString& file);
  void BrowseLayoutFile();
  void SetImageFile(const QString& file);
  void ChooseImageProposal(const QString& file);
  void BrowseImageFile();

 private:
  // The work in hand, as the main window holds it.
  const GameFolder& Game() const;
  const LayoutFile& Layout() const;
  QWidget* BuildPage(int index);
  QWidget* BuildWelcomePage();
  QWidget* BuildGameFolderPage();
  QWidget* BuildLayoutPage();
  QWidget* BuildOptimizePage();
  QWidget* BuildImagePage();
  QWidget* BuildOptionsPage();
  QWidget* BuildConfirmPage();
  QWidget* BuildFinishedPage();
  void ShowPage(int page);
  void EnterPage(int page);
  void FillGameFolders();
  void FillLayouts();
  void FillImageProposals();
  void FillConfirmation();
  void CopyOptionsToMain();
  void UpdateEdgeBuffer();
  bool RunJob();
  bool OptimizeLayout();
  bool CanOptimize() const;
  int OptType() const;
  void Oops(const QStringList& lines);
  void SetNextEnabled(bool enabled);

  ProgramContext& m_context;
  MainWindow& m_main;
  MakeISOPanelController& m_make;
  int m_page = 0;

  QStackedWidget* m_pages = nullptr;
  QLineEdit* m_txtGameFolder = nullptr;
  QLabel* m_lblGameFolders = nullptr;
  QListWidget* m_lstGameFolders = nullptr;
  QLineEdit* m_txtLayoutFile = nullptr;
  QLabel* m_lblLayouts = nullptr;
  QListWidget* m_lstLayouts = nullptr;
  QRadioButton* m_optType[2] = {nullptr, nullptr};
  QLineEdit* m_txtSaveISO = nullptr;
  QLabel* m_lblISOFiles = nullptr;
  QListWidget* m_lstISOFiles = nullptr;
  QCheckBox* m_chkPad = nullptr;
  QCheckBox* m_chkEdgeBuffer = nullptr;
  QLineEdit* m_txtEdgeBufferSize = nullptr;
  QLabel* m_lblEdgeBufferMB = nullptr;
  QListWidget* m_lvwConfirm = nullptr;
  QLabel* m_lblStatus[2] = {nullptr, nullptr};
  QPushButton* m_cmdPrevious = nullptr;
  QPushButton* m_cmdNext = nullptr;
  QPushButton* m_cmdCancel = nullptr;
};

}  // namespace tolvar
