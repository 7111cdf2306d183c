// SPDX-License-Identifier: MIT
#pragma once
// The ISO creation wizard: eight pages that lead to a Make ISO job. It keeps
// no selections of its own: every choice goes into the work in hand (game
// folder, layout, image and options), through the Make ISO panel's checks.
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

class GameFolder;
class LayoutFile;
class LayoutPanelController;
class MakeISOSteps;
class Workspace;
struct LayoutContext;
struct ProgramContext;

class IsoWizard : public QDialog {
  Q_OBJECT
 public:
  // Where the entries of the wizard's lists keep their full path.
  static constexpr int kPathRole = Qt::UserRole;

  // Shown without a parent window, as the main window is disabled while
  // the wizard is open; it takes that window's font and caption colour.
  // Layouts open through `layouts`, optimised ones are written with
  // `layoutContext`. Everything given must outlive the wizard.
  IsoWizard(ProgramContext& context, const QWidget& mainWindow, Workspace& work,
            LayoutPanelController& layouts, const LayoutContext& layoutContext, MakeISOSteps& make);
  ~IsoWizard() override;

  // Options from the work in hand, page 0 shown.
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
  // The pad as the work in hand holds it, offered only for a plain image.
  void ShowPadForImage();
  void CopyOptionsToWork();
  void UpdateEdgeBuffer();
  bool RunJob();
  bool OptimizeLayout();
  bool CanOptimize() const;
  int OptType() const;
  void Oops(const QStringList& lines);
  void SetNextEnabled(bool enabled);

  ProgramContext& m_context;
  const QWidget& m_mainWindow;
  Workspace& m_work;
  LayoutPanelController& m_layouts;
  const LayoutContext& m_layoutContext;
  MakeISOSteps& m_make;
  int m_page = 0;

  QStackedWidget* m_pages = nullptr;
  QLineEdit* m_gameFolderEdit = nullptr;
  QLabel* m_gameFoldersLabel = nullptr;
  QListWidget* m_gameFolderList = nullptr;
  QLineEdit* m_layoutFileEdit = nullptr;
  QLabel* m_layoutsLabel = nullptr;
  QListWidget* m_layoutList = nullptr;
  QRadioButton* m_typeButtons[2] = {nullptr, nullptr};
  QLineEdit* m_imageFileEdit = nullptr;
  QLabel* m_imageFilesLabel = nullptr;
  QListWidget* m_imageFileList = nullptr;
  QCheckBox* m_padCheck = nullptr;
  QCheckBox* m_edgeBufferCheck = nullptr;
  QLineEdit* m_edgeBufferSizeEdit = nullptr;
  QLabel* m_edgeBufferUnitLabel = nullptr;
  QListWidget* m_confirmList = nullptr;
  QLabel* m_statusLabels[2] = {nullptr, nullptr};
  QPushButton* m_previousButton = nullptr;
  QPushButton* m_nextButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
};

}  // namespace tolvar
