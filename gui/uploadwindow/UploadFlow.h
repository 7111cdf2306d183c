// SPDX-License-Identifier: MIT
#pragma once
// The whole upload, window after window: the options (source, console
// folder, new folder name), the checks against the console's file system,
// free space and an existing folder (nothing is sent unless they pass and the
// user goes on), the progress window the downloads use, and for a game folder
// the MD5 comparison with the console. The Xbox explorer and the game list
// start one.
#include <QDialog>
#include <QObject>

#include <functional>
#include <memory>

#include "gui/uploadwindow/UploadPlan.h"
#include "gui/widgets/FlowWindow.h"

class QWidget;

namespace tolvar {

class Workspace;
struct ProgramContext;

namespace upload {
class UploadSource;
}

namespace uploadwindow {

class UploadTransfer;

class UploadFlow : public QObject {
  Q_OBJECT
 public:
  UploadFlow(ProgramContext& context, Workspace& workspace, QWidget& owner);
  ~UploadFlow() override;

  // The console's folder picker for the options window; unset, it offers
  // only the profile's game folders.
  void SetConsoleFolderPicker(std::function<QString(QWidget*)> pick) { m_pick = std::move(pick); }

  // Opens the options at `consoleFolder` (drive-letter form) with `source`
  // (a folder, image or layout); either may be "". `finished` runs once:
  // true when every file arrived. One upload at a time; a second request
  // meanwhile is refused at once.
  void StartUpload(QWidget* owner, const QString& consoleFolder, const QString& source,
                   std::function<void(bool)> finished = {});

  // The window of the step in hand, or null.
  QDialog* CurrentWindow() const { return m_window.Current(); }
  bool Busy() const { return bool(m_finished) || m_running; }

 signals:
  void windowShown(QDialog* window);

 private:
  void ShowOptions(const QString& consoleFolder, const QString& source);
  void Check();
  void ShowTransfer(int choice);
  void OfferVerification();
  void Show(QDialog* window, const std::function<void(QDialog*)>& closed);
  void Fail(const QString& message);
  void End(bool ok);

  ProgramContext& m_context;
  Workspace& m_workspace;
  QWidget& m_owner;
  QWidget* m_parent = nullptr;
  std::function<QString(QWidget*)> m_pick;
  std::function<void(bool)> m_finished;
  bool m_running = false;
  UploadPlan m_plan;
  std::unique_ptr<upload::UploadSource> m_source;
  std::unique_ptr<UploadTransfer> m_transfer;
  // Last, so destroyed first.
  FlowWindow m_window;
};

}  // namespace uploadwindow
}  // namespace tolvar
