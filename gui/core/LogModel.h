// SPDX-License-Identifier: MIT
#pragma once
// The entries of the log window: every operation reports through Comment.
// A list model, so the window (and tests) read the same rows.
#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <vector>

namespace tolvar {

// Icon numbers of log entries.
enum LogIcon : int {
  kIconNone = 0,
  kIconLayoutFile = 1,
  kIconLayoutFileNew = 2,  // a layout just written from another
  kIconFolder = 6,
  kIconXbe = 8,          // an XBE being patched
  kIconSearch = 9,       // a search or a load begins
  kIconPatchError = 10,  // a patch definition that cannot be used
  kIconImageWrite = 11,
  kIconImageRead = 12,
  kIconBatchFile = 13,
  kIconQuestion = 14,
  kIconInformation = 15,
  kIconError = 16,
  kIconCancelled = 17,
  kIconTreeBranch = 18,
  kIconTreeEnd = 19,
  kIconJob = 20,
};

// What a click on an entry may open: nothing, the folder of the tool-tip path,
// or the tool-tip file itself.
enum LogLaunch : int { kLaunchNone = 0, kLaunchFolder = 1, kLaunchFile = 2 };

struct LogEntry {
  QString text;
  int icon = kIconNone;
  bool bold = false;
  QString toolTip;
  int launchAs = kLaunchNone;
  bool columns = false;  // padded into columns: drawn in a fixed-width font
};

// How an entry is shown beyond its text and icon, named where it is used:
// CommentStyle().Bold().Separator().
struct CommentStyle {
  QString toolTip;             // the first line's tool tip (a full path)
  int launchAs = kLaunchNone;  // what a click on the first line opens
  bool bold = false;           // the first line in bold
  bool treeLines = false;      // tree-line icons on the lines after it
  bool separator = false;      // a blank entry before it
  bool columns = false;        // the lines after the first are padded columns

  CommentStyle& Tip(const QString& path) {
    toolTip = path;
    return *this;
  }
  CommentStyle& Launch(int kind) {
    launchAs = kind;
    return *this;
  }
  CommentStyle& Bold() {
    bold = true;
    return *this;
  }
  CommentStyle& TreeLines() {
    treeLines = true;
    return *this;
  }
  CommentStyle& Separator() {
    separator = true;
    return *this;
  }
  CommentStyle& Columns() {
    columns = true;
    return *this;
  }
};

class LogModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { IconRole = Qt::UserRole + 1, LaunchRole, BoldRole, ColumnsRole };

  explicit LogModel(QObject* parent = nullptr);

  // Adds `comment` split at CR LF, one entry per line. With tree lines the
  // first line takes `icon` (or, when 0, 19 for a single line and 18 for
  // several) and the rest 18 with the last 19. With the separator, a blank
  // entry goes first unless the log is empty. An empty comment adds one blank
  // entry. Returns the icon the first line got.
  int Comment(const QString& comment, int icon = kIconNone,
              const CommentStyle& style = CommentStyle());
  void CommentQueue(const QStringList& comments, int icon);
  void ClearComments();

  const std::vector<LogEntry>& entries() const { return entries_; }
  // The texts of all entries, joined by CR LF.
  QString AllText() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Texts and tool tips as ShownText cuts them; entries() keeps them whole.
  QVariant data(const QModelIndex& index, int role) const override;

 signals:
  // The last entry should be scrolled into view.
  void entriesAdded();

 private:
  void Append(std::vector<LogEntry> added);
  std::vector<LogEntry> entries_;
};

}  // namespace tolvar
