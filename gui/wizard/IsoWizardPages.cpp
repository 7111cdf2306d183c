// SPDX-License-Identifier: MIT
// The wizard's window: its eight pages and the buttons below them.
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "gui/core/Literal.h"
#include "gui/jobs/WizardPages.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/wizard/IsoWizard.h"

namespace tolvar {
namespace {

// Builds a word-wrapping label owned by parent. The object name is set only when name is non-null;
// otherwise the label keeps Qt's empty object name.
QLabel* Text(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  if (name)
    label->setObjectName(L(name));
  return label;
}

// A path box with its browse button.
QHBoxLayout* PathRow(QLineEdit*& box, QPushButton*& browse, const char* boxName,
                     const char* browseName, const char* action, QWidget* parent) {
  // Fills both out-parameters so the caller can keep the box in a member and connect the button
  // from a local. The box is read-only, so a path reaches it only through the browse button or a
  // list entry, that is, through the wizard's Set and Choose commands.
  box = new QLineEdit(parent);
  box->setObjectName(L(boxName));
  box->setAccessibleName(L(action));
  box->setReadOnly(true);
  // The caption "..." says nothing to a screen reader or on hover, so the action text also becomes
  // the button's accessible name and tooltip.
  browse = new QPushButton(QStringLiteral("..."), parent);
  browse->setObjectName(L(browseName));
  browse->setAccessibleName(L(action));
  browse->setToolTip(L(action));
  browse->setFixedWidth(28);
  // The row is created without a parent; the caller's addLayout adopts it into the page's column.
  auto* row = new QHBoxLayout;
  // Stretch factor 1 gives the path box all the spare width, while the browse button keeps its
  // fixed 28 pixels.
  row->addWidget(box, 1);
  row->addWidget(browse);
  return row;
}

// Each list gets a spoken name for screen readers. The double-click handlers below read an entry's
// full path from kPathRole, not from its visible text.
QListWidget* PickList(const char* name, const char* spokenName, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(L(name));
  list->setAccessibleName(L(spokenName));
  return list;
}

}  // namespace

IsoWizard::IsoWizard(ProgramContext& context, const QWidget& mainWindow, Workspace& work,
                     LayoutPanelController& layouts, const LayoutContext& layoutContext,
                     MakeISOSteps& make)
    : QDialog(nullptr),
      m_context(context),
      m_mainWindow(mainWindow),
      m_work(work),
      m_layouts(layouts),
      m_layoutContext(layoutContext),
      m_make(make) {
  setObjectName(QStringLiteral("frmWizardISO"));
  setWindowTitle(QStringLiteral("ISO Creation Wizard"));
  setWindowIcon(ButtonIcon(ButtonPicture::kWizard));
  // The dialog has no parent, so Qt would not pass the main window's font down to it; the font has
  // to be copied here.
  setFont(mainWindow.font());
  auto* column = new QVBoxLayout(this);
  m_pages = new QStackedWidget(this);
  m_pages->setObjectName(QStringLiteral("picPages"));
  // Pages are added in index order, so a stack index equals its page number. They are built before
  // the buttons exist, so no page builder may touch m_previousButton, m_nextButton or
  // m_cancelButton.
  for (int page = 0; page < kWizardPageCount; ++page)
    m_pages->addWidget(BuildPage(page));
  column->addWidget(m_pages, 1);

  auto* buttons = new QHBoxLayout;
  // Auto-default is turned off on every button so that only Next, made the default below, answers
  // the Enter key, whichever button has focus.
  const auto Button = [this](const char* name, const char* caption) {
    auto* button = new QPushButton(L(caption), this);
    button->setObjectName(L(name));
    button->setAutoDefault(false);
    return button;
  };
  m_previousButton = Button("cmdPrevious", "&Previous");
  m_nextButton = Button("cmdNext", "&Next");
  m_cancelButton = Button("cmdCancel", "&Cancel");
  m_nextButton->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(m_previousButton);
  buttons->addWidget(m_nextButton);
  buttons->addSpacing(8);
  buttons->addWidget(m_cancelButton);
  column->addLayout(buttons);
  connect(m_nextButton, &QPushButton::clicked, this, &IsoWizard::GoNext);
  connect(m_previousButton, &QPushButton::clicked, this, &IsoWizard::GoPrevious);
  // Cancel goes through QWidget::close, so it sends the same close event as the title-bar close
  // button.
  connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
  resize(460, 360);
}

IsoWizard::~IsoWizard() = default;

// The default case covers the finished page and any other index, so page is never null when it is
// named below.
QWidget* IsoWizard::BuildPage(int index) {
  QWidget* page = nullptr;
  switch (index) {
    case kPageWelcome:
      page = BuildWelcomePage();
      break;
    case kPageGameFolder:
      page = BuildGameFolderPage();
      break;
    case kPageLayout:
      page = BuildLayoutPage();
      break;
    case kPageOptimize:
      page = BuildOptimizePage();
      break;
    case kPageImage:
      page = BuildImagePage();
      break;
    case kPageOptions:
      page = BuildOptionsPage();
      break;
    case kPageConfirm:
      page = BuildConfirmPage();
      break;
    default:
      page = BuildFinishedPage();
      break;
  }
  // Names carry the index: page 2 becomes "picPage(2)" and its caption "lblCaption(2)".
  page->setObjectName(QStringLiteral("picPage(%1)").arg(index));
  auto* caption = new QLabel(WizardCaption(index), page);
  caption->setObjectName(QStringLiteral("lblCaption(%1)").arg(index));
  QFont big = caption->font();
  // The caption is 3 points larger and bold: a 9-point font becomes 12. It takes the main window's
  // group-box caption colour as its window-text colour.
  big.setPointSizeF(big.pointSizeF() + 3);
  big.setBold(true);
  caption->setFont(big);
  QPalette palette = caption->palette();
  palette.setColor(QPalette::WindowText, ThemeGroupBoxTextColor(m_mainWindow));
  caption->setPalette(palette);
  // The cast relies on every builder giving its page a QVBoxLayout, which all eight do. Inserting
  // at 0 puts the caption above the page's own content.
  static_cast<QVBoxLayout*>(page->layout())->insertWidget(0, caption);
  return page;
}

QWidget* IsoWizard::BuildWelcomePage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* picture = new QLabel(page);
  // The Make ISO icon is drawn as a 48 by 48 picture above the welcome text.
  picture->setPixmap(ButtonIcon(ButtonPicture::kMakeISO).pixmap(48, 48));
  column->addWidget(picture);
  column->addWidget(
      Text(L("This wizard builds an ISO image from a game folder in a few steps: the game "
             "folder, its layout file, an optional layer optimization, where to save the ISO "
             "and its options. Nothing is written until you confirm on the last step."),
           page));
  column->addWidget(Text(L("Click Next to begin."), page));
  column->addStretch(1);
  return page;
}

