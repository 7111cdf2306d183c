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
#include "gui/mainwindow/IsoWizard.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ListViewStyle.h"

namespace tolvar {
namespace {

// The label is word-wrapped, and it gets an object name only when one is given.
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
  box = new QLineEdit(parent);
  box->setObjectName(L(boxName));
  box->setAccessibleName(L(action));
  // The box is read-only, so a path cannot be typed. The row's browse button and the page's list
  // are the ways to choose one.
  box->setReadOnly(true);
  browse = new QPushButton(QStringLiteral("..."), parent);
  browse->setObjectName(L(browseName));
  // The box and its button share one accessible name, the action text, which is also the button's
  // tooltip.
  browse->setAccessibleName(L(action));
  browse->setToolTip(L(action));
  browse->setFixedWidth(28);
  auto* row = new QHBoxLayout;
  row->addWidget(box, 1);
  row->addWidget(browse);
  return row;
}

QListWidget* PickList(const char* name, const char* spokenName, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(L(name));
  // The spoken name becomes the list's accessible name.
  list->setAccessibleName(L(spokenName));
  return list;
}

}  // namespace

// QDialog gets no parent. The main window's font is copied instead, so the wizard's text matches
// it.
IsoWizard::IsoWizard(ProgramContext& context, MainWindow& main, MakeISOPanelController& make)
    : QDialog(nullptr), m_context(context), m_main(main), m_make(make) {
  setObjectName(QStringLiteral("frmWizardISO"));
  setWindowTitle(QStringLiteral("ISO Creation Wizard"));
  setWindowIcon(ButtonIcon(ButtonPicture::kWizard));
  setFont(main.font());
  auto* column = new QVBoxLayout(this);
  m_pages = new QStackedWidget(this);
  m_pages->setObjectName(QStringLiteral("picPages"));
  // Every page is built up front in index order, so each page's position in the stack equals its
  // page number.
  for (int page = 0; page < kWizardPageCount; ++page)
    m_pages->addWidget(BuildPage(page));
  column->addWidget(m_pages, 1);

  auto* buttons = new QHBoxLayout;
  const auto Button = [this](const char* name, const char* caption) {
    auto* button = new QPushButton(L(caption), this);
    button->setObjectName(L(name));
    // Auto-default is off on every button and only Next is the default, so Enter presses Next
    // rather than the button that has focus.
    button->setAutoDefault(false);
    return button;
  };
  m_cmdPrevious = Button("cmdPrevious", "&Previous");
  m_cmdNext = Button("cmdNext", "&Next");
  m_cmdCancel = Button("cmdCancel", "&Cancel");
  m_cmdNext->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(m_cmdPrevious);
  buttons->addWidget(m_cmdNext);
  buttons->addSpacing(8);
  buttons->addWidget(m_cmdCancel);
  column->addLayout(buttons);
  connect(m_cmdNext, &QPushButton::clicked, this, &IsoWizard::GoNext);
  connect(m_cmdPrevious, &QPushButton::clicked, this, &IsoWizard::GoPrevious);
  connect(m_cmdCancel, &QPushButton::clicked, this, &QWidget::close);
  // This is the starting size in pixels.
  resize(460, 360);
}

IsoWizard::~IsoWizard() = default;

QWidget* IsoWizard::BuildPage(int index) {
  QWidget* page = nullptr;
  // Each page number maps to one builder. Any other index, the finished page included, gets
  // BuildFinishedPage.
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
  // Names follow a pattern, so index 2 gives picPage(2) and lblCaption(2).
  page->setObjectName(QStringLiteral("picPage(%1)").arg(index));
  auto* caption = new QLabel(WizardCaption(index), page);
  caption->setObjectName(QStringLiteral("lblCaption(%1)").arg(index));
  QFont big = caption->font();
  // The caption is three points larger than its inherited font, bold, and drawn in the main
  // window's theme group-box text colour.
  big.setPointSizeF(big.pointSizeF() + 3);
  big.setBold(true);
  caption->setFont(big);
  QPalette palette = caption->palette();
  palette.setColor(QPalette::WindowText, ThemeGroupBoxTextColor(m_main));
  caption->setPalette(palette);
  // The caption is inserted above the page's content. The cast holds because every builder in this
  // file gives its page a QVBoxLayout.
  static_cast<QVBoxLayout*>(page->layout())->insertWidget(0, caption);
  return page;
}

QWidget* IsoWizard::BuildWelcomePage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  auto* picture = new QLabel(page);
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
  // browse is kept only long enough to connect it; the page owns the button.
  QPushButton* browse = nullptr;
  column->addLayout(PathRow(m_txtGameFolder, browse, "txtGameFolder", "cmdBrowseGameFolder",
                            "Select a Game Folder", page));
  m_lblGameFolders =
      Text(L("Or select one of these game folders I have found:"), page, "lblGameFolders");
  m_lstGameFolders = PickList("lstGameFolders", "Game Folders Found", page);
  column->addWidget(m_lblGameFolders);
  column->addWidget(m_lstGameFolders, 1);
  connect(browse, &QPushButton::clicked, this, &IsoWizard::BrowseGameFolder);
  connect(m_lstGameFolders, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { SetGameFolder(item->data(kPathRole).toString()); });
  return page;
}

