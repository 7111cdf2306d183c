// SPDX-License-Identifier: MIT
#include "gui/widgets/QtUserInterface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace tolvar {

namespace {

// Windowless logic asks without naming a window: the dialog then belongs to
// the window the user is working in.
QWidget* OwnerOrActive(QWidget* owner) {
  // When no window is active, the dialog has no parent.
  return owner ? owner : QApplication::activeWindow();
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
  // Parts pair up as a description followed by its patterns; an odd trailing part is ignored.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // "*.*" means every file on the platform the filters were written for.
    const QString patterns = QString(parts[i + 1])
                                 .replace(QLatin1String("*.*"), QLatin1String("*"))
                                 .replace(QLatin1Char(';'), QLatin1Char(' '));
    // A description's own bracketed list is dropped and rebuilt from the converted patterns, so
    // "All files (*.*)" becomes "All files (*)". A description without brackets just gains one,
    // and "*.iso;*.cso" shows as "*.iso *.cso".
    QString description = parts[i];
    if (description.contains(QLatin1Char('(')))
      description = description.left(description.indexOf(QLatin1Char('('))).trimmed();
    description += QStringLiteral(" (") + patterns + QLatin1Char(')');
    filters << description;
  }
  return filters;
}

void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save) {
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Only an open dialog whose request sets mustExist insists on an existing file.
  dialog.setFileMode(save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(QtNameFilters(request.filter));
  dialog.setDefaultSuffix(request.defaultExtension);
  // "Game" saved under "CSO files (*.cso)" is "Game.cso": the chosen
  // filter's one extension, else the request's.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, fallback = request.defaultExtension](const QString& filter) {
                     // Matches only a filter that ends in one pattern, such as "(*.cso)"; "Images
                     // (*.iso *.cso)" does not match and brings back the request's extension. The
                     // dialog is both sender and context, so the connection ends with the dialog.
                     static const QRegularExpression one(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
                     const QRegularExpressionMatch match = one.match(filter);
                     dialog.setDefaultSuffix(match.hasMatch() ? match.captured(1) : fallback);
                   });
  // Qt asks before overwriting by default; only a save request that turns confirmation off
  // disables the question.
  if (save && !request.confirmOverwrite)
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.defaultName.isEmpty())
    dialog.selectFile(request.defaultName);
}

MsgResult QtUserInterface::MessageBox(QWidget* owner, const QString& text, const QString& title,
                                      MsgButtons buttons, MsgIcon icon) {
  QMessageBox box(OwnerOrActive(owner));
  box.setWindowTitle(title);
  // Windows-style line breaks become plain newlines, so callers may join lines with "\r\n".
  box.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  switch (icon) {
    case MsgIcon::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::kExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::kCritical:
      box.setIcon(QMessageBox::Critical);
      break;
    case MsgIcon::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MsgButtons::kOK:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MsgButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MsgButtons::kYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes:
      return MsgResult::kYes;
    case QMessageBox::No:
      return MsgResult::kNo;
    case QMessageBox::Ok:
      return MsgResult::kOK;
    default:
      // Any other result, such as Cancel, counts as kOK for an OK-only box and as kCancel
      // otherwise.
      return buttons == MsgButtons::kOK ? MsgResult::kOK : MsgResult::kCancel;
  }
}

QString QtUserInterface::BrowseForFolder(QWidget* owner, const QString& title,
                                         const QString& initialFolder) {
  // An empty string means the user cancelled.
  return QFileDialog::getExistingDirectory(OwnerOrActive(owner), title, initialFolder,
                                           QFileDialog::ShowDirsOnly);
}

namespace {

QString RunFileDialog(QWidget* owner, const FileDialogRequest& request, bool save) {
  QFileDialog dialog(OwnerOrActive(owner), request.title, request.initialFolder);
  PrepareFileDialog(dialog, request, save);
  // A cancelled dialog, or one with nothing selected, gives an empty string. Otherwise the result
  // is the first selected file in the platform's separators, so C:/Games/a.iso becomes
  // C:\Games\a.iso on Windows.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace

QString QtUserInterface::OpenFileDialog(QWidget* owner, const FileDialogRequest& request) {
  return RunFileDialog(owner, request, false);
}

QString QtUserInterface::SaveFileDialog(QWidget* owner, const FileDialogRequest& request) {
  return RunFileDialog(owner, request, true);
}

int QtUserInterface::ExecDialog(QDialog& dialog) {
  // Returns exec()'s result code, that is QDialog::Accepted or Rejected unless the dialog sets its
  // own.
  return dialog.exec();
}

bool QtDesktopShell::ShellOpen(const QString& verb, const QString& target) {
  Q_UNUSED(verb);  // the desktop picks the file manager for folders itself
  // A target containing "://" is opened as a URL; anything else is taken as a local file or folder
  // path.
  const QUrl url =
      target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
  return QDesktopServices::openUrl(url);
}

bool QtDesktopShell::StartProgram(const QString& program, const QStringList& arguments) {
  // The program runs on its own; true only says that it started, not how it ended.
  return QProcess::startDetached(program, arguments);
}

}  // namespace tolvar
