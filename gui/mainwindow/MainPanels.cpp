// SPDX-License-Identifier: MIT
#include "gui/mainwindow/MainPanels.h"
#include "gui/core/Literal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/widgets/ActionButton.h"
#include "gui/widgets/IconSet.h"
#include "gui/widgets/ListViewStyle.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar {
namespace {

// Creates a captioned group box that owns a grid layout. Column 0 holds captions and column 1
// stretches, so values and path rows take the spare width while captions keep their own size. Grid
// depends on this grid being the frame's layout.
QGroupBox* Frame(const char* name, const char* caption, QWidget* parent) {
  auto* frame = new QGroupBox(L(caption), parent);
  frame->setObjectName(L(name));
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(6, 4, 6, 6);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  grid->setColumnStretch(1, 1);
  return frame;
}

// Gets back the grid that Frame installed. The static_cast assumes the frame came from Frame, so a
// group box with another layout, or with none, must not be passed here.
QGridLayout* Grid(QGroupBox* frame) {
  return static_cast<QGridLayout*>(frame->layout());
}

// The box is read-only and takes focus only by click, so tabbing skips it. Its text is set from
// code: the reset functions put the prompts in, and the controllers put in the chosen path.
QLineEdit* PathBox(const char* name, const char* accessibleName, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(L(name));
  box->setAccessibleName(L(accessibleName));
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::ClickFocus);
  return box;
}

// The fixed width of 24 matches BrowseButton, so the two buttons after the path box are the same
// narrow size. The second argument is the visible "..." text, and the action text names what the
// button selects.
ActionButton* ChooseButton(const char* name, const char* action, QWidget* parent) {
  auto* button = new ActionButton(L(name), QStringLiteral("..."), L(action), parent);
  button->setFixedWidth(24);
  return button;
}

// Every path frame has one; the frame's caption tells a listener which.
ActionButton* BrowseButton(const char* name, const char* frameCaption, QWidget* parent) {
  // The action text is "Browse Folder: " plus the frame caption, for example "Browse Folder: Game
  // Folder". The tooltip is the same for every frame. The button shows a 16 by 16 icon and no
  // text.
  auto* button = new ActionButton(
      L(name), QString(), QStringLiteral("Browse Folder: ") + L(frameCaption), parent);
  button->setToolTip(QStringLiteral("Browse Folder"));
  button->setIcon(ButtonIcon(ButtonPicture::kBrowseFolder));
  button->setIconSize(QSize(16, 16));
  button->setFixedWidth(24);
  return button;
}

// Builds a ValueLabel from an object name and a field name. Each one becomes the value column of a
// CaptionRow.
ValueLabel* Value(const char* name, const char* field, QWidget* parent) {
  return new ValueLabel(L(name), L(field), parent);
}

// Holds the names one PathFrame needs. The caption is used three times: as the frame's title, as
// the path box's accessible name, and as the end of the browse button's action text.
struct PathFrameNames {
  const char* frame;
  const char* caption;  // also the path box's accessible name
  const char* box;
  const char* choose;
  const char* chooseAction;
  const char* browse;
};

// A frame whose first row holds a path box, its choose button and its
// folder button.
QGroupBox* PathFrame(QWidget* parent, const PathFrameNames& n, QLineEdit*& box,
                     ActionButton*& choose, ActionButton*& browse) {
  // The frame is built first because the three controls are parented to it. The out-parameters
  // give the caller the pointers directly, with no lookup by object name.
  QGroupBox* frame = Frame(n.frame, n.caption, parent);
  box = PathBox(n.box, n.caption, frame);
  choose = ChooseButton(n.choose, n.chooseAction, frame);
  browse = BrowseButton(n.browse, n.caption, frame);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  row->addWidget(box, 1);
  row->addWidget(choose);
  row->addWidget(browse);
  // The path row fills grid row 0 across both columns. For that reason every CaptionRow and extra
  // widget added to a path frame uses row 1 or higher.
  Grid(frame)->addLayout(row, 0, 0, 1, 2);
  return frame;
}

// Puts a caption in column 0 and the value widget in column 1 of the same grid row, and makes the
// value the label's buddy. Passing row 0 would overlap the path row that PathFrame placed there.
void CaptionRow(QGroupBox* frame, int row, const char* caption, QWidget* value) {
  auto* label = new QLabel(L(caption), frame);
  label->setBuddy(value);
  Grid(frame)->addWidget(label, row, 0);
  Grid(frame)->addWidget(value, row, 1);
}

