// SPDX-License-Identifier: MIT
#include "gui/explorer/ConfirmReplace.h"
#include "gui/core/Literal.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/core/UserInterface.h"
#include "gui/explorer/ConsoleFetch.h"
#include "gui/remote/FtpFormat.h"
#include "gui/widgets/ValueLabel.h"

namespace tolvar {
namespace {

// Joins the long date and the long time of the default locale with a comma. An invalid date, such
// as an unknown listing date, reads as "Unknown".
QString LongDate(const QDateTime& date) {
  if (!date.isValid())
    return L("Unknown");
  const QLocale locale;
  return locale.toString(date.date(), QLocale::LongFormat) + L(", ") +
         locale.toString(date.time(), QLocale::LongFormat);
}

// A negative size means the size is unknown. From 1024 bytes up, the tooltip also gives the exact
// count in locale digits, for example "1,536 bytes" in an English locale.
void ShowSize(ValueLabel& label, qint64 size) {
  if (size < 0) {
    label.SetValue(L("Size Unknown"));
    return;
  }
  label.SetValue(remote::FormatSize(size));
  if (size >= 1024)
    label.setToolTip(QLocale().toString(size) + L(" bytes"));
}

}  // namespace

ConfirmReplace::ConfirmReplace(QWidget* parent) : QDialog(parent) {
  setObjectName(L("frmConfirmReplace"));
  setWindowTitle(L("Confirm File Replace"));
  setAccessibleName(L("Confirm File Replace"));
  // Because the dialog is modal, the rest of the application takes no input while the question is
  // open.
  setModal(true);
}

// Builds all of the dialog's widgets. Ask calls it once, right after construction and before the
// dialog runs.
void ConfirmReplace::SetFilename(const QString& filename, qint64 newSize,
                                 const QDateTime& newDate) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setAccessibleName(L("Question"));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  top->addLayout(text, 1);
  layout->addLayout(top);

  // Adds a plain named caption below the previous item in the text column.
  const auto Caption = [this, text](const char* name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(L(name));
    text->addWidget(label);
  };
  Caption("lblQuestion", L("This folder already contains a file named:"));
  auto* name = new ValueLabel(L("lblFilename"), L("File name"), this);
  name->SetValue(filename);
  name->setToolTip(filename);
  name->setWordWrap(true);
  text->addWidget(name);
  Caption("lblReplace", L("Would you like to replace the existing file"));

  // The existing file's size and date are read from disk at `filename`. When it is not a readable
  // regular file, both read as unknown.
  const QFileInfo existing(filename);
  auto* oldSize = new ValueLabel(L("lblOldSize"), L("Existing size"), this);
  auto* oldDate = new ValueLabel(L("lblOldDate"), L("Existing file modified"), this);
  if (existing.isFile() && existing.isReadable()) {
    ShowSize(*oldSize, existing.size());
    oldDate->SetValue(L("Modified: ") + LongDate(existing.lastModified()));
  } else {
    oldSize->SetValue(L("Size Unknown"));
    oldDate->SetValue(L("Modified: Unknown"));
  }
  text->addWidget(oldSize);
  text->addWidget(oldDate);
  Caption("lblWith", L("With this one?"));
  auto* newSizeLabel = new ValueLabel(L("lblNewSize"), L("New size"), this);
  ShowSize(*newSizeLabel, newSize);
  auto* newDateLabel = new ValueLabel(L("lblNewDate"), L("New file modified"), this);
  newDateLabel->SetValue(L("Modified: ") + LongDate(newDate));
  text->addWidget(newSizeLabel);
  text->addWidget(newDateLabel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  const struct {
    const char* name;
    const char* caption;
    const char* accessible;
    int action;
  } kButtons[] = {
      {"cmdYes", "&Yes", "Yes", explorer::ReplaceAction::kYes},
      {"cmdYesToAll", "Yes to &All", "Yes to All", explorer::ReplaceAction::kYesToAll},
      {"cmdNo", "&No", "No", explorer::ReplaceAction::kNo},
      {"cmdNoToAll", "No to All", "No to All", explorer::ReplaceAction::kNoToAll},
      {"cmdCancel", "Cancel", "Cancel", explorer::ReplaceAction::kCancel},
  };
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(L(b.caption), this);
    button->setObjectName(L(b.name));
    button->setAccessibleName(L(b.accessible));
    const int action = b.action;
    // Each button ends the dialog with its ReplaceAction as the result code.
    connect(button, &QPushButton::clicked, this, [this, action] { done(action); });
    buttons->addWidget(button);
    // Yes is the default button, so Enter answers Yes.
    if (b.action == explorer::ReplaceAction::kYes)
      button->setDefault(true);
  }
  layout->addLayout(buttons);
}

int ConfirmReplace::Ask(IUserInterface& ui, QWidget* parent, const QString& filename,
                        qint64 newSize, const QDateTime& newDate) {
  // The dialog lives on the stack and is gone when Ask returns.
  ConfirmReplace dialog(parent);
  dialog.SetFilename(filename, newSize, newDate);
  const int result = ui.ExecDialog(dialog);
  // Any result outside kCancel to kNoToAll becomes kCancel. Closing the window rejects the dialog
  // with result 0, which is already kCancel.
  return result >= explorer::ReplaceAction::kCancel && result <= explorer::ReplaceAction::kNoToAll
             ? result
             : explorer::ReplaceAction::kCancel;
}

}  // namespace tolvar
