// SPDX-License-Identifier: MIT
#include "gui/layout/MultiGameLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <filesystem>
#include <string>

#include "gui/core/DisplayText.h"
#include "gui/core/FileDialogs.h"
#include "gui/core/FileSystem.h"
#include "gui/core/GameFolder.h"
#include "gui/core/LogModel.h"
#include "gui/core/MessageBoxes.h"
#include "gui/core/MessageCatalogue.h"
#include "gui/core/Settings.h"
#include "gui/layout/DerivedLayout.h"
#include "gui/layout/GameFolderWalk.h"
#include "gui/layout/LayoutPanelController.h"
#include "gui/layout/LayoutText.h"
#include "platform/Cp1252.h"

namespace fs = std::filesystem;

namespace tolvar {

// These are catalogue numbers passed to ErrorText and ShowErrorMessage.
enum Errors : int { kFileNotFound = 3, kNoDriveAsPath = 10, kCannotOverwrite = 13 };

// The output file, written line by line with CR LF in Windows-1252.
class MultiGameWriter {
 public:
  // WriteOnly is always added, so callers pass only Truncate or Append.
  bool Open(const QString& path, QIODevice::OpenMode mode) {
    m_file.setFileName(path);
    return m_file.open(mode | QIODevice::WriteOnly);
  }
  // Characters Windows-1252 lacks become "?" (titles only; paths are
  // checked before they are written).
  void Line(const QString& line) {
    std::string bytes;
    // The whole line is converted first. Only if that fails is each character converted alone, and
    // any character without a byte becomes "?". For example, "Game ★" is written as "Game ?".
    if (auto exact = Cp1252FromUtf8(line.toStdString())) {
      bytes = std::move(*exact);
    } else {
      for (QChar c : line) {
        const auto one = Cp1252FromUtf8(QString(c).toStdString());
        bytes += one ? *one : std::string("?");
      }
    }
    bytes += "\r\n";
    // A short write sets m_failed, so Close reports the failure even if the device shows no error.
    if (m_file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
      m_failed = true;
  }
  // Returns false if any line was written short or the file reports an error.
  bool Close() {
    m_file.close();
    return !m_failed && m_file.error() == QFileDevice::NoError;
  }
  const QFile& File() const { return m_file; }

 private:
  QFile m_file;
  bool m_failed = false;
};

namespace {

// Writes a three-line comment block that separates sections of the output.
void Marker(MultiGameWriter& out, const QString& text) {
  out.Line(QStringLiteral("#"));
  out.Line(QStringLiteral("# ") + text);
  out.Line(QStringLiteral("#"));
}

// Appends every file and folder of the multi-game folder the loaded layout
// does not list.
class UnregisteredWalk : public FolderWalkSink {
 public:
  // m_keepGoing is stored as a reference, so the std::function passed in must outlive the walk.
  // BuildTo declares it before the walk object for this reason.
  UnregisteredWalk(const LayoutFile& layout, MultiGameWriter& out, LogModel& log,
                   const std::function<bool()>& keepGoing)
      : m_layout(layout), m_out(out), m_log(log), m_keepGoing(keepGoing) {}

  // Asking keepGoing before each folder lets a cancel stop the walk between folders.
  bool EnterFolder(const QString&) override { return m_keepGoing(); }
  void Item(const FolderItem& item) override {
    // Any path the loaded layout already lists, as either a file or a folder, is skipped.
    if (m_layout.FileExistsLayout(item.path) || m_layout.FolderExistsLayout(item.path))
      return;
    if (!item.storable) {
      m_log.Comment(item.path + QStringLiteral("\r\nThis name cannot be stored in a layout file."),
                    kIconError, CommentStyle().TreeLines());
      return;
    }
    // Unlisted items are appended as entry lines, for example "F,\Extras\readme.txt,1200,0" or
    // "D,\Extras,0,0". Only these lines are counted.
    m_out.Line(item.directory ? QStringLiteral("D,") + item.path + QStringLiteral(",0,0")
                              : QStringLiteral("F,") + item.path + QLatin1Char(',') +
                                    QString::number(item.size) + QStringLiteral(",0"));
    ++count;
  }
  // The log entry carries the host folder as its tip, so the user can open it.
  void Unreadable(const QString& hostFolder) override {
    m_log.Comment(QStringLiteral("A folder of the multi-game folder could not be read."),
                  kIconError, CommentStyle().Tip(hostFolder).Launch(kLaunchFolder));
  }
  // Public so that BuildTo can read the total after the walk.
  qint64 count = 0;

