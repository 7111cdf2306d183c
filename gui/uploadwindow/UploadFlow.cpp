// SPDX-License-Identifier: MIT
#include "gui/uploadwindow/UploadFlow.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "gui/core/Literal.h"
#include "gui/core/LogModel.h"
#include "gui/core/ProgramContext.h"
#include "gui/core/UserInterface.h"
#include "gui/download/DownloadProgressWindow.h"
#include "gui/gametools/Md5VerificationWindow.h"
#include "gui/remote/ConnectionProfile.h"
#include "gui/remote/FtpErrorText.h"
#include "gui/upload/UploadSource.h"
#include "gui/uploadcheck/UploadCheck.h"
#include "gui/uploadwindow/ConsoleTarget.h"
#include "gui/uploadwindow/UploadCheckWindow.h"
#include "gui/uploadwindow/UploadOptionsWindow.h"
#include "gui/uploadwindow/UploadTransfer.h"
#include "gui/workspace/Workspace.h"

namespace tolvar::uploadwindow {

namespace {

// Caption shared by the progress window and every message box in the flow.
const QString kCaption = QStringLiteral("Upload to Xbox");

}  // namespace

// The owner is the QObject parent, so the flow is destroyed together with the owner.
UploadFlow::UploadFlow(ProgramContext& context, Workspace& workspace, QWidget& owner)
    : QObject(&owner), m_context(context), m_workspace(workspace), m_owner(owner) {}

UploadFlow::~UploadFlow() = default;

// While Busy, a request is refused at once with finished(false). Otherwise a missing callback is
// replaced by a no-op: m_finished then stays set, and so Busy stays true, from the options window
// until End.
void UploadFlow::StartUpload(QWidget* owner, const QString& consoleFolder, const QString& source,
                             std::function<void(bool)> finished) {
  if (Busy()) {
    if (finished)
      finished(false);
    return;
  }
  m_finished = finished ? std::move(finished) : [](bool) {};
  m_parent = owner ? owner : &m_owner;
  ShowOptions(consoleFolder, source);
}

// Each step's window goes through FlowWindow, which calls `closed` when the window closes. The
// signal then reports the new window.
void UploadFlow::Show(QDialog* window, const std::function<void(QDialog*)>& closed) {
  m_window.Show(this, window, closed);
  emit windowShown(window);
}

void UploadFlow::ShowOptions(const QString& consoleFolder, const QString& source) {
  auto* options =
      new UploadOptionsWindow(*m_context.ui, m_workspace.ActiveConnection(), m_pick, m_parent);
  const ConnectionProfile& profile = m_workspace.ActiveConnection();
  // The console folder is taken from the caller first, then from the profile's first game folder,
  // and is otherwise left empty.
  options->SetConsoleFolder(!consoleFolder.isEmpty()        ? consoleFolder
                            : profile.GameFolderCount() > 0 ? profile.GameFolder(1)
                                                            : QString());
  if (!source.isEmpty())
    options->SetSource(source);
  Show(options, [this](QDialog* window) {
    auto* done = static_cast<UploadOptionsWindow*>(window);
    if (!done->Confirmed())
      return End(false);
    m_plan = done->Plan();
    // After the options window has gone: the checks talk to the console.
    QTimer::singleShot(0, this, &UploadFlow::Check);
  });
}

// The wait cursor covers the two blocking steps: opening the source and probing the console. The
// probe runs only when the source opened. The cursor is restored before either failure is
// reported.
void UploadFlow::Check() {
  // The last upload's transfer reads the source it was given: it goes first.
  m_transfer.reset();
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_source = OpenSource(m_plan, &error);
  TargetFacts facts;
  if (m_source)
    facts = ProbeTarget(m_workspace.ActiveConnection(), m_plan.Target(), nullptr);
  QApplication::restoreOverrideCursor();
  if (!m_source)
    return Fail(L("Upload Error|") + error);
  if (!facts.ok)
    return Fail(facts.message);

  const std::vector<upload::UploadItem>& items = m_source->Items();
  uploadcheck::UploadCheckReport report =
      uploadcheck::CheckUpload(QList<upload::UploadItem>(items.begin(), items.end()),
                               m_plan.Target(), facts.freeBytes, facts.exists);
  // A file standing where the folder should go is listed first, and being a problem it blocks the
  // upload.
  if (facts.fileInWay)
    report.problems.prepend(
        {m_plan.Target(), tr("A file of this name is on the console: no folder can be made")});
  m_context.log->Comment(tr("Upload checks: ") + m_plan.Target(), kIconSearch,
                         CommentStyle().Bold().Separator().Tip(m_plan.source));
  for (const uploadcheck::UploadProblem& problem : report.problems)
    m_context.log->Comment(problem.path + L(": ") + problem.cause, kIconTreeBranch);
  auto* checks = new UploadCheckWindow(report, m_plan.source, m_plan.Target(), m_parent);
  Show(checks, [this](QDialog* window) {
    const CheckChoice choice = static_cast<UploadCheckWindow*>(window)->Choice();
    if (choice == CheckChoice::kCancel) {
      m_context.log->Comment(tr("Upload cancelled: nothing was sent."), kIconCancelled);
      return End(false);
    }
    // Any choice other than Cancel goes on to the transfer, passed as its enum value.
    ShowTransfer(int(choice));
  });
}

void UploadFlow::ShowTransfer(int choice) {
  // Replace maps to kReplace and Merge to kMerge; Upload, the only other choice that reaches this
  // point, maps to kNew.
  const upload::TargetMode mode = choice == int(CheckChoice::kReplace)
                                      ? upload::TargetMode::kReplace
                                  : choice == int(CheckChoice::kMerge) ? upload::TargetMode::kMerge
                                                                       : upload::TargetMode::kNew;
  // m_running keeps Busy true once the transfer exists, until End clears it.
  m_running = true;
  // The transfer holds *m_source, which is why Check drops the old transfer before it opens a new
  // source.
  m_transfer = std::make_unique<UploadTransfer>(m_workspace.ActiveConnection(), *m_context.log,
                                                *m_source, m_plan.Target(), mode, nullptr);
  auto* progress = new download::DownloadProgressWindow(m_workspace.ActiveConnection(), *m_transfer,
                                                        kCaption, m_parent);
  progress->setObjectName(L("frmUpload"));
  Show(progress, [this](QDialog*) {
    // If the window closes while the transfer is still running, the flow waits for ended before
    // ending; a stopped transfer ends as failed.
    if (!m_transfer->Ended()) {
      // Closed before the end: the stop is under way; the outcome follows.
      connect(m_transfer.get(), &UploadTransfer::ended, this, [this] { End(false); });
      return;
    }
    // An incomplete transfer ends as failed and is not offered the MD5 comparison.
    if (!m_transfer->Complete())
      return End(false);
    OfferVerification();
  });
}

void UploadFlow::OfferVerification() {
  if (m_plan.kind != SourceKind::kFolder) {
    // The digest is made of a folder on this computer; an image or a
    // layout's subset has none that matches the console's copy.
    m_context.log->Comment(tr("MD5 comparison is offered for game folders only."), kIconTreeEnd);
    return End(true);
  }
  // Any answer other than Yes ends the flow as a success without comparing.
  const MsgResult answer = m_context.ui->MessageBox(
      m_parent,
      tr("Every file arrived.\r\n\r\nCompare the console's copy with %1 by MD5 now?")
          .arg(m_plan.source),
      kCaption, MsgButtons::kYesNo, MsgIcon::kQuestion);
  if (answer != MsgResult::kYes)
    return End(true);
  auto* md5 = new Md5VerificationWindow(m_context, m_workspace.ActiveConnection(), m_parent);
  md5->CompareFolders(m_plan.source, m_plan.Target());
  // The upload is complete whatever the comparison finds; it is in the log.
  Show(md5, [this](QDialog*) { End(true); });
}

// Messages take the form "task|detail". The log shows the task in bold and the detail on a single
// line; the message box turns each '|' into a line break.
void UploadFlow::Fail(const QString& message) {
  const remote::FtpMessageParts parts = remote::SplitFtpMessage(message);
  m_context.log->Comment(parts.task, kIconError, CommentStyle().Bold());
  if (!parts.detail.isEmpty())
    m_context.log->Comment(QString(parts.detail).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                           kIconTreeEnd);
  m_context.ui->MessageBox(m_parent, QString(message).replace(QLatin1Char('|'), L("\r\n")),
                           kCaption, MsgButtons::kOK, MsgIcon::kExclamation);
  End(false);
}

// m_finished is moved out and cleared before the callback runs. That way the callback runs only
// once, and it finds Busy false, so it can start another upload.
void UploadFlow::End(bool ok) {
  m_running = false;
  std::function<void(bool)> finished = std::move(m_finished);
  m_finished = nullptr;
  if (finished)
    finished(ok);
}

}  // namespace tolvar::uploadwindow
