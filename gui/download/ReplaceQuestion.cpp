/*
 * Decides whether a file already on this computer may be replaced. MessageBoxReplaceQuestion
 * builds the question from a Yes/No/Cancel message box. ReplaceAnswers asks that question once per
 * existing file until a "to all" answer settles every later file without asking.
 */
#include "gui/download/ReplaceQuestion.h"

#include <QDir>
#include <QFileInfo>

#include "gui/core/UserInterface.h"

namespace tolvar::download {

ReplaceQuestion MessageBoxReplaceQuestion(IUserInterface& ui, QWidget* owner) {
  // Captures ui by reference and owner as a pointer, so both must outlive the question; the new
  // size and time stamp are not used.
  return [&ui, owner](const QString& file, qint64, const QDateTime&) {
    const QString text = QStringLiteral("This folder already contains a file named:\r\n") +
                         QDir::toNativeSeparators(file) +
                         QStringLiteral("\r\n\r\nWould you like to replace the existing file?");
    switch (ui.MessageBox(owner, text, QStringLiteral("Confirm File Replace"),
                          MsgButtons::kYesNoCancel, MsgIcon::kQuestion)) {
      case MsgResult::kYes:
        return ReplaceAction::kYes;
      case MsgResult::kNo:
        return ReplaceAction::kNo;
      // Any other result, closing the box included, cancels.
      default:
        return ReplaceAction::kCancel;
    }
  };
}

bool ReplaceAnswers::MayReplace(const QString& file, qint64 newSize, const QDateTime& stamp,
                                bool* cancelled) {
  *cancelled = false;
  // A file that does not exist needs no question, and once "yes to all" was given every file may
  // be replaced.
  if (!QFileInfo::exists(file) || m_toAll > 0)
    return true;
  if (m_toAll < 0)
    return false;
  // With no question set, any existing file ends the transfer as cancelled.
  switch (m_question ? m_question(file, newSize, stamp) : ReplaceAction::kCancel) {
    case ReplaceAction::kYesToAll:
      m_toAll = 1;
      return true;
    case ReplaceAction::kYes:
      return true;
    case ReplaceAction::kNoToAll:
      m_toAll = -1;
      return false;
    case ReplaceAction::kNo:
      return false;
    case ReplaceAction::kCancel:
      break;
  }
  *cancelled = true;
  return false;
}

}  // namespace tolvar::download