// The note wraps and uses the placeholder-text colour. Its font is half a point smaller than the
// inherited one; for example, the window's 8-point font gives a 7.5-point note.
QLabel* Note(const char* name, const QString& text, QWidget* parent) {
  auto* note = new QLabel(text, parent);
  note->setObjectName(L(name));
  note->setWordWrap(true);
  QFont small = note->font();
  small.setPointSizeF(small.pointSizeF() - 0.5);
  note->setFont(small);
  note->setForegroundRole(QPalette::PlaceholderText);
  return note;
}

// The start button and its greyed stand-in, sharing one place.
void StartRow(QVBoxLayout* column, ActionButton*& start, ActionButton*& greyed,
              const char* startName, const char* greyedName, const char* caption,
              ButtonPicture picture, QWidget* parent) {
  start = new ActionButton(L(startName), L(caption), L(caption), parent);
  greyed = new ActionButton(L(greyedName), L(caption), L(caption), parent);
  const QIcon icon = ButtonIcon(picture);
  start->setIcon(icon);
  greyed->setIcon(QIcon(icon.pixmap(QSize(24, 24), QIcon::Disabled)));
  greyed->SetGreyed(true);
  for (ActionButton* b : {start, greyed}) {
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumWidth(120);
  }
  // The stretches on both sides centre the row. The reset functions show only one of the two
  // buttons, so the visible one sits centred alone.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(start);
  row->addWidget(greyed);
  row->addStretch(1);
  column->addLayout(row);
}

// Builds the panel's vertical layout, with a slightly smaller bottom margin. Frames and the start
// row are added to it in order, top to bottom.
QVBoxLayout* Column(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(4, 4, 4, 2);
  column->setSpacing(4);
  return column;
}

}  // namespace

