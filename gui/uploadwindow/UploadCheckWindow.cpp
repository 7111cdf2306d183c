// SPDX-License-Identifier: MIT
#include "gui/uploadwindow/UploadCheckWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/core/Literal.h"
#include "gui/uploadcheck/CheckReportText.h"
#include "gui/widgets/NamedWidget.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar::uploadwindow {

using uploadcheck::UploadCheckReport;

UploadCheckWindow::UploadCheckWindow(const UploadCheckReport& report, const QString& source,
                                     const QString& target, QWidget* parent)
    : QDialog(parent) {
  setObjectName(L("frmUploadCheck"));
  setWindowTitle(tr("Upload Checks"));
  setAccessibleName(windowTitle());

  m_verdict = new ValueLabel(L("lblVerdict"), tr("Verdict"), this);
  m_verdict->setWordWrap(true);
  m_verdict->SetValue(uploadcheck::VerdictText(report));
  // Bold marks a verdict that blocks the upload, which happens either because there are problems
  // or because free space is short.
  if (report.Blocked()) {
    QFont bold = m_verdict->font();
    bold.setBold(true);
    m_verdict->setFont(bold);
  }

  auto* facts = new QFormLayout;
  // Each fact row is a ValueLabel the user can select text from. Its caption is the field name
  // followed by a colon.
  const auto fact = [this, facts](const char* name, const QString& field, const QString& value) {
    auto* label = new ValueLabel(L(name), field, this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->SetValue(value);
    facts->addRow(field + L(":"), label);
  };
  fact("lblSource", tr("Source"), source);
  fact("lblTarget", tr("Target Folder"), target);
  fact("lblTotals", tr("To Send"), uploadcheck::TotalsText(report));
  fact("lblFreeSpace", tr("Free Space"), uploadcheck::FreeSpaceText(report));

  m_problems = Named(new QTreeWidget(this), "lvwProblems", tr("Problems"));
  m_problems->setHeaderLabels({tr("Path"), tr("Cause")});
  m_problems->setRootIsDecorated(false);
  m_problems->setUniformRowHeights(true);
  m_problems->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  m_problems->header()->resizeSection(0, 260);
  // One row per problem, with tooltips on both columns so that a path or cause too long for its
  // column can still be read in full.
  for (const uploadcheck::UploadProblem& problem : report.problems) {
    auto* row = new QTreeWidgetItem(m_problems, {problem.path, problem.cause});
    row->setToolTip(0, problem.path);
    row->setToolTip(1, problem.cause);
  }
  // The list is hidden when it is empty; only then does the dialog keep its smaller size, since
  // the resize below happens only when there are problems.
  m_problems->setVisible(!report.problems.isEmpty());

  auto* buttons = new QDialogButtonBox(this);
  const bool blocked = report.Blocked();
  // All four buttons are always made; the visibility rules below decide which of them the user
  // sees.
  m_upload = AddButton("cmdUpload", "&Upload", "Upload", CheckChoice::kUpload);
  m_replace = AddButton("cmdReplace", "&Replace", "Replace", CheckChoice::kReplace);
  m_merge = AddButton("cmdMerge", "&Merge", "Merge", CheckChoice::kMerge);
  m_cancel = AddButton("cmdCancel", "Cancel", "Cancel", CheckChoice::kCancel);
  m_replace->setToolTip(tr("Delete what the folder holds, then upload"));
  m_merge->setToolTip(tr("Keep the folder; files of the same name are replaced"));
  for (QPushButton* button : {m_upload, m_replace, m_merge})
    buttons->addButton(button, QDialogButtonBox::AcceptRole);
  buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
  // After adding: the box shows what it is given.
  const bool upload = !blocked && !report.targetExists;
  m_upload->setVisible(upload);
  m_replace->setVisible(!blocked && report.targetExists);
  m_merge->setVisible(!blocked && report.targetExists);
  // Nothing is sent on a stray Enter unless Upload is the one way on: the
  // default is otherwise the choice that cannot change the console.
  m_upload->setDefault(upload);
  // Replace and Merge never become the default, because each of them changes what the console
  // already holds.
  m_cancel->setDefault(!upload);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_verdict);
  layout->addLayout(facts);
  layout->addWidget(m_problems, 1);
  layout->addWidget(buttons);
  setMinimumWidth(520);
  // The larger size leaves room for the problem list.
  if (!report.problems.isEmpty())
    resize(640, 420);
}

// autoDefault is off so a focused button never becomes the Enter target, which keeps the default
// chosen in the constructor. A click records the choice before the dialog closes. Escape or the
// close box reject without any click, which leaves m_choice at kCancel.
QPushButton* UploadCheckWindow::AddButton(const char* name, const char* caption,
                                          const char* accessible, CheckChoice choice) {
  auto* button = Named(new QPushButton(tr(caption), this), name, tr(accessible));
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, choice] {
    m_choice = choice;
    choice == CheckChoice::kCancel ? reject() : accept();
  });
  return button;
}

}  // namespace tolvar::uploadwindow