QWidget* IsoWizard::BuildGameFolderPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  QPushButton* browse = nullptr;
  column->addLayout(PathRow(m_gameFolderEdit, browse, "txtGameFolder", "cmdBrowseGameFolder",
                            "Select a Game Folder", page));
  m_gameFoldersLabel =
      Text(L("Or select one of these game folders I have found:"), page, "lblGameFolders");
  m_gameFolderList = PickList("lstGameFolders", "Game Folders Found", page);
  column->addWidget(m_gameFoldersLabel);
  column->addWidget(m_gameFolderList, 1);
  connect(browse, &QPushButton::clicked, this, &IsoWizard::BrowseGameFolder);
  // Double-clicking an entry passes its stored full path to SetGameFolder, the same command the
  // browse route ends in.
  connect(m_gameFolderList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { SetGameFolder(item->data(kPathRole).toString()); });
  return page;
}

QWidget* IsoWizard::BuildLayoutPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  QPushButton* browse = nullptr;
  column->addLayout(PathRow(m_layoutFileEdit, browse, "txtLayoutFile", "cmdBrowseLayoutFile",
                            "Select a Layout File", page));
  m_layoutsLabel = Text(L("Or select one of these layout files I have found:"), page, "lblLayouts");
  m_layoutList = PickList("lstLayouts", "Layout Files Found", page);
  column->addWidget(m_layoutsLabel);
  column->addWidget(m_layoutList, 1);
  connect(browse, &QPushButton::clicked, this, &IsoWizard::BrowseLayoutFile);
  connect(m_layoutList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { SetLayoutFile(item->data(kPathRole).toString()); });
  return page;
}

QWidget* IsoWizard::BuildOptimizePage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addWidget(Text(L("This layout was taken from a dual-layer disc. Moving the layer 1 "
                           "files to the start of the disc can shorten seek and load times."),
                         page));
  // The group is parented to the page, so it is destroyed with the page. A QButtonGroup is
  // exclusive by default, so only one type can be checked at a time.
  auto* group = new QButtonGroup(page);
  const char* captions[] = {"Move Layer 1 First, Normal Order - Type 1",
                            "Move Layer 1 First, Reverse Order - Type 2"};
  // Button ids 0 and 1 match the array index, and the captions call them Type 1 and Type 2.
  for (int i = 0; i < 2; ++i) {
    m_typeButtons[i] = new QRadioButton(L(captions[i]), page);
    m_typeButtons[i]->setObjectName(QStringLiteral("optType(%1)").arg(i));
    group->addButton(m_typeButtons[i], i);
    column->addWidget(m_typeButtons[i]);
  }
  // No type is checked when the page is built, so only a click on either button enables Next here.
  connect(group, &QButtonGroup::idClicked, this, [this] { SetNextEnabled(true); });
  column->addStretch(1);
  return page;
}