// Builds the three path frames (game folder, layout file, ISO to make) and then the start row.
// Every widget is parented under picPanel, so the returned struct only holds pointers. Prompts,
// greyed buttons and disabled options are not set here; ResetMakeISOPanel sets them, and
// MainWindow::SwitchPanel runs it.
MakeISOPanel BuildMakeISOPanel(QWidget* parent) {
  MakeISOPanel m;
  m.picPanel = new QWidget(parent);
  m.picPanel->setObjectName(QStringLiteral("picPanel(0)"));
  QVBoxLayout* column = Column(m.picPanel);

  m.fraGameFolder = PathFrame(m.picPanel,
                              {"fraGameFolder", "Game Folder", "txtMGameFolder", "cmdButton(0)",
                               "Select a Game Folder", "cmdBrowseFolder(0)"},
                              m.txtMGameFolder, m.cmdGameFolder, m.cmdBrowseGameFolder);
  m.lblMGameTitle = Value("lblMGameTitle", "Game Title", m.fraGameFolder);
  m.lblMGameTitleID = Value("lblMGameTitleID", "Title ID", m.fraGameFolder);
  CaptionRow(m.fraGameFolder, 1, "Title:", m.lblMGameTitle);
  CaptionRow(m.fraGameFolder, 2, "ID:", m.lblMGameTitleID);
  column->addWidget(m.fraGameFolder);

  m.fraLayoutFile = PathFrame(m.picPanel,
                              {"fraLayoutFile", "Layout File", "txtMLayoutFile", "cmdButton(1)",
                               "Select a Layout File", "cmdBrowseFolder(1)"},
                              m.txtMLayoutFile, m.cmdLayoutFile, m.cmdBrowseLayoutFolder);
  m.lblMDiscTitle = Value("lblMDiscTitle", "Layout Title", m.fraLayoutFile);
  m.lblMFolders = Value("lblMFolders", "Folders", m.fraLayoutFile);
  m.lblMFiles = Value("lblMFiles", "Files", m.fraLayoutFile);
  m.lblMSize = Value("lblMSize", "Size", m.fraLayoutFile);
  CaptionRow(m.fraLayoutFile, 1, "Title:", m.lblMDiscTitle);
  CaptionRow(m.fraLayoutFile, 2, "Folders:", m.lblMFolders);
  CaptionRow(m.fraLayoutFile, 3, "Files:", m.lblMFiles);
  CaptionRow(m.fraLayoutFile, 4, "Size:", m.lblMSize);
  const QString optimize = QStringLiteral("Optimize and Verify");
  m.cmdOptimizeVerify =
      new ActionButton(QStringLiteral("cmdButton(2)"), optimize, optimize, m.fraLayoutFile);
  m.cmdOptimizeVerifyGreyed =
      new ActionButton(QStringLiteral("cmdButton2Disable"), optimize, optimize, m.fraLayoutFile);
  m.cmdOptimizeVerifyGreyed->SetGreyed(true);
  auto* optimizeRow = new QHBoxLayout;
  optimizeRow->addStretch(1);
  optimizeRow->addWidget(m.cmdOptimizeVerify);
  optimizeRow->addWidget(m.cmdOptimizeVerifyGreyed);
  Grid(m.fraLayoutFile)->addLayout(optimizeRow, 5, 0, 1, 2);
  column->addWidget(m.fraLayoutFile);

  m.fraSaveISO = PathFrame(m.picPanel,
                           {"fraSaveISO", "ISO File", "txtMSaveISO", "cmdButton(3)",
                            "Select an ISO to Make", "cmdBrowseFolder(2)"},
                           m.txtMSaveISO, m.cmdSaveISO, m.cmdBrowseISOFolder);
  m.lblMFreeSpace = Value("lblMFreeSpace", "Free Space", m.fraSaveISO);
  CaptionRow(m.fraSaveISO, 1, "Free Space:", m.lblMFreeSpace);
  // The two image options fill rows 2 and 3, each spanning both columns, below the free-space row
  // at row 1.
  m.chkPad = new QCheckBox(QStringLiteral("Pad ISO to 4.38GB"), m.fraSaveISO);
  m.chkPad->setObjectName(QStringLiteral("chkPad"));
  m.chkPad->setToolTip(
      QStringLiteral("Increase performance by moving files to the outside of the disc"));
  Grid(m.fraSaveISO)->addWidget(m.chkPad, 2, 0, 1, 2);
  m.chkEdgeBuffer = new QCheckBox(QStringLiteral("Outer Edge Integrity Buffer"), m.fraSaveISO);
  m.chkEdgeBuffer->setObjectName(QStringLiteral("chkEdgeBuffer"));
  m.chkEdgeBuffer->setToolTip(
      QStringLiteral("Buffer the outside edge of disc, Use with poor quality media"));
  m.txtEdgeBufferSize = new QLineEdit(m.fraSaveISO);
  m.txtEdgeBufferSize->setObjectName(QStringLiteral("txtEdgeBufferSize"));
  m.txtEdgeBufferSize->setAccessibleName(QStringLiteral("Outer Edge Integrity Buffer Size"));
  // The size box is 30 pixels wide, holds at most 4 characters and has SetNumbersOnly applied.
  // MainWindow passes its text to the workspace unchanged, as a string.
  m.txtEdgeBufferSize->setFixedWidth(30);
  m.txtEdgeBufferSize->setMaxLength(4);
  SetNumbersOnly(*m.txtEdgeBufferSize);
  m.lblEdgeBufferMB = new QLabel(QStringLiteral(" MB"), m.fraSaveISO);
  m.lblEdgeBufferMB->setObjectName(QStringLiteral("lblEdgeBufferMB"));
  auto* edgeRow = new QHBoxLayout;
  edgeRow->setSpacing(2);
  edgeRow->addWidget(m.chkEdgeBuffer);
  edgeRow->addWidget(m.txtEdgeBufferSize);
  edgeRow->addWidget(m.lblEdgeBufferMB);
  edgeRow->addStretch(1);
  Grid(m.fraSaveISO)->addLayout(edgeRow, 3, 0, 1, 2);
  column->addWidget(m.fraSaveISO);

  // The start row comes after the three frames. The final stretch takes any extra height, so the
  // controls stay packed at the top.
  StartRow(column, m.cmdMakeISO, m.imgMakeISODisable, "cmdMakeISO", "imgMakeISODisable", "Make ISO",
           ButtonPicture::kMakeISO, m.picPanel);
  column->addStretch(1);
  return m;
}

