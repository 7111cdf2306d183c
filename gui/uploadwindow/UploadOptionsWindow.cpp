// SPDX-License-Identifier: MIT
#include "gui/uploadwindow/UploadOptionsWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/core/FileDialogs.h"
#include "gui/core/FileKinds.h"
#include "gui/core/Literal.h"
#include "gui/core/UserInterface.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/uploadcheck/FatxRules.h"
#include "gui/widgets/NamedWidget.h"

namespace tolvar::uploadwindow {

namespace {

// The path boxes are read-only: they change only through the buttons, the menu and the setters,
// each of which also updates m_plan.
QLineEdit* ShownPath(QWidget* parent, const char* name, const QString& accessible) {
  auto* box = Named(new QLineEdit(parent), name, accessible);
  box->setReadOnly(true);
  box->setMinimumWidth(320);
  return box;
}

}  // namespace

UploadOptionsWindow::UploadOptionsWindow(IUserInterface& ui, const ConnectionProfile& profile,
                                         std::function<QString(QWidget*)> pickConsoleFolder,
                                         QWidget* parent)
    : QDialog(parent), m_ui(ui), m_pickConsoleFolder(std::move(pickConsoleFolder)) {
  setObjectName(L("frmUploadOptions"));
  setWindowTitle(tr("Upload to Xbox"));
  setAccessibleName(windowTitle());

  auto* sourceFrame = new QGroupBox(tr("Upload From"), this);
  m_source = ShownPath(sourceFrame, "txtSource", tr("Source"));
  auto* folderButton = Named(new QPushButton(tr("&Folder..."), sourceFrame), "cmdSourceFolder",
                             tr("Choose Game Folder"));
  auto* imageButton =
      Named(new QPushButton(tr("&Image..."), sourceFrame), "cmdSourceImage", tr("Choose Image"));
  auto* layoutButton = Named(new QPushButton(tr("&Layout..."), sourceFrame), "cmdSourceLayout",
                             tr("Choose Layout File"));
  // The game-folder row belongs to layouts alone; Update enables it only when the source kind is
  // kLayout.
  m_gameFolder = ShownPath(sourceFrame, "txtGameFolder", tr("Layout's Game Folder"));
  m_gameFolderButton = Named(new QPushButton(tr("&Game Folder..."), sourceFrame), "cmdGameFolder",
                             tr("Choose Layout's Game Folder"));
  connect(folderButton, &QPushButton::clicked, this, [this] { ChooseSource(SourceKind::kFolder); });
  connect(imageButton, &QPushButton::clicked, this, [this] { ChooseSource(SourceKind::kImage); });
  connect(layoutButton, &QPushButton::clicked, this, [this] { ChooseSource(SourceKind::kLayout); });
  connect(m_gameFolderButton, &QPushButton::clicked, this, &UploadOptionsWindow::ChooseGameFolder);
  auto* sourceButtons = new QHBoxLayout;
  sourceButtons->addWidget(folderButton);
  sourceButtons->addWidget(imageButton);
  sourceButtons->addWidget(layoutButton);
  sourceButtons->addStretch(1);
  auto* gameRow = new QHBoxLayout;
  gameRow->addWidget(m_gameFolder, 1);
  gameRow->addWidget(m_gameFolderButton);
  auto* sourceForm = new QFormLayout(sourceFrame);
  sourceForm->addRow(tr("Source:"), m_source);
  sourceForm->addRow(QString(), sourceButtons);
  sourceForm->addRow(tr("Game Folder:"), gameRow);

  auto* targetFrame = new QGroupBox(tr("Upload To"), this);
  m_consoleFolder = ShownPath(targetFrame, "txtConsoleFolder", tr("Xbox Folder"));
  m_consoleButton =
      Named(new QToolButton(targetFrame), "cmdConsoleFolder", tr("Choose Xbox Folder"));
  m_consoleButton->setText(tr("C&hoose..."));
  // InstantPopup opens the menu on a plain click, so the button itself triggers nothing.
  m_consoleButton->setPopupMode(QToolButton::InstantPopup);
  m_consoleMenu = new QMenu(m_consoleButton);
  m_consoleMenu->setObjectName(L("mnuConsoleFolder"));
  m_consoleButton->setMenu(m_consoleMenu);
  // The menu is filled once, here, from the profile as it stands when the window is built.
  FillConsoleMenu(profile);
  m_newFolder = Named(new QLineEdit(targetFrame), "txtNewFolder", tr("New Folder"));
  // Typing is capped at kMaxNameBytes characters.
  m_newFolder->setMaxLength(uploadcheck::kMaxNameBytes);
  // textEdited fires only when the user types, never on setText, so names put in by Propose do not
  // count as typed. Clearing the field to blanks sets m_nameTyped false again, and the next change
  // of source proposes a name.
  connect(m_newFolder, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_nameTyped = !text.trimmed().isEmpty();
    m_plan.folderName = text.trimmed();
    Update();
  });
  auto* consoleRow = new QHBoxLayout;
  consoleRow->addWidget(m_consoleFolder, 1);
  consoleRow->addWidget(m_consoleButton);
  auto* targetForm = new QFormLayout(targetFrame);
  targetForm->addRow(tr("Xbox Folder:"), consoleRow);
  targetForm->addRow(tr("New Folder:"), m_newFolder);