 private:
  const LayoutFile& m_layout;
  MultiGameWriter& m_out;
  LogModel& m_log;
  const std::function<bool()>& m_keepGoing;
};

QString FolderLogName(const QString& folder) {
  // For example, "C:/Games/Multi" is logged as "…\Multi".
  return QStringLiteral("…\\") + QFileInfo(folder).fileName();
}

}  // namespace

QString MultiGameHeaderLine(int n, const QString& title) {
  // "%1".arg(n, 2) right-aligns the number in two characters: game 3 gives "# GAME  3     :
  // Title", and game 12 gives "# GAME 12     : Title".
  return QStringLiteral("# GAME ") + QStringLiteral("%1").arg(n, 2) + QStringLiteral("     : ") +
         title;
}

// The session's working layout is built on the same log and progress host, so its loads report
// there.
MultiGameSession::MultiGameSession(LogModel& log, ProgressHost& host, Settings& settings,
                                   IUserInterface& ui, QObject* parent)
    : QObject(parent),
      m_log(log),
      m_host(host),
      m_settings(settings),
      m_ui(ui),
      m_layout(log, host) {}

void MultiGameSession::LogIntroduction() {
  m_log.Comment(QString::fromLatin1(kAppTitle) + QStringLiteral(" Multi-Game Layout Builder"),
                kIconJob, CommentStyle().Bold().Separator());
  m_log.Comment(QStringLiteral("1. Select a multi-game folder.\r\n"
                               "2. Select a layout for each game folder.\r\n"
                               "3. Reorder the game folders as you want.\r\n"
                               "4. Click 'Build' to create the layout.\r\n"
                               "5. Choose a filename for the new multi-game layout."),
                kIconNone);
  m_log.Comment(QStringLiteral("Notes:\r\n"
                               "• Each game folder shown must have a specified layout.\r\n"
                               "• Reorder the game folders by the drag-n-drop method.\r\n"
                               "• Any files found in the multi-game folder that are\r\n"
                               "  not found in the selected layouts (unregistered files)\r\n"
                               "  will be added to the end of the multi-game layout.\r\n"
                               "• Use the layout editor to adjust unregistered files\r\n"
                               "  after building the multi-game layout."),
                kIconInformation, CommentStyle().Bold());
}

// Emitting rowsChanged makes the view drop rows for a folder that is no longer chosen.
void MultiGameSession::ForgetFolder() {
  m_folder.clear();
  m_discTitle.clear();
  m_rows.clear();
  emit rowsChanged();
}

bool MultiGameSession::CheckMultiGameFolder(const QString& chosen) {
  // The rows are cleared and the signal emitted first, so the view is empty even if the folder is
  // then refused.
  const QString folder = QDir::cleanPath(chosen);
  m_log.Comment(QStringLiteral("Searching for game folders"), kIconSearch,
                CommentStyle().Bold().Separator());
  m_rows.clear();
  emit rowsChanged();
  GameFolder game;
  // A root folder is refused, and the session forgets its previous folder.
  if (IsRootDrive(folder) || IsRoot(folder)) {
    const QString friendly = QDir::toNativeSeparators(folder);
    m_log.Comment(ErrorText(kNoDriveAsPath), kIconError, CommentStyle().Bold().Separator());
    m_log.Comment(friendly + QStringLiteral(" is a root folder and cannot be used"),
                  kIconTreeBranch, CommentStyle().Tip(friendly).Launch(kLaunchFolder));
    m_log.Comment(QStringLiteral("as a game folder for building ISO files."), kIconTreeBranch);
    m_log.Comment(QStringLiteral("To continue, select another game folder."), kIconTreeEnd);
    ForgetFolder();
    return false;
  }
  // The chosen folder must itself be a game folder containing default.xbe.
  if (!game.FolderSet(folder) || !game.DefaultXBEExists()) {
    m_log.Comment(ErrorText(kFileNotFound), kIconError, CommentStyle().Bold().Separator());
    m_log.Comment(
        QStringLiteral("…\\default.xbe was not found in the game folder."), kIconTreeBranch,
        CommentStyle().Tip(folder + QStringLiteral("/default.xbe")).Launch(kLaunchFolder));
    m_log.Comment(QStringLiteral("To continue, select another game folder."), kIconTreeEnd);
    ForgetFolder();
    return false;
  }
  m_folder = game.Folder();
  m_discTitle = game.DiscTitle();
  m_settings.SetPreviousGameFolder(m_folder);
  m_log.Comment(FolderLogName(m_folder), kIconFolder,
                CommentStyle().Tip(m_folder).Launch(kLaunchFolder));
  std::vector<QFileInfo> subFolders;
  // Hidden and system folders are included, but names starting with '.' are then dropped.
  for (const QFileInfo& f : QDir(m_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot |
                                                         QDir::Hidden | QDir::System)) {
    if (!f.fileName().startsWith(QLatin1Char('.')))
      subFolders.push_back(f);
  }
  // In the order Windows lists names.
  std::sort(subFolders.begin(), subFolders.end(), [](const QFileInfo& a, const QFileInfo& b) {
    // Names are ordered by their case-folded key, with the exact name as a tie-break so the order
    // is stable. For example, "beta", "alpha" and "Alpha" sort as "Alpha", "alpha", "beta".
    const int folded = LayoutKey(a.fileName()).compare(LayoutKey(b.fileName()));
    return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
  });
  for (const QFileInfo& f : subFolders) {
    const QString xbe = FindDefaultXBE(f.absoluteFilePath());
    // Subfolders without a default.xbe are skipped without a log line.
    if (xbe.isEmpty())
      continue;
    // A folder name with no Windows-1252 form could not be written into the layout, so it is
    // logged and left out of the rows.
    if (!Cp1252FromUtf8(f.fileName().toStdString())) {
      m_log.Comment(FolderLogName(f.absoluteFilePath()) +
                        QStringLiteral("\r\nThis name cannot be stored in a layout file."),
                    kIconError, CommentStyle().Tip(f.absoluteFilePath()).TreeLines());
      continue;
    }
    // A new row starts with no layout, so Build stays disabled until one is opened for it.
    m_rows.push_back({ReadXBETitle(xbe).title, f.absoluteFilePath(), QString(), {}});
  }
  m_log.Comment(QString::number(m_rows.size()) + QStringLiteral(" game folders found"),
                kIconTreeEnd);
  emit rowsChanged();
  return true;
}

bool MultiGameSession::OpenGameLayout(int row, const QString& path) {
  // Rejected during a build, or for a row outside the list.
  if (row < 0 || row >= static_cast<int>(m_rows.size()) || m_busy)
    return false;
  m_log.Comment(QStringLiteral("Opening Layout..."), kIconJob, CommentStyle().Bold().Separator());
  m_log.Comment(LogPathName(path), kIconLayoutFile, CommentStyle().Tip(path).Launch(kLaunchFile));
  GameRow& r = m_rows[static_cast<size_t>(row)];
  // The shared m_layout is loaded only to read its facts. It is cleared afterwards whether or not
  // the load worked, so no layout stays loaded between calls.
  const bool ok = m_layout.LoadLayout(path);
  if (ok) {
    LogLayoutFacts(m_log, m_layout, QLocale());
    r.layout = path;
    r.facts = {m_layout.Tag(QStringLiteral("DISC TITLE")), m_layout.FolderCount(),
               m_layout.FileCount(), m_layout.DiscSize()};
    m_settings.SetPreviousLayoutFolder(QFileInfo(path).absolutePath());
  } else {
    // A failed load clears the row's earlier layout, which disables Build until a layout loads for
    // it.
    r.layout.clear();
    r.facts = {};
  }
  m_layout.ClearLayout();
  emit rowsChanged();
  return ok;
}

void MultiGameSession::MoveRow(int from, int to) {
  const int count = static_cast<int>(m_rows.size());
  if (m_busy || from < 0 || from >= count || to == from)
    return;
  // The target is clamped to the last row. The row is erased before it is inserted, so the target
  // indexes the shortened list. For example, with [A,B,C], moving 0 to 10 gives to = 2, and the
  // result is [B,C,A].
  to = std::clamp(to, 0, count - 1);
  GameRow moved = std::move(m_rows[static_cast<size_t>(from)]);
  m_rows.erase(m_rows.begin() + from);
  m_rows.insert(m_rows.begin() + to, std::move(moved));
  emit rowsChanged();
}

bool MultiGameSession::BuildEnabled() const {
  // Every row needs a layout before a build can start.
  return !m_busy && !m_folder.isEmpty() && !m_rows.empty() &&
         std::all_of(m_rows.begin(), m_rows.end(),
                     [](const GameRow& r) { return !r.layout.isEmpty(); });
}

void MultiGameSession::Yield() {
  // The yield callback is optional. It gives the UI a chance to run and to set m_cancel during
  // long work.
  if (yield)
    yield();
}

MultiGameSession::BuildResult MultiGameSession::Cancelled() {
  m_log.Comment(QStringLiteral("Cancelled"), kIconCancelled, CommentStyle().Bold().Separator());
  return BuildResult::kCancelled;
}

MultiGameSession::BuildResult MultiGameSession::Build(QWidget* owner) {
  if (!BuildEnabled())
    return BuildResult::kStopped;
  // m_busy covers both the dialog and the build, so OpenGameLayout, MoveRow and BuildEnabled
  // refuse in the meantime. No return follows this line before the reset below.
  m_busy = true;
  m_cancel = false;
  emit busyChanged(true);
  BuildResult result = BuildResult::kStopped;
  QString output;
  // An output matching any game's layout (after cleanPath, ignoring case) is refused. BuildTo
  // truncates the output before WriteGames reads the layouts, so such a layout would be emptied
  // before it was read.
  const LayoutTarget target = AskLayoutTarget(
      m_ui, m_settings, QStringLiteral("Layout Files (*.lyt)|*.lyt|All files (*.*)|*.*"), QString(),
      [this](const QString& file) {
        return std::any_of(m_rows.begin(), m_rows.end(), [&file](const GameRow& r) {
          return QDir::cleanPath(r.layout).compare(QDir::cleanPath(file), Qt::CaseInsensitive) ==
                 0;
        });
      },
      owner, output);
  if (target == LayoutTarget::kCancelled) {
    // Cancelled: nothing to say.
  } else if (target == LayoutTarget::kInUse) {
    m_log.Comment(ErrorText(kCannotOverwrite), kIconError, CommentStyle().Bold());
    ShowErrorMessage(m_ui, m_settings, kCannotOverwrite, owner);
  } else {
    result = BuildTo(output);
  }
  m_busy = false;
  m_cancel = false;
  emit busyChanged(false);
  return result;
}

// The header is written first, then each game's entries with "\" and the game folder's name put
// before every path. For example, in folder "C:/Multi/Halo", the root "\" becomes "D,\Halo,0,0",
// and "\maps\a.map" of size 10 becomes "F,\Halo\maps\a.map,10,0".
bool MultiGameSession::WriteGames(MultiGameWriter& out) {
  out.Line(QStringLiteral("# OPTIMIZER   : ") + m_settings.Optimizer());
  out.Line(QStringLiteral("# OPT-TYPE    : MULTI"));
  out.Line(QStringLiteral("# OPT-TYPE-EX : Multi-Game Layout"));
  out.Line(QStringLiteral("# CREATED BY  : ") + QString::fromLatin1(kAppTitle));
  out.Line(QStringLiteral("# DISC TITLE  : Multi-Game Disc"));
  for (size_t i = 0; i < m_rows.size(); ++i)
    out.Line(MultiGameHeaderLine(static_cast<int>(i) + 1, m_rows[i].title));
  for (const GameRow& row : m_rows) {
    const QString g = QStringLiteral("\\") + QFileInfo(row.folder).fileName();
    m_log.Comment(QStringLiteral("Adding ") + row.title, kIconXbe,
                  CommentStyle().Bold().Tip(row.layout).Launch(kLaunchFile));
    // A layout that fails to load stops the pass with false; BuildTo then logs it as cancelled.
    if (!m_layout.LoadLayout(row.layout))
      return false;
    Yield();
    Marker(out, row.title + QStringLiteral(" BEGINS HERE"));
    for (qint32 i = 1; i <= m_layout.TotalCount(); ++i) {
      const QString path = m_layout.GetFile(i);
      if (m_layout.GetType(i) == u'D') {
        out.Line(QStringLiteral("D,") + g + (path == QLatin1String("\\") ? QString() : path) +
                 QStringLiteral(",0,0"));
      } else {
        out.Line(QStringLiteral("F,") + g + path + QLatin1Char(',') +
                 QString::number(m_layout.GetSize(i)) + QStringLiteral(",0"));
      }
    }
    // Cancel is checked only after a game's entries are all written. The loop still returns true,
    // and BuildTo then sees m_cancel.
    if (m_cancel)
      break;
  }
  return true;
}

// The build runs in two passes. The first truncates the output and writes every game's entries.
// The second reads the file back as a layout and appends whatever in the multi-game folder it does
// not list.
MultiGameSession::BuildResult MultiGameSession::BuildTo(const QString& output) {
  m_output = output;
  m_unregistered = 0;
  m_walkedFolders = 0;
  m_log.Comment(QStringLiteral("Building Multi-Game Layout"), kIconJob,
                CommentStyle().Bold().Separator());
  m_log.Comment(FolderLogName(m_folder), kIconFolder,
                CommentStyle().Tip(m_folder).Launch(kLaunchFolder));
  m_log.Comment(LogPathName(output), kIconLayoutFileNew,
                CommentStyle().Tip(output).Launch(kLaunchFile));
  {
    MultiGameWriter out;
    if (!out.Open(output, QIODevice::Truncate)) {
      m_log.Comment(
          QStringLiteral("The layout file could not be written.\r\n") + out.File().errorString(),
          kIconError, CommentStyle().Bold().TreeLines());
      return Cancelled();
    }
    const bool games = WriteGames(out);
    if (games) {
      // The root folder entry is added only when every game was written.
      Marker(out, QStringLiteral("Unregistered Files BEGINS HERE"));
      out.Line(QStringLiteral("D,\\,0,0"));
    }
    // A write failure here is logged, but it stops the build only when the games failed or the
    // user cancelled.
    if (!out.Close())
      m_log.Comment(QStringLiteral("The layout file could not be written."), kIconError,
                    CommentStyle().Bold());
    if (!games || m_cancel)
      return Cancelled();
  }
  m_log.Comment(QStringLiteral("Adding Unregistered Files"), kIconXbe, CommentStyle().Bold());
  // Reading the output back gives lookups over every game's entries and the root, which the walk
  // uses to skip what is already listed. A failed load returns kStopped without the "Cancelled"
  // line.
  if (!m_layout.LoadLayout(output))
    return BuildResult::kStopped;
  m_log.Comment(QStringLiteral("This may take a moment"), kIconInformation);
  MultiGameWriter out;
  if (!out.Open(output, QIODevice::Append)) {
    m_layout.ClearLayout();
    return Cancelled();
  }
  // Counts each folder entered and yields. A cancel made before or during the yield stops the
  // walk.
  const std::function<bool()> keepGoing = [this] {
    if (m_cancel)
      return false;
    ++m_walkedFolders;
    Yield();
    return !m_cancel;
  };
  UnregisteredWalk walk(m_layout, out, m_log, keepGoing);
  WalkGameFolder(m_folder, true, walk);
  const bool written = out.Close();
  // The layout is cleared after the walk, so the session never keeps the output loaded.
  m_layout.ClearLayout();
  m_unregistered = walk.count;
  if (!written)
    m_log.Comment(QStringLiteral("The layout file could not be written."), kIconError,
                  CommentStyle().Bold());
  // A failed append or a cancel during the walk ends as cancelled, although the file keeps what
  // was written.
  if (m_cancel || !written)
    return Cancelled();
  m_log.Comment(
      QString::number(m_unregistered) + QStringLiteral(" unregistered files\\folders added"),
      kIconNone);
  m_log.Comment(QStringLiteral("Done"), kIconTreeEnd);
  return BuildResult::kBuilt;
}

}  // namespace tolvar
