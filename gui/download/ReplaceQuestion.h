#pragma once
// The question a single-file download asks before it replaces a file on this
// computer ("Confirm File Replace"), as a seam: the explorer's window answers
// it in the program; MessageBoxReplaceQuestion stands in through the message
// boxes until that window is connected. ReplaceAnswers remembers "to all".
#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace tolvar {
class IUserInterface;
}

namespace tolvar::download {

// The window's Action values.
enum class ReplaceAction { kCancel = 0, kYes = 1, kYesToAll = 2, kNo = 3, kNoToAll = 4 };

// Asked with the existing file's path, the new file's size and time stamp.
using ReplaceQuestion =
    std::function<ReplaceAction(const QString& file, qint64 newSize, const QDateTime& stamp)>;

// Yes/No/Cancel through the message boxes (no "to all").
ReplaceQuestion MessageBoxReplaceQuestion(IUserInterface& ui, QWidget* owner);

class ReplaceAnswers {
 public:
  explicit ReplaceAnswers(ReplaceQuestion question) : m_question(std::move(question)) {}
  // Whether `file` may be replaced; asks only while no "to all" answer was
  // given. `cancelled` is set when the user cancels the whole transfer.
  bool MayReplace(const QString& file, qint64 newSize, const QDateTime& stamp, bool* cancelled);

 private:
  ReplaceQuestion m_question;
  int m_toAll = 0;  // 1: yes to all, -1: no to all
};

}  // namespace tolvar::download