  auto* buttons = new QDialogButtonBox(this);
  m_upload = Named(new QPushButton(tr("&Upload"), this), "cmdUpload", tr("Upload"));
  m_cancel = Named(new QPushButton(tr("Cancel"), this), "cmdCancel", tr("Cancel"));
  buttons->addButton(m_upload, QDialogButtonBox::AcceptRole);
  buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
  // m_confirmed is set only by this button. Cancel, Escape and the close box leave it false, which
  // the flow reads as ending without an upload.
  connect(m_upload, &QPushButton::clicked, this, [this] {
    m_confirmed = true;
    accept();
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sourceFrame);
  layout->addWidget(targetFrame);
  layout->addWidget(buttons);
  // The first Update disables the game-folder row and Upload until the plan is complete.
  Update();
}

void UploadOptionsWindow::FillConsoleMenu(const ConnectionProfile& profile) {
  // Game folders are numbered from 1 up to GameFolderCount. Each menu entry captures its own
  // folder string.
  for (int i = 1; i <= profile.GameFolderCount(); ++i) {
    const QString folder = profile.GameFolder(i);
    QAction* entry = m_consoleMenu->addAction(folder);
    entry->setObjectName(L("mnuGameFolder"));
    connect(entry, &QAction::triggered, this, [this, folder] { SetConsoleFolder(folder); });
  }
  // The separator appears only when there are game folders above Browse.
  if (profile.GameFolderCount() > 0)
    m_consoleMenu->addSeparator();
  QAction* browse = m_consoleMenu->addAction(tr("Browse Xbox..."));
  browse->setObjectName(L("mnuBrowseXbox"));
  // Without a picker, Browse is shown but disabled. An empty result from the picker, a cancel,
  // leaves the folder as it was.
  browse->setEnabled(bool(m_pickConsoleFolder));
  connect(browse, &QAction::triggered, this, [this] {
    const QString chosen = m_pickConsoleFolder(this);
    if (!chosen.isEmpty())
      SetConsoleFolder(chosen);
  });
}

void UploadOptionsWindow::ChooseSource(SourceKind kind) {
  QString path;
  // A folder source opens a folder dialog at the current source. Images and layouts use a file
  // dialog whose filter lists description|pattern pairs. A cancelled dialog gives an empty path
  // and changes nothing.
  if (kind == SourceKind::kFolder) {
    path = BrowseForFolder(m_ui, this, tr("Select a Game Folder:"), m_plan.source);
  } else {
    FileDialogRequest request;
    request.title = kind == SourceKind::kImage ? tr("Select an Image") : tr("Select a Layout");
    request.filter = kind == SourceKind::kImage
                         ? ImageFileFilter()
                         : L("Layout files (*.lyt)|*.lyt|All files (*.*)|*.*");
    path = m_ui.OpenFileDialog(this, request);
  }
  if (!path.isEmpty())
    SetSource(path);
}

void UploadOptionsWindow::ChooseGameFolder() {
  const QString folder =
      BrowseForFolder(m_ui, this, tr("Select the Layout's Game Folder:"), m_plan.gameFolder);
  if (!folder.isEmpty())
    SetGameFolder(folder);
}

void UploadOptionsWindow::SetSource(const QString& path) {
  // A path of kind kNone clears the source rather than keeping a path the plan cannot use.
  m_plan.kind = KindOfSource(path);
  m_plan.source = m_plan.kind == SourceKind::kNone ? QString() : path;
  m_source->setText(m_plan.source);
  m_source->setToolTip(m_plan.source);
  Propose();
}

// The proposed name can depend on the layout's game folder, so a new folder proposes again.
void UploadOptionsWindow::SetGameFolder(const QString& folder) {
  m_plan.gameFolder = folder;
  m_gameFolder->setText(folder);
  Propose();
}

void UploadOptionsWindow::SetConsoleFolder(const QString& folder) {
  m_plan.consoleParent = folder;
  m_consoleFolder->setText(folder);
  m_consoleFolder->setToolTip(folder);
  Update();
}

// Names are trimmed. A non-blank name stops proposals; a blank one lets the next source or
// game-folder change propose a name again.
void UploadOptionsWindow::SetFolderName(const QString& name) {
  m_nameTyped = !name.trimmed().isEmpty();
  m_plan.folderName = name.trimmed();
  m_newFolder->setText(m_plan.folderName);
  Update();
}

// Proposals replace the name only while the user has not typed one and the source kind is known.
// If the user types "Demo" and then picks another folder, "Demo" stays.
void UploadOptionsWindow::Propose() {
  if (!m_nameTyped && m_plan.kind != SourceKind::kNone) {
    m_plan.folderName = ProposedName(m_plan.kind, m_plan.source, m_plan.gameFolder);
    m_newFolder->setText(m_plan.folderName);
  }
  Update();
}

void UploadOptionsWindow::Update() {
  const bool layout = m_plan.kind == SourceKind::kLayout;
  m_gameFolder->setEnabled(layout);
  m_gameFolderButton->setEnabled(layout);
  // Upload is enabled exactly when the plan reports itself complete, and this is re-checked after
  // every change.
  m_upload->setEnabled(m_plan.Complete());
}

}  // namespace tolvar::uploadwindow