QWidget* IsoWizard::BuildLayoutPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  QPushButton* browse = nullptr;
  column->addLayout(PathRow(m_txtLayoutFile, browse, "txtLayoutFile", "cmdBrowseLayoutFile",
                            "Select a Layout File", page));
  m_lblLayouts = Text(L("Or select one of these layout files I have found:"), page, "lblLayouts");
  m_lstLayouts = PickList("lstLayouts", "Layout Files Found", page);
  column->addWidget(m_lblLayouts);
  column->addWidget(m_lstLayouts, 1);
  connect(browse, &QPushButton::clicked, this, &IsoWizard::BrowseLayoutFile);
  connect(m_lstLayouts, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { SetLayoutFile(item->data(kPathRole).toString()); });
  return page;
}

QWidget* IsoWizard::BuildOptimizePage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addWidget(Text(L("This layout was taken from a dual-layer disc. Moving the layer 1 "
                           "files to the start of the disc can shorten seek and load times."),
                         page));
  // The group makes the two options exclusive, and ids 0 and 1 match the m_optType indices.
  auto* group = new QButtonGroup(page);
  const char* captions[] = {"Move Layer 1 First, Normal Order - Type 1",
                            "Move Layer 1 First, Reverse Order - Type 2"};
  for (int i = 0; i < 2; ++i) {
    m_optType[i] = new QRadioButton(L(captions[i]), page);
    m_optType[i]->setObjectName(QStringLiteral("optType(%1)").arg(i));
    group->addButton(m_optType[i], i);
    column->addWidget(m_optType[i]);
  }
  // Picking either type enables Next.
  connect(group, &QButtonGroup::idClicked, this, [this] { SetNextEnabled(true); });
  column->addStretch(1);
  return page;
}

QWidget* IsoWizard::BuildImagePage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  QPushButton* browse = nullptr;
  column->addLayout(PathRow(m_txtSaveISO, browse, "txtSaveISO", "cmdBrowseSaveISO",
                            "Select an ISO to Make", page));
  m_lblISOFiles = Text(L("Or select one of these ISO files:"), page, "lblISOFiles");
  m_lstISOFiles = PickList("lstISOFiles", "ISO Files Found", page);
  column->addWidget(m_lblISOFiles);
  column->addWidget(m_lstISOFiles, 1);
  connect(browse, &QPushButton::clicked, this, &IsoWizard::BrowseImageFile);
  connect(m_lstISOFiles, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { ChooseImageProposal(item->data(kPathRole).toString()); });
  return page;
}

QWidget* IsoWizard::BuildOptionsPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  m_chkPad = new QCheckBox(L("Pad ISO to 4.38GB"), page);
  m_chkPad->setObjectName(QStringLiteral("chkPad"));
  m_chkPad->setToolTip(L("Increase performance by moving files to the outside of the disc"));
  m_chkEdgeBuffer = new QCheckBox(L("Outer Edge Integrity Buffer"), page);
  m_chkEdgeBuffer->setObjectName(QStringLiteral("chkEdgeBuffer"));
  m_chkEdgeBuffer->setToolTip(L("Buffer the outside edge of disc, Use with poor quality media"));
  m_txtEdgeBufferSize = new QLineEdit(page);
  m_txtEdgeBufferSize->setObjectName(QStringLiteral("txtEdgeBufferSize"));
  m_txtEdgeBufferSize->setAccessibleName(L("Outer Edge Integrity Buffer Size"));
  m_txtEdgeBufferSize->setFixedWidth(40);
  // The size box accepts at most four characters.
  m_txtEdgeBufferSize->setMaxLength(4);
  SetNumbersOnly(*m_txtEdgeBufferSize);
  m_lblEdgeBufferMB = new QLabel(L("MB"), page);
  m_lblEdgeBufferMB->setObjectName(QStringLiteral("lblEdgeBufferMB"));
  column->addWidget(m_chkPad);
  auto* edge = new QHBoxLayout;
  edge->addWidget(m_chkEdgeBuffer);
  edge->addWidget(m_txtEdgeBufferSize);
  edge->addWidget(m_lblEdgeBufferMB);
  edge->addStretch(1);
  column->addLayout(edge);
  column->addStretch(1);
  // Options are copied to the main window on every change, not when the wizard ends. The buffer
  // controls are updated first, so the copy follows them.
  connect(m_chkPad, &QCheckBox::toggled, this, [this] {
    UpdateEdgeBuffer();
    CopyOptionsToMain();
  });
  connect(m_chkEdgeBuffer, &QCheckBox::toggled, this, [this] {
    UpdateEdgeBuffer();
    CopyOptionsToMain();
  });
  // Each keystroke in the size box is copied to the main window straight away.
  connect(m_txtEdgeBufferSize, &QLineEdit::textChanged, this, &IsoWizard::CopyOptionsToMain);
  return page;
}

QWidget* IsoWizard::BuildConfirmPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  m_lvwConfirm = PickList("lvwConfirm", "Summary", page);
  // The summary is for display only: it takes no selection and no focus.
  m_lvwConfirm->setSelectionMode(QAbstractItemView::NoSelection);
  m_lvwConfirm->setFocusPolicy(Qt::NoFocus);
  column->addWidget(m_lvwConfirm, 1);
  column->addWidget(Text(L("Click Make ISO to start building."), page));
  return page;
}

QWidget* IsoWizard::BuildFinishedPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  // There are two status lines, with only the first one bold. Both start empty.
  for (int i = 0; i < 2; ++i) {
    m_lblStatus[i] = Text(QString(), page);
    m_lblStatus[i]->setObjectName(QStringLiteral("lblStatus(%1)").arg(i));
    column->addWidget(m_lblStatus[i]);
  }
  QFont bold = m_lblStatus[0]->font();
  bold.setBold(true);
  m_lblStatus[0]->setFont(bold);
  column->addStretch(1);
  return page;
}

}  // namespace tolvar