// Builds two path frames (the ISO to open and the base folder to extract into) and then the start
// row. As with the Make panel, its initial state comes from ResetExtractISOPanel.
ExtractISOPanel BuildExtractISOPanel(QWidget* parent) {
  ExtractISOPanel e;
  e.picPanel = new QWidget(parent);
  e.picPanel->setObjectName(QStringLiteral("picPanel(1)"));
  QVBoxLayout* column = Column(e.picPanel);

  e.fraOpenISO = PathFrame(e.picPanel,
                           {"fraOpenISO", "ISO File", "txtEOpenISO", "cmdButton(4)",
                            "Select an ISO to Extract", "cmdBrowseFolder(3)"},
                           e.txtEOpenISO, e.cmdOpenISO, e.cmdBrowseOpenISOFolder);
  e.lblEFileSize = Value("lblEFileSize", "File Size", e.fraOpenISO);
  CaptionRow(e.fraOpenISO, 1, "File Size:", e.lblEFileSize);
  // The note spans both columns in row 2, under the file-size row.
  e.lblESizeNote = Note("lblESizeNote",
                        QStringLiteral("The extracted size can differ from the ISO size: larger "
                                       "when the ISO was built with cross-linked files, smaller "
                                       "when it was padded."),
                        e.fraOpenISO);
  Grid(e.fraOpenISO)->addWidget(e.lblESizeNote, 2, 0, 1, 2);
  column->addWidget(e.fraOpenISO);

  e.fraExtractTo = PathFrame(e.picPanel,
                             {"fraExtractTo", "Extract To", "txtEBaseFolder", "cmdButton(5)",
                              "Select a Base Folder", "cmdBrowseFolder(4)"},
                             e.txtEBaseFolder, e.cmdBaseFolder, e.cmdBrowseExtractFolder);
  e.lblEFreeSpace = Value("lblEFreeSpace", "Free Space", e.fraExtractTo);
  CaptionRow(e.fraExtractTo, 1, "Free Space:", e.lblEFreeSpace);
  // Unlike the path boxes, the new-folder box can be edited. It is the caption row at row 2; the
  // note below it takes row 3.
  e.txtNewFolder = new QLineEdit(e.fraExtractTo);
  e.txtNewFolder->setObjectName(QStringLiteral("txtNewFolder"));
  e.txtNewFolder->setAccessibleName(QStringLiteral("New Folder"));
  CaptionRow(e.fraExtractTo, 2, "New Folder:", e.txtNewFolder);
  e.lblEExtractNote = Note("lblEExtractNote",
                           QStringLiteral("Select a base folder and enter a new folder name to "
                                          "extract to. The default new folder name will be the "
                                          "ISO file name."),
                           e.fraExtractTo);
  Grid(e.fraExtractTo)->addWidget(e.lblEExtractNote, 3, 0, 1, 2);
  column->addWidget(e.fraExtractTo);

  StartRow(column, e.cmdExtract, e.imgExtractDisable, "cmdExtract", "imgExtractDisable",
           "Extract ISO", ButtonPicture::kExtractISO, e.picPanel);
  column->addStretch(1);
  return e;
}

// The game-folder and save-ISO groups are reset by their own functions, which callers can also run
// alone. The layout group is reset here. Its four value labels lose both their values and their
// tooltips.
void ResetMakeISOPanel(MakeISOPanel& m) {
  ResetGameFolderGroup(m);
  m.txtMLayoutFile->setText(L(kPromptLayoutFile));
  m.txtMLayoutFile->setToolTip(QString());
  for (ValueLabel* label : {m.lblMDiscTitle, m.lblMFolders, m.lblMFiles, m.lblMSize}) {
    label->ClearValue();
    label->setToolTip(QString());
  }
  m.cmdOptimizeVerify->hide();
  m.cmdOptimizeVerifyGreyed->show();
  ResetSaveISOGroup(m);
  m.cmdMakeISO->hide();
  m.imgMakeISODisable->show();
}

// Unlike the other value labels, the game title and ID are set to "Unknown" rather than cleared.
void ResetGameFolderGroup(MakeISOPanel& m) {
  m.txtMGameFolder->setText(L(kPromptGameFolder));
  m.txtMGameFolder->setToolTip(QString());
  m.lblMGameTitle->SetValue(QStringLiteral("Unknown"));
  m.lblMGameTitleID->SetValue(QStringLiteral("Unknown"));
}

void ResetSaveISOGroup(MakeISOPanel& m) {
  m.txtMSaveISO->setText(L(kPromptSaveISO));
  m.txtMSaveISO->setToolTip(QString());
  m.lblMFreeSpace->ClearValue();
  // The list needs an explicit initializer_list<QWidget*> because it mixes QCheckBox, QLineEdit,
  // QLabel and ValueLabel pointers, and a plain braced list could not deduce one element type from
  // them.
  for (QWidget* w : std::initializer_list<QWidget*>{m.chkPad, m.chkEdgeBuffer, m.txtEdgeBufferSize,
                                                    m.lblEdgeBufferMB, m.lblMFreeSpace}) {
    w->setEnabled(false);
  }
}

// Among the path frames here, only the free-space label and the new-folder box are disabled. The
// file-size label is cleared but stays enabled.
void ResetExtractISOPanel(ExtractISOPanel& e) {
  e.txtEOpenISO->setText(L(kPromptOpenISO));
  e.txtEOpenISO->setToolTip(QString());
  e.lblEFileSize->ClearValue();
  e.lblEFileSize->setToolTip(QString());
  e.txtEBaseFolder->setText(L(kPromptBaseFolder));
  e.txtEBaseFolder->setToolTip(QString());
  e.lblEFreeSpace->ClearValue();
  e.lblEFreeSpace->setEnabled(false);
  e.txtNewFolder->clear();
  e.txtNewFolder->setEnabled(false);
  e.cmdExtract->hide();
  e.imgExtractDisable->show();
}

}  // namespace tolvar