QWidget* IsoWizard::BuildImagePage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  QPushButton* browse = nullptr;
  column->addLayout(PathRow(m_imageFileEdit, browse, "txtSaveISO", "cmdBrowseSaveISO",
                            "Select an ISO to Make", page));
  m_imageFilesLabel = Text(L("Or select one of these ISO files:"), page, "lblISOFiles");
  m_imageFileList = PickList("lstISOFiles", "ISO Files Found", page);
  column->addWidget(m_imageFilesLabel);
  column->addWidget(m_imageFileList, 1);
  connect(browse, &QPushButton::clicked, this, &IsoWizard::BrowseImageFile);
  connect(m_imageFileList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { ChooseImageProposal(item->data(kPathRole).toString()); });
  return page;
}

QWidget* IsoWizard::BuildOptionsPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  m_padCheck = new QCheckBox(L("Pad ISO to 4.38GB"), page);
  m_padCheck->setObjectName(QStringLiteral("chkPad"));
  m_padCheck->setToolTip(L("Increase performance by moving files to the outside of the disc"));
  m_edgeBufferCheck = new QCheckBox(L("Outer Edge Integrity Buffer"), page);
  m_edgeBufferCheck->setObjectName(QStringLiteral("chkEdgeBuffer"));
  m_edgeBufferCheck->setToolTip(L("Buffer the outside edge of disc, Use with poor quality media"));
  m_edgeBufferSizeEdit = new QLineEdit(page);
  m_edgeBufferSizeEdit->setObjectName(QStringLiteral("txtEdgeBufferSize"));
  m_edgeBufferSizeEdit->setAccessibleName(L("Outer Edge Integrity Buffer Size"));
  m_edgeBufferSizeEdit->setFixedWidth(40);
  // The size box is 40 pixels wide and takes at most four characters.
  m_edgeBufferSizeEdit->setMaxLength(4);
  SetNumbersOnly(*m_edgeBufferSizeEdit);
  m_edgeBufferUnitLabel = new QLabel(L("MB"), page);
  m_edgeBufferUnitLabel->setObjectName(QStringLiteral("lblEdgeBufferMB"));
  column->addWidget(m_padCheck);
  auto* edge = new QHBoxLayout;
  edge->addWidget(m_edgeBufferCheck);
  edge->addWidget(m_edgeBufferSizeEdit);
  edge->addWidget(m_edgeBufferUnitLabel);
  edge->addStretch(1);
  column->addLayout(edge);
  column->addStretch(1);
  // Each toggle first refreshes the edge-buffer controls, then copies the options into the work in
  // hand. Workspace::SetPad and SetEdgeBuffer emit only on a real change, so repeated copies stay
  // quiet.
  connect(m_padCheck, &QCheckBox::toggled, this, [this] {
    UpdateEdgeBuffer();
    CopyOptionsToWork();
  });
  connect(m_edgeBufferCheck, &QCheckBox::toggled, this, [this] {
    UpdateEdgeBuffer();
    CopyOptionsToWork();
  });
  // Every edit copies the options again; typing "2" then "25" calls SetEdgeBuffer twice, and it
  // emits each time because the text differs.
  connect(m_edgeBufferSizeEdit, &QLineEdit::textChanged, this, &IsoWizard::CopyOptionsToWork);
  return page;
}

QWidget* IsoWizard::BuildConfirmPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  m_confirmList = PickList("lvwConfirm", "Summary", page);
  // The summary is display-only: with no selection and no focus, Tab skips it and Enter reaches
  // the default Next button.
  m_confirmList->setSelectionMode(QAbstractItemView::NoSelection);
  m_confirmList->setFocusPolicy(Qt::NoFocus);
  column->addWidget(m_confirmList, 1);
  column->addWidget(Text(L("Click Make ISO to start building."), page));
  return page;
}

QWidget* IsoWizard::BuildFinishedPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  // The two status labels start empty. The first is made bold to stand as the result's heading
  // line.
  for (int i = 0; i < 2; ++i) {
    m_statusLabels[i] = Text(QString(), page);
    m_statusLabels[i]->setObjectName(QStringLiteral("lblStatus(%1)").arg(i));
    column->addWidget(m_statusLabels[i]);
  }
  QFont bold = m_statusLabels[0]->font();
  bold.setBold(true);
  m_statusLabels[0]->setFont(bold);
  column->addStretch(1);
  return page;
}

}  // namespace tolvar
